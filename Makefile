BUILD_DIR ?= build
BUILD_TYPE ?= Debug
CMAKE_FLAGS ?=

.PHONY: run test build deps configure sanitize-test clean

run: build
	"$(BUILD_DIR)/src/corvane"

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$$(nproc)

build: configure
	cmake --build $(BUILD_DIR) -j$$(nproc)

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS)

deps:
	bash scripts/install-deps

sanitize-test:
	$(MAKE) test BUILD_DIR=build-sanitize CMAKE_FLAGS=-DCORVANE_SANITIZE=ON

clean:
	rm -rf $(BUILD_DIR)
