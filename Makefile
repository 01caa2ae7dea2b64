BUILD_DIR ?= build
BUILD_TYPE ?= Debug
CMAKE_FLAGS ?=
# Parallel jobs of the build and of the tests: every core unless told (make test JOBS=2).
JOBS ?= $(shell nproc)

FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 10
# Seeds of the generated listings each engine reads in `make fuzz`, from a first seed drawn anew
# each run (FUZZ_LISTING_FIRST gives one).
FUZZ_LISTING_SEEDS ?= 500
FUZZ_LISTING_FIRST ?=
# Generated pages `make fuzz` holds to gumbo's tree, from a first seed drawn anew each run
# (FUZZ_PAGE_FIRST gives one).
FUZZ_PAGE_SEEDS ?= 20000
FUZZ_PAGE_FIRST ?=
# Seeds of the generated sequences of reads, listing changes, limits and updates each engine runs
# through the bid window in `make fuzz`, from a first seed drawn anew each run (FUZZ_SEQUENCE_FIRST
# gives one).
FUZZ_SEQUENCE_SEEDS ?= 100
FUZZ_SEQUENCE_FIRST ?=

.PHONY: run demo demo-again test build build-demo deps configure sanitize-test fuzz clean

run: configure
	cmake --build $(BUILD_DIR) --target corvane -j$(JOBS)
	"$(BUILD_DIR)/src/corvane"

# Corvane on a fresh demo home, against the simulated engines of corvane-sim.
demo: build-demo
	bash scripts/demo "$(BUILD_DIR)"

# Corvane on the demo home of the last `make demo`, pointed at the simulator's new ports.
demo-again: build-demo
	bash scripts/demo "$(BUILD_DIR)" again

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$(JOBS)

build: configure
	cmake --build $(BUILD_DIR) -j$(JOBS)

# The two programs the demo starts, and what they need: not the tests.
build-demo: configure
	cmake --build $(BUILD_DIR) --target corvane corvane-sim -j$(JOBS)

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS)

deps:
	bash scripts/install-deps

sanitize-test:
	$(MAKE) test BUILD_DIR=build-sanitize CMAKE_FLAGS=-DCORVANE_SANITIZE=ON

# The libFuzzer targets of fuzz/, built with clang, each run FUZZ_SECONDS seconds from its seed corpus;
# then the generated listings of the connectors' suite (built in BUILD_DIR), FUZZ_LISTING_SEEDS seeds
# on each engine, FUZZ_PAGE_SEEDS generated pages held to gumbo's tree, and the generated sequences of
# the bid window's suite, FUZZ_SEQUENCE_SEEDS seeds on each engine.
fuzz: configure
	bash scripts/install-deps --fuzz
	cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DCORVANE_FUZZ=ON
	cmake --build $(FUZZ_DIR) --target corvane_fuzzers -j$(JOBS)
	cmake --build $(BUILD_DIR) --target corvane_tests_connectors corvane_tests_net corvane_tests_bidmanager -j$(JOBS)
	FUZZ_LISTING_FIRST=$(FUZZ_LISTING_FIRST) FUZZ_PAGE_FIRST=$(FUZZ_PAGE_FIRST) FUZZ_SEQUENCE_FIRST=$(FUZZ_SEQUENCE_FIRST) \
		bash fuzz/run $(FUZZ_DIR) $(FUZZ_SECONDS) $(BUILD_DIR) $(FUZZ_LISTING_SEEDS) $(FUZZ_PAGE_SEEDS) \
		$(FUZZ_SEQUENCE_SEEDS)

clean:
	rm -rf $(BUILD_DIR)
