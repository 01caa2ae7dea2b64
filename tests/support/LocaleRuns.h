#pragma once

#include <QObject>
#include <QStringList>

// Money, times and positions must read the same on every desktop, so the suites that read them run
// whole once per locale users have: en_US (a "." desktop), de_DE ("," with "." grouping) and fr_FR
// ("," with blank grouping). Each run sets Qt's default locale and the C library's, since a reader
// that asked either would differ between the runs.
namespace localeruns {

// "en_US.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8".
QStringList names();

// Makes the locale the default of Qt and of the C library. False (with a warning) when the system
// has not generated it (scripts/install-deps does).
bool use(const QString &name);

// Back to the C locale in both.
void reset();

// Runs the suite once per locale; the number of failures of all runs, a missing locale counting one.
int runEach(QObject &suite, int argc, char **argv);

} // namespace localeruns

// QTEST_GUILESS_MAIN, the suite run once per locale (CORVANE_SUITE_MAIN comes with the suites'
// precompiled header).
#define CORVANE_LOCALES_GUILESS_MAIN(TestObject)                                                                       \
    namespace {                                                                                                        \
    int corvaneLocalesSuiteMain_##TestObject(int argc, char *argv[])                                                   \
    {                                                                                                                  \
        QCoreApplication app(argc, argv);                                                                              \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return localeruns::runEach(tc, argc, argv);                                                                    \
    }                                                                                                                  \
    }                                                                                                                  \
    CORVANE_SUITE_MAIN(corvaneLocalesSuiteMain_##TestObject)
