#pragma once

// Part of the suites' precompiled header. The suites of a folder share one test program, so a
// suite's QTEST_MAIN and QTEST_GUILESS_MAIN register the suite (under its file's name) in place of
// defining main; the body is Qt's own.
#include <QTest>

#include "SuiteRunner.h"

#undef QTEST_MAIN
#undef QTEST_GUILESS_MAIN

// A suite with a main function of its own registers it with this. Names are made from the
// function's or the test class's name, so that several suites can share one compile.
#define CORVANE_SUITE_MAIN(function)                                                                                   \
    namespace {                                                                                                        \
    const suiterunner::Registration corvaneSuiteRegistration_##function(__FILE__, function);                           \
    }

#define CORVANE_SUITE_MAIN_WRAPPER(TestObject, ...)                                                                    \
    namespace {                                                                                                        \
    int corvaneSuiteMain_##TestObject(int argc, char *argv[])                                                          \
    {                                                                                                                  \
        TESTLIB_SELFCOVERAGE_START(#TestObject)                                                                        \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                                             \
        __VA_ARGS__                                                                                                    \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }                                                                                                                  \
    }                                                                                                                  \
    CORVANE_SUITE_MAIN(corvaneSuiteMain_##TestObject)

#define QTEST_MAIN(TestObject) CORVANE_SUITE_MAIN_WRAPPER(TestObject, QTEST_MAIN_SETUP())
#define QTEST_GUILESS_MAIN(TestObject) CORVANE_SUITE_MAIN_WRAPPER(TestObject, QTEST_QAPP_SETUP(QCoreApplication))
