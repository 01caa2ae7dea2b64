#pragma once

#include "FakeUi.h"
#include "MockClock.h"
#include "TestEnvironment.h"
#include "bidmanager/BidSession.h"
#include "data/clsAccount.h"
#include "data/clsKeyword.h"
#include "data/clsPreference.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTest>

// A bid window's session showing one account's keywords, in a fresh program folder, with the
// locale pinned to en_US and the clock standing at Monday 14 December 2026, 09:00.
struct ReportFixture
{
    static inline const QString kEngine = QStringLiteral("FindWhat");
    static inline const QString kAccount = QStringLiteral("Shop & Co");

    ReportFixture() : clock(QDateTime(QDate(2026, 12, 14), QTime(9, 0)))
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        session.setClock(&clock);
        auto account = QSharedPointer<clsAccount>::create();
        account->setEngine(kEngine);
        account->setAccountName(kAccount);
        session.setAccount(account);
        session.setKeywordList(keywords);
    }

    // Adds a keyword record from "Name=value;..." pairs (texts; Show as a number).
    KeywordPtr add(const QString &keyword, const QString &fields = QString())
    {
        auto record = KeywordPtr::create();
        record->setKeyword(keyword);
        for (const QString &pair : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const qsizetype eq = pair.indexOf(QLatin1Char('='));
            set(*record, pair.left(eq), pair.mid(eq + 1));
        }
        keywords->add(record);
        return record;
    }

    // Refills the grid from the records.
    void populate() { session.PopulateKeywords(); }

    // Stores the branding (and mail settings) as the user's preferences.
    static void setPreferences(const QString &fields)
    {
        clsPreference p;
        p.GetSettings();
        for (const QString &pair : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const qsizetype eq = pair.indexOf(QLatin1Char('='));
            const QString name = pair.left(eq);
            const QString value = pair.mid(eq + 1);
            if (name == "ReporterName")
                p.setReporterName(value);
            else if (name == "CompanyName")
                p.setCompanyName(value);
            else if (name == "WebSite")
                p.setWebSite(value);
            else if (name == "Email")
                p.setEmail(value);
            else if (name == "LogoURL")
                p.setLogoURL(value);
            else if (name == "LogoPosition")
                p.setLogoPosition(value);
            else if (name == "SMTPServer")
                p.setSMTPServer(value);
            else if (name == "SMTPPort")
                p.setSMTPPort(value);
            else
                QTest::qFail(qPrintable("unknown preference " + name), __FILE__, __LINE__);
        }
        QVERIFY(p.SaveSettings());
    }

    QString reportFile(const QString &extension) const
    {
        return env.paths().programFolder() + "reports/" + kEngine + '/' + kAccount + extension;
    }

    static QString fixture(const QString &name) { return QStringLiteral(CORVANE_FIXTURES_DIR "/reports/") + name; }

    // Compares bytes with a golden file; on a difference the actual bytes are kept beside the
    // test's working folder for a look.
    static bool sameAsGolden(const QByteArray &actual, const QString &golden)
    {
        const QByteArray expected = readFileBytes(fixture(golden));
        if (actual == expected && !expected.isEmpty())
            return true;
        const QString keep = QDir::tempPath() + "/corvane-actual-" + golden;
        QFile out(keep);
        if (out.open(QIODevice::WriteOnly))
            out.write(actual);
        qWarning("differs from %s: actual kept in %s", qPrintable(golden), qPrintable(keep));
        return false;
    }

    TestEnvironment env;
    FakeUi ui;
    MockClock clock;
    KeywordCollectionPtr keywords = KeywordCollectionPtr::create();
    BidSession session;

private:
    static void set(clsKeyword &r, const QString &name, const QString &value)
    {
        static const QHash<QString, void (clsKeyword::*)(const QString &)> setters = {
            {"CurBid", &clsKeyword::setCurBid},     {"NextBid", &clsKeyword::setNextBid},
            {"FirstBid", &clsKeyword::setFirstBid}, {"SecondBid", &clsKeyword::setSecondBid},
            {"ThirdBid", &clsKeyword::setThirdBid}, {"CurPos", &clsKeyword::setCurPos},
            {"NewBid", &clsKeyword::setNewBid},     {"NewPos", &clsKeyword::setNewPos},
            {"URL", &clsKeyword::setURL},           {"AutoBid", &clsKeyword::setAutoBid},
            {"BidTo", &clsKeyword::setBidTo},       {"Range", &clsKeyword::setRange},
            {"MaxBid", &clsKeyword::setMaxBid},
        };
        if (name == "Show")
            r.setShow(qint16(value.toInt()));
        else if (const auto setter = setters.value(name))
            (r.*setter)(value);
        else
            QTest::qFail(qPrintable("unknown field " + name), __FILE__, __LINE__);
    }
};
