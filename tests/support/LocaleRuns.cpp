/*
 * Runs a test suite once under each of three locales, setting Qt's default locale and the C
 * library's before each run and returning both to C afterwards.
 */
#include "LocaleRuns.h"

#include <QLocale>
#include <QTest>

#include <clocale>

namespace localeruns {

QStringList names()
{
    return {QStringLiteral("en_US.UTF-8"), QStringLiteral("de_DE.UTF-8"), QStringLiteral("fr_FR.UTF-8")};
}

bool use(const QString &name)
{
    // Qt takes the name without its encoding: "de_DE.UTF-8" gives "de_DE". This is set even when
    // setlocale then fails.
    QLocale::setDefault(QLocale(name.section(QLatin1Char('.'), 0, 0)));
    if (!std::setlocale(LC_ALL, name.toLatin1().constData())) {
        qWarning("The locale %s is not installed; scripts/install-deps generates it.", qPrintable(name));
        return false;
    }
    return true;
}

void reset()
{
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(QLocale::c());
}

int runEach(QObject &suite, int argc, char **argv)
{
    int failures = 0;
    for (const QString &name : names()) {
        qInfo("Running under the locale %s", qPrintable(name));
        if (!use(name)) {
            ++failures;
            continue;
        }
        // qExec's result, the run's failure count, is added up over the locales.
        failures += QTest::qExec(&suite, argc, argv);
    }
    reset();
    return failures;
}

} // namespace localeruns
