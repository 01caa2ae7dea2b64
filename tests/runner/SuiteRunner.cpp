#include "SuiteRunner.h"

#include "platform/FileSizeSignal.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace suiterunner {

namespace {

// Also read when no suite is named, so that a suite which starts its own program again as a child
// process (the registry's concurrent writers) reaches itself.
const char *const kSuiteVariable = "CORVANE_TEST_SUITE";

std::vector<std::pair<std::string, SuiteMain>> &suites()
{
    static std::vector<std::pair<std::string, SuiteMain>> registered;
    return registered;
}

SuiteMain find(const std::string &name)
{
    for (const auto &[suite, main] : suites()) {
        if (suite == name)
            return main;
    }
    return nullptr;
}

int run(int argc, char *argv[])
{
    std::string name;
    SuiteMain main = nullptr;
    int firstOption = 1;
    if (argc > 1 && (main = find(argv[1]))) {
        name = argv[1];
        firstOption = 2;
    } else if (const char *named = std::getenv(kSuiteVariable)) {
        name = named;
        main = find(name);
    }
    if (!main) {
        std::fprintf(stderr, "Usage: %s <suite> [QtTest options]\nSuites:\n", argc > 0 ? argv[0] : "");
        for (const auto &suite : suites())
            std::fprintf(stderr, "  %s\n", suite.first.c_str());
        return 2;
    }
    setenv(kSuiteVariable, name.c_str(), 1);

    // argv[0] names the suite, as its own program did: Qt takes the application name from it.
    std::string program = argc > 0 ? argv[0] : "";
    const std::string::size_type slash = program.rfind('/');
    program = (slash == std::string::npos ? std::string() : program.substr(0, slash + 1)) + name;
    std::vector<char *> args{program.data()};
    for (int i = firstOption; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    return main(static_cast<int>(args.size()) - 1, args.data());
}

} // namespace

Registration::Registration(const char *file, SuiteMain main)
{
    std::string name = file;
    const std::string::size_type slash = name.rfind('/');
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    const std::string::size_type dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    suites().emplace_back(std::move(name), main);
}

} // namespace suiterunner

int main(int argc, char *argv[])
{
    // As the program does: a test that lowers the file-size limit sees its saves fail.
    failWritesOverFileSizeLimit();
    return suiterunner::run(argc, argv);
}
