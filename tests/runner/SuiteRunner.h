#pragma once

// One test program holds the suites of a folder and of a kind (core or widget). Each suite registers
// its main under its file's name; the program runs the suite named by its first argument and hands
// the remaining arguments to QtTest, as the suite's own program would have taken them.
namespace suiterunner {

using SuiteMain = int (*)(int argc, char *argv[]);

struct Registration
{
    // file: the suite's __FILE__; the suite is named by the file's base name ("tst_keyword").
    Registration(const char *file, SuiteMain main);
};

} // namespace suiterunner
