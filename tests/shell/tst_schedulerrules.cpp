/*
 * Qt Test cases for the scheduler rules: when an account is due, what the AutoRun panel says, how
 * hour and minute marks are counted, how panel text is matched, and when an account is ready to
 * run. A zone-pinning initializer fixes local time before any case runs. Each _data slot fills a
 * table whose columns its twin slot reads back with QFETCH. Times are given as zone-less text that
 * `at` parses as local time. The daylight-saving case replays a minute ticker with `collections`,
 * which feeds each due tick back in as the next last run.
 */
#include "data/clsAccount.h"
#include "shell/SchedulerRules.h"

#include <QTest>

#include <ctime>

using namespace schedulerrules;

namespace {

// Local times are Berlin's, with both its daylight-saving nights, whatever the machine's zone.
const bool kZonePinned = [] {
    // Setting TZ and calling tzset makes the C library reread the zone, so every later local
    // conversion uses it; this runs during static initialization, before any test slot.
    qputenv("TZ", "Europe/Berlin");
    tzset();
    return true;
}();

QDateTime at(const QString &text)
{
    // Without a zone in the format the result is local time, so the same text can name a summer or
    // a winter instant depending on its date.
    return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString wallClock(const QDateTime &t)
{
    // 24-hour form, so the two 02:00s of the autumn night look alike and only the " summer" suffix
    // added by the caller tells them apart.
    return t.toString(QStringLiteral("HH:mm"));
}

// The wall-clock times at which an account with a period of `hours`, last run at `lastRun`, is
// collected by ticks every real minute from `first` to `last` (UTC instants).
QStringList collections(const QDateTime &lastRun, double hours, const QDateTime &firstUtc, const QDateTime &lastUtc)
{
    QStringList collected;
    QDateTime last = lastRun;
    // Ticks step in real UTC seconds, so the repeated autumn hour is visited twice and the skipped
    // spring hour not at all.
    for (QDateTime tick = firstUtc; tick <= lastUtc; tick = tick.addSecs(60)) {
        const QDateTime now = tick.toLocalTime();
        if (isDue(last, hours, now)) {
            // The due tick's own time becomes the next last run, just as a real run would stamp
            // it.
            collected << wallClock(now) + (now.isDaylightTime() ? QStringLiteral(" summer") : QString());
            // Stamped as the account file keeps it: a date and a time without zone.
            last = at(now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        }
    }
    return collected;
}

} // namespace

// When an account runs next and what the "AutoRun" panel says about it.
class tst_schedulerrules : public QObject
{
    Q_OBJECT

private slots:
    // Referencing the flag keeps the initializer from being dropped and fails early if it did not
    // run.
    void initTestCase() { QVERIFY(kZonePinned); }

    // Rows give a last run, a period in hours and a current time, with the expected due flag and
    // panel text; "on the minute" shows a run is due at exactly lastRun plus the period, one
    // second earlier is not.
    void dueAndPanel_data()
    {
        QTest::addColumn<QString>("lastRun");
        QTest::addColumn<double>("hours");
        QTest::addColumn<QString>("now");
        QTest::addColumn<bool>("due");
        QTest::addColumn<QString>("panel"); // "" for no change
        QTest::addRow("an hour before") << "2026-12-14 10:00:00" << 2.0 << "2026-12-14 11:00:00" << false
                                        << "Next AutoBid: 12:01 PM";
        QTest::addRow("a second before") << "2026-12-14 10:00:00" << 2.0 << "2026-12-14 11:59:59" << false
                                         << "Next AutoBid: 12:01 PM";
        QTest::addRow("on the minute") << "2026-12-14 10:00:00" << 2.0 << "2026-12-14 12:00:00" << true
                                       << "Next AutoBid: 12:01 PM";
        // The last run's 59 seconds do not push the due time to 12:00:59, so only whole minutes of
        // the last run count.
        QTest::addRow("seconds of the last run dropped")
            << "2026-12-14 10:00:59" << 2.0 << "2026-12-14 12:00:00" << true << "Next AutoBid: 12:01 PM";
        QTest::addRow("waiting for a tick")
            << "2026-12-14 10:00:00" << 2.0 << "2026-12-14 12:05:00" << true << "AutoBid is in queue";
        QTest::addRow("three days ago") << "2026-12-11 10:00:00" << 2.0 << "2026-12-14 09:00:00" << true
                                        << "AutoBid is in queue";
        QTest::addRow("three days ago, a day's period")
            << "2026-12-11 10:00:00" << 24.0 << "2026-12-14 09:00:00" << true << "Next AutoBid: 09:01 AM";
        QTest::addRow("exactly a day ago")
            << "2026-12-13 09:00:00" << 24.0 << "2026-12-14 09:00:00" << true << "Next AutoBid: 09:01 AM";
        // 08:59 to 09:00 the next day is more than 24 hours, yet a 24-hour period is still due.
        QTest::addRow("25 hour boundaries counts as one day")
            << "2026-12-13 08:59:00" << 24.0 << "2026-12-14 09:00:00" << true << "Next AutoBid: 09:01 AM";
        QTest::addRow("last run in the future")
            << "2026-12-14 11:00:00" << 1.0 << "2026-12-14 10:30:00" << false << "Next AutoBid: 12:01 PM";
        QTest::addRow("future run, period after it")
            << "2026-12-14 11:00:00" << 1.0 << "2026-12-14 12:00:00" << true << "Next AutoBid: 12:01 PM";
        // A period of zero or less is never due and gives no panel text, seen as an empty string
        // below.
        QTest::addRow("period 0") << "2026-12-01 10:00:00" << 0.0 << "2026-12-14 12:00:00" << false << "";
        QTest::addRow("period below 0") << "2026-12-01 10:00:00" << -1.0 << "2026-12-14 12:00:00" << false << "";
        QTest::addRow("across midnight, before")
            << "2026-12-14 23:30:00" << 1.0 << "2026-12-15 00:29:59" << false << "Next AutoBid: 12:31 AM";
        QTest::addRow("across midnight, due")
            << "2026-12-14 23:30:00" << 1.0 << "2026-12-15 00:30:00" << true << "Next AutoBid: 12:31 AM";
        QTest::addRow("a quarter of an hour")
            << "2026-12-14 10:00:00" << 0.25 << "2026-12-14 10:15:00" << true << "Next AutoBid: 10:16 AM";
        // The account record holds the period as a single: 0.1 h is six minutes, 1.1 h sixty-six.
        QTest::addRow("a tenth of an hour as the record holds it")
            << "2026-12-14 10:00:00" << double(0.1f) << "2026-12-14 10:06:00" << true << "Next AutoBid: 10:07 AM";
        QTest::addRow("a tenth of an hour, a second early")
            << "2026-12-14 10:00:00" << double(0.1f) << "2026-12-14 10:05:59" << false << "Next AutoBid: 10:07 AM";
        QTest::addRow("1.1 hours as the record holds it")
            << "2026-12-14 10:00:00" << double(1.1f) << "2026-12-14 11:06:00" << true << "Next AutoBid: 11:07 AM";
        // 0.01 hours is 36 seconds; within the same minute as the last run it is still not due,
        // and the panel shows the next minute.
        QTest::addRow("a fraction of a minute, unrounded")
            << "2026-12-14 10:00:00" << 0.01 << "2026-12-14 10:00:59" << false << "Next AutoBid: 10:01 AM";
    }
    void dueAndPanel()
    {
        QFETCH(QString, lastRun);
        QFETCH(double, hours);
        QFETCH(QString, now);
        QFETCH(bool, due);
        QFETCH(QString, panel);
        QCOMPARE(isDue(at(lastRun), hours, at(now)), due);
        const std::optional<QString> text = autoRunStateText(at(lastRun), hours, at(now));
        // A missing text compares as an empty string, matching the "" rows.
        QCOMPARE(text.value_or(QString()), panel);
    }

    void nextRunText_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<double>("hours");
        QTest::addColumn<QString>("text");
        // 14:30 plus one hour plus one minute is 15:31, shown in 12-hour form as 03:31 PM.
        QTest::addRow("afternoon") << "2026-12-14 14:30:00" << 1.0 << "Next AutoBid: 03:31 PM";
        // 23:04 plus an hour and a minute crosses midnight to 00:05, shown as 12:05 AM.
        QTest::addRow("just after midnight") << "2026-12-14 23:04:00" << 1.0 << "Next AutoBid: 12:05 AM";
        // 10:59 plus an hour and a minute is 12:00, which the 12-hour form shows as 12:00 PM, not
        // 00:00.
        QTest::addRow("noon") << "2026-12-14 10:59:00" << 1.0 << "Next AutoBid: 12:00 PM";
    }
    void nextRunText()
    {
        QFETCH(QString, end);
        QFETCH(double, hours);
        QFETCH(QString, text);
        // The user's locale does not change the words.
        const QLocale before;
        // With a German default the expected text still has English words and AM/PM, so the
        // formatting must not follow the default locale.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(nextAutoBidText(at(end), hours), text);
        QLocale::setDefault(before);
    }

    // Every period is counted on the wall clock: the repeated hour of the autumn night and the
    // skipped hour of the spring night neither run an account twice in a period nor drop one.
    void daylightSavingNights_data()
    {
        QTest::addColumn<QString>("lastRun");
        QTest::addColumn<QDateTime>("firstTick");
        QTest::addColumn<QDateTime>("lastTick");
        QTest::addColumn<QStringList>("collected");
        // Ticks run from 00:01 summer time to 05:00 winter time; after 02:00 summer the repeated
        // 02:00 does not run again, and the next run is at 03:00.
        QTest::addRow("autumn") << "2026-10-25 00:00:00" << QDateTime(QDate(2026, 10, 24), QTime(22, 1), Qt::UTC)
                                << QDateTime(QDate(2026, 10, 25), QTime(4, 0), Qt::UTC)
                                << QStringList{"01:00 summer", "02:00 summer", "03:00", "04:00", "05:00"};
        // Ticks run from 00:31 to 05:00 summer time; after 01:30 the wall clock jumps to 03:00,
        // which runs at once instead of the run being lost.
        QTest::addRow("spring") << "2026-03-29 00:30:00" << QDateTime(QDate(2026, 3, 28), QTime(23, 31), Qt::UTC)
                                << QDateTime(QDate(2026, 3, 29), QTime(3, 0), Qt::UTC)
                                << QStringList{"01:30", "03:00 summer", "04:00 summer", "05:00 summer"};
    }
    void daylightSavingNights()
    {
        QFETCH(QString, lastRun);
        QFETCH(QDateTime, firstTick);
        QFETCH(QDateTime, lastTick);
        QFETCH(QStringList, collected);
        QCOMPARE(collections(at(lastRun), 1.0, firstTick, lastTick), collected);
    }

    void boundaries_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        // Columns count hour and minute marks crossed on the wall clock, not elapsed time.
        QTest::addColumn<qint64>("hoursBetween");
        QTest::addColumn<qint64>("minutesBetween");
        // One second apart crosses both an hour mark and a minute mark, so each count is 1.
        QTest::addRow("10:59 to 11:00") << "2026-12-14 10:59:59"
                                        << "2026-12-14 11:00:00" << qint64(1) << qint64(1);
        QTest::addRow("within a minute") << "2026-12-14 10:59:00"
                                         << "2026-12-14 10:59:59" << qint64(0) << qint64(0);
        // A later start gives negative counts rather than zero.
        QTest::addRow("backwards") << "2026-12-14 11:00:00"
                                   << "2026-12-14 10:59:59" << qint64(-1) << qint64(-1);
        // The real span is four hours, yet the counts stay 3 and 180 because the wall clock moved
        // three hours.
        QTest::addRow("over the autumn night") << "2026-10-25 01:00:00"
                                               << "2026-10-25 04:00:00" << qint64(3) << qint64(180);
        // The real span is two hours here, and the counts are again 3 and 180.
        QTest::addRow("over the spring night") << "2026-03-29 01:00:00"
                                               << "2026-03-29 04:00:00" << qint64(3) << qint64(180);
    }
    void boundaries()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(qint64, hoursBetween);
        QFETCH(qint64, minutesBetween);
        QCOMPARE(hourBoundaries(at(from), at(to)), hoursBetween);
        QCOMPARE(minuteBoundaries(at(from), at(to)), minutesBetween);
    }

    void panelTexts()
    {
        // Matching ignores case and accepts the words anywhere in the text.
        QVERIFY(panelSaysSchedulerOff("SCHEDULER OFF"));
        QVERIFY(panelSaysSchedulerOff("The Scheduler off now"));
        QVERIFY(!panelSaysSchedulerOff("Scheduler On"));
        QVERIFY(panelIsSchedulerOff("scheduler OFF"));
        // The stricter check needs the whole text to be the phrase, still ignoring case.
        QVERIFY(!panelIsSchedulerOff("The Scheduler off now"));
    }

    // Rows give an engine, credentials and bid limits; a maximum below the minimum or both limits
    // at zero make an account not ready, equal limits are enough.
    void accountReady_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<float>("maxBid");
        QTest::addColumn<float>("minBid");
        QTest::addColumn<bool>("ready");
        QTest::addRow("complete") << "FindWhat"
                                  << "u"
                                  << "p" << 1.0f << 0.1f << true;
        QTest::addRow("empty password") << "FindWhat"
                                        << "u"
                                        << "" << 1.0f << 0.1f << false;
        QTest::addRow("empty user") << "Espotting"
                                    << ""
                                    << "p" << 1.0f << 0.1f << false;
        QTest::addRow("upper below lower") << "Kanoodle"
                                           << "u"
                                           << "p" << 0.1f << 1.0f << false;
        QTest::addRow("both 0") << "Sprinks"
                                << "u"
                                << "p" << 0.0f << 0.0f << false;
        QTest::addRow("lower only") << "overture(uk)"
                                    << "u"
                                    << "p" << 0.0f << 0.0f << false;
        QTest::addRow("equal limits") << "Xuppa(Bay9)"
                                      << "u"
                                      << "p" << 0.5f << 0.5f << true;
        // This engine counts as ready with empty credentials and a maximum below the minimum, so
        // the checks depend on the engine.
        QTest::addRow("look-up engine") << "LookSmart"
                                        << ""
                                        << "" << 0.0f << 1.0f << true;
    }
    void accountReady()
    {
        QFETCH(QString, engine);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(float, maxBid);
        QFETCH(float, minBid);
        QFETCH(bool, ready);
        // Only the five fields set below differ from a default account, so only they decide the
        // result.
        clsAccount account;
        account.setEngine(engine);
        account.setUserName(user);
        account.setPassword(password);
        account.setMaxBid(maxBid);
        account.setMinBid(minBid);
        QCOMPARE(IsAccountReady(account), ready);
    }
};

// Builds a main with a non-GUI application object that runs every private slot in turn.
QTEST_GUILESS_MAIN(tst_schedulerrules)
#include "tst_schedulerrules.moc"
