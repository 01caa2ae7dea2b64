// The keyword strategy dialog's logic: how the first keyword fills the form, the handlers that
// enable controls and keep the fallback range consistent, the checks run on OK and the writing of
// the chosen group into the keywords. What the dialog shows is written with "." whatever the
// locale and read back with "." or ",": the population and check tables run under en_US and de_DE.
#include "LocaleRuns.h"
#include "TestEnvironment.h"
#include "bidmanager/KeywordStrategy.h"
#include "data/KeywordCollection.h"
#include "data/clsKeyword.h"
#include "platform/AppPaths.h"

#include <QTest>

#include <functional>

using namespace keywordstrategy;

namespace {

// A record made from "Field=value" texts over the defaults of a new record.
KeywordPtr record(const QString &keyword, const QStringList &fields = {})
{
    // Builds a fresh record and applies each "Field=value" in order, so a later text for the same
    // field wins and omitted fields keep the record's defaults.
    auto r = KeywordPtr::create();
    r->setKeyword(keyword);
    for (const QString &field : fields) {
        // section(..., 1) keeps everything after the first "=", so "Field=" sets an empty value
        // and a value holding "=" stays whole.
        const QString name = field.section('=', 0, 0);
        const QString value = field.section('=', 1);
        // The lambdas capture r by reference. The table is rebuilt for each field and used only
        // within that iteration.
        const QHash<QString, std::function<void(const QString &)>> setters{
            {"MaxBid", [&](const QString &v) { r->setMaxBid(v); }},
            {"MinBid", [&](const QString &v) { r->setMinBid(v); }},
            {"URL", [&](const QString &v) { r->setURL(v); }},
            {"BidTo", [&](const QString &v) { r->setBidTo(v); }},
            {"Range", [&](const QString &v) { r->setRange(v); }},
            {"AutoBid", [&](const QString &v) { r->setAutoBid(v); }},
            {"StartTime", [&](const QString &v) { r->setStartTime(v); }},
            {"EndTime", [&](const QString &v) { r->setEndTime(v); }},
            {"AutoBidDate", [&](const QString &v) { r->setAutoBidDate(v); }},
            {"PreserveBidValue", [&](const QString &v) { r->setPreserveBidValue(v); }},
            {"CurBid", [&](const QString &v) { r->setCurBid(v); }},
            {"CurPos", [&](const QString &v) { r->setCurPos(v); }},
            {"NextBid", [&](const QString &v) { r->setNextBid(v); }},
        };
        // A name missing from the table yields an empty std::function, whose call throws
        // std::bad_function_call. Every field name must therefore be one of the thirteen above.
        setters.value(name)(value);
    }
    return r;
}

// The fields the dialog may write, and the look-up values ChangeURL may take, as "Field=value".
QStringList fields(const clsKeyword &r)
{
    // Show and BidType cannot be set through record(), yet they are listed so a comparison also
    // catches any write to them.
    return {"MaxBid=" + r.MaxBid(),
            "MinBid=" + r.MinBid(),
            "URL=" + r.URL(),
            "BidTo=" + r.BidTo(),
            "Range=" + r.Range(),
            "AutoBid=" + r.AutoBid(),
            "StartTime=" + r.StartTime(),
            "EndTime=" + r.EndTime(),
            "AutoBidDate=" + r.AutoBidDate(),
            "PreserveBidValue=" + r.PreserveBidValue(),
            "CurBid=" + r.CurBid(),
            "CurPos=" + r.CurPos(),
            "NextBid=" + r.NextBid(),
            "Show=" + QString::number(r.Show()),
            "BidType=" + r.BidType()};
}

// The fields with some replaced.
QStringList replaced(QStringList all, const QStringList &changes)
{
    // Each change replaces every field starting with its name and "=". For example, "MaxBid=2.5"
    // over {"MaxBid=9", "MinBid=8"} gives {"MaxBid=2.5", "MinBid=8"}, and a change naming no
    // listed field has no effect.
    for (const QString &change : changes) {
        // The "=" keeps a name from matching a longer field name that starts with it.
        const QString name = change.section('=', 0, 0) + '=';
        for (QString &field : all) {
            if (field.startsWith(name))
                field = change;
        }
    }
    return all;
}

QString position(int index)
{
    // List indices are zero-based: -1, no selection, prints "-", and index 2 prints "3".
    return index < 0 ? QStringLiteral("-") : QString::number(index + 1);
}

// The position page as one line: the target, its position, the range box with its lists, the
// best-value lists.
QString positions(const StrategyForm &f)
{
    // Each unselected list prints "-", so "range off ---" means the box is clear and neither range
    // list has a choice, while "best 2-5" means indices 1 and 4.
    return QStringLiteral("target %1 at %2 range %3 %4-%5 best %6-%7")
        .arg(f.target)
        .arg(position(f.targetPosition), f.range ? "on" : "off", position(f.high), position(f.low),
             position(f.bestHigh), position(f.bestLow));
}

// The enabled controls of the position page, in reading order.
QString enabledPositionControls(const StrategyForm &f)
{
    // The names match the dialog's object names, so these strings read like the widget tests'
    // lists.
    QStringList on;
    const std::pair<bool, const char *> controls[] = {{f.targetPositionEnabled, "cboTargetPosition"},
                                                      {f.rangeEnabled, "chkRange"},
                                                      {f.positionLabelEnabled, "lblPosition"},
                                                      {f.highEnabled, "cboHigh"},
                                                      {f.lowEnabled, "cboLow"},
                                                      {f.bestHighEnabled, "cboBestHigh"},
                                                      {f.bestLowEnabled, "cboBestLow"}};
    for (const auto &[enabled, name] : controls) {
        if (enabled)
            on << name;
    }
    return on.join(' ');
}

QString enabledAutoBidControls(const StrategyForm &f)
{
    // One flag covers all seven day boxes, which therefore appear as a single "chkDay".
    QStringList on;
    if (f.timeBetweenEnabled)
        on << "chkTimeBetween";
    if (f.startTimeEnabled)
        on << "txtStartTime";
    if (f.endTimeEnabled)
        on << "txtEndTime";
    if (f.daysEnabled)
        on << "chkDay";
    return on.join(' ');
}

QString tickedDays(const StrategyForm &f)
{
    QString days;
    // Day d sits at days[d - 1]. With day 1 as Sunday, as the dialog labels it, Sunday and Tuesday
    // ticked print "13".
    for (int day = 1; day <= 7; ++day) {
        if (f.days[size_t(day - 1)])
            days += QString::number(day);
    }
    return days;
}

QString pages(const StrategyForm &f)
{
    QString s;
    // One character per page in page order, as the widget test's tabsEnabled prints them; "01111"
    // has only Description off.
    for (bool enabled : f.pageEnabled)
        s += enabled ? '1' : '0';
    return s;
}

// The dialog as it opens for one keyword: population, the enabling rules, the option of a single
// keyword.
StrategyForm opened(const QStringList &recordFields, qint16 lastPos = 10, qsizetype count = 1,
                    QStringList *log = nullptr)
{
    // Populates from the keyword and applies the enabling rules. For a single keyword it then
    // switches to option 1 and runs its handler, as the dialog opens for one keyword; with
    // several, the option population chose is kept.
    const KeywordPtr r = record("shoes", recordFields);
    Population p = populateStrategyForm("shoes", r.get(), lastPos, count);
    UpdateUI(p.form);
    if (count == 1) {
        p.form.option = AllSettings;
        cboSelectItem_Click(p.form);
    }
    // The log is copied out only when a caller asks for it.
    if (log)
        *log = p.log;
    return p.form;
}

// A form that passes every check of option 1 with LastPos 10 and "0.10" as the engine's minimum.
StrategyForm passingForm()
{
    StrategyForm f;
    f.option = AllSettings;
    f.url = "www.shop.example";
    f.maxBid = "1.00";
    f.minBid = "0.10";
    f.target = DesiredPosition;
    f.targetPosition = 2; // 3
    f.range = true;
    f.high = 3; // 4
    f.low = 5;  // 6
    f.bestHigh = -1;
    f.bestLow = -1;
    // AutoBid and between are on, so the hours are checked; rows switch them off to skip those
    // checks.
    f.autoBid = true;
    f.timeBetween = true;
    f.startTime = "08:00";
    f.endTime = "17:30";
    // A preserve value of "0.05" passes and is handed back unchanged.
    f.preserve = "0.05";
    return f;
}

// Changes of a form from "name=value" texts; positions by their numbers, "" for no selection.
void edit(StrategyForm &f, const QStringList &edits)
{
    // "" maps to -1 and "3" to index 2. Text that is not a number also gives -1, because toInt
    // returns 0 for it.
    auto index = [](const QString &v) { return v.isEmpty() ? -1 : v.toInt() - 1; };
    for (const QString &e : edits) {
        const QString name = e.section('=', 0, 0);
        const QString v = e.section('=', 1);
        if (name == "option")
            f.option = v.toInt();
        else if (name == "url")
            f.url = v;
        else if (name == "max")
            f.maxBid = v;
        else if (name == "min")
            f.minBid = v;
        else if (name == "target")
            f.target = v.toInt();
        else if (name == "at")
            f.targetPosition = index(v);
        else if (name == "range")
            f.range = v == "on";
        else if (name == "high")
            f.high = index(v);
        else if (name == "low")
            f.low = index(v);
        else if (name == "bestHigh")
            f.bestHigh = index(v);
        else if (name == "bestLow")
            f.bestLow = index(v);
        else if (name == "auto")
            f.autoBid = v == "on";
        else if (name == "between")
            f.timeBetween = v == "on";
        else if (name == "start")
            f.startTime = v;
        else if (name == "end")
            f.endTime = v;
        else if (name == "days") {
            // A day is ticked when its digit appears anywhere in the value. For example, "days=27"
            // ticks Monday and Saturday, and "days=" clears all seven.
            for (int day = 1; day <= 7; ++day)
                f.days[size_t(day - 1)] = v.contains(QString::number(day));
        } else if (name == "preserve")
            f.preserve = v;
        else
            QTest::qFail(qPrintable("unknown edit " + e), __FILE__, __LINE__);
    }
}

void addLocales(const std::function<void(const char *locale)> &rows)
{
    // Each data function using this adds every row once per locale, with the locale first in the
    // row tag so init() can switch to it.
    for (const char *locale : {"en_US", "de_DE", "fr_FR"})
        rows(locale);
}

} // namespace

class tst_keywordstrategy : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Rows of the locale tables start with the locale; other rows run under en_US.
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        // Runs before every row. A tag such as "de_DE two decimals" selects that locale; any other
        // tag, including the empty one of a test without data, runs under en_US.
        const QString locale = tag.section(' ', 0, 0);
        const bool named = locale == "de_DE" || locale == "fr_FR";
        // If the locale cannot be switched on this system, the row fails here before it runs.
        QVERIFY(localeruns::use((named ? locale : QStringLiteral("en_US")) + ".UTF-8"));
    }
    // Puts the process locale back once every test has run.
    void cleanupTestCase() { localeruns::reset(); }

    // ---- Population

    void populatePositions_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<int>("lastPos");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("enabled");
        QTest::addColumn<QString>("logged"); // "" nothing logged
        const QString target1 = "cboTargetPosition chkRange lblPosition";
        // An empty BidTo checks target 3, whose page has nothing enabled.
        QTest::addRow("empty BidTo stays in the current position")
            << QStringList{"BidTo="} << 10 << "target 3 at - range off --- best ---"
            << ""
            << "";
        QTest::addRow("a position is the desired target")
            << QStringList{"BidTo=3"} << 10 << "target 1 at 3 range off --- best ---" << target1 << "";
        // Two numbers joined by "-" check target 2 and select the best-value lists.
        QTest::addRow("two positions are the best-value range")
            << QStringList{"BidTo=2-5"} << 10 << "target 2 at - range off --- best 2-5"
            << "cboBestHigh cboBestLow"
            << "";
        QTest::addRow("a stored range is ticked and shown")
            << QStringList{"BidTo=3", "Range=4-6"} << 10 << "target 1 at 3 range on 4-6 best ---"
            << target1 + " cboHigh cboLow"
            << "";
        // A stored range wins over the 4-10 that ticking the box would propose.
        QTest::addRow("the stored range is shown, not the proposal")
            << QStringList{"BidTo=3", "Range=5-8"} << 10 << "target 1 at 3 range on 5-8 best ---"
            << target1 + " cboHigh cboLow"
            << "";
        QTest::addRow("no range leaves the box clear and its lists disabled")
            << QStringList{"BidTo=3", "Range="} << 10 << "target 1 at 3 range off --- best ---" << target1 << "";
        // A BidTo equal to LastPos clears the box, yet the lists keep the stored 4 and 6.
        QTest::addRow("the last position clears a stored range")
            << QStringList{"BidTo=10", "Range=4-6"} << 10 << "target 1 at 10 range off 4-6 best ---" << target1 << "";
        // A target out of range or not a number selects no position and leaves the range clear.
        // One line is logged, quoting the bad text.
        QTest::addRow("a target beyond the last position selects none")
            << QStringList{"BidTo=15", "Range=4-6"} << 10 << "target 1 at - range off --- best ---" << target1
            << "\"15\" of BidTo is not a position from 1 to 10";
        QTest::addRow("a target that is no number selects none")
            << QStringList{"BidTo=abc", "Range=4-6"} << 10 << "target 1 at - range off --- best ---" << target1
            << "\"abc\" of BidTo";
        // Each bound is read on its own: 4 is selected, while 15 leaves cboLow empty and is
        // logged.
        QTest::addRow("a range bound beyond the last position leaves its list empty")
            << QStringList{"BidTo=3", "Range=4-15"} << 10 << "target 1 at 3 range on 4-- best ---"
            << target1 + " cboHigh cboLow"
            << "\"15\" of Range";
        QTest::addRow("a best-value bound that is no number leaves its list empty")
            << QStringList{"BidTo=x-5"} << 10 << "target 2 at - range off --- best --5"
            << "cboBestHigh cboBestLow"
            << "\"x\" of BidTo";
        // An empty first bound leaves the range as ticking would propose it, from one below 3 down
        // to 10, and logs nothing.
        QTest::addRow("a range without a first position keeps the proposal")
            << QStringList{"BidTo=3", "Range=-6"} << 10 << "target 1 at 3 range on 4-10 best ---"
            << target1 + " cboHigh cboLow"
            << "";
        // With LastPos 5, position 2 and range 3-5 still fit, and nothing is logged.
        QTest::addRow("fewer positions on the engine")
            << QStringList{"BidTo=2", "Range=3-5"} << 5 << "target 1 at 2 range on 3-5 best ---"
            << target1 + " cboHigh cboLow"
            << "";
    }
    void populatePositions()
    {
        QFETCH(QStringList, stored);
        QFETCH(int, lastPos);
        QFETCH(QString, shown);
        QFETCH(QString, enabled);
        QFETCH(QString, logged);
        QStringList log;
        const StrategyForm f =
            opened(stored + QStringList{"AutoBid=True", "StartTime=08:00", "EndTime=17:00"}, qint16(lastPos), 1, &log);
        QCOMPARE(positions(f), shown);
        QCOMPARE(enabledPositionControls(f), enabled);
        if (logged.isEmpty()) {
            QCOMPARE(log, QStringList());
        } else {
            // A logged row must produce exactly one line, with the population prefix and the
            // quoted bad text.
            QCOMPARE(log.size(), 1);
            QVERIFY2(log.first().startsWith("frmKeywordSetting_PopulateControl error: "), qPrintable(log.first()));
            QVERIFY2(log.first().contains(logged), qPrintable(log.first()));
        }
        // A bad position never stops the rest of the keyword from being shown.
        QVERIFY(f.autoBid);
        QCOMPARE(f.startTime, QStringLiteral("08:00"));
        QCOMPARE(f.preserve, QStringLiteral("0.01"));
    }

    void populateAutoBid_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<bool>("autoBid");
        QTest::addColumn<bool>("between");
        QTest::addColumn<QString>("hours");
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("enabled");
        const QString all = "chkTimeBetween txtStartTime txtEndTime chkDay";
        // AutoBidDate holds one digit per ticked day, so "1234567" is every day.
        QTest::addRow("every day with hours")
            << QStringList{"AutoBid=True", "StartTime=08:00", "EndTime=17:00", "AutoBidDate=1234567"} << true << true
            << "08:00-17:00"
            << "1234567" << all;
        QTest::addRow("Sunday, Tuesday, Thursday and Saturday")
            << QStringList{"AutoBid=True", "AutoBidDate=1357"} << true << false << "-"
            << "1357"
            << "chkTimeBetween chkDay";
        // With StartTime empty, the between box stays clear and both hours are left empty, even
        // though EndTime holds "17:00".
        QTest::addRow("no start time leaves the hours clear")
            << QStringList{"AutoBid=True", "StartTime=", "EndTime=17:00", "AutoBidDate=2"} << true << false << "-"
            << "2"
            << "chkTimeBetween chkDay";
        QTest::addRow("no weekday") << QStringList{"AutoBid=True", "AutoBidDate="} << true << false << "-"
                                    << ""
                                    << "chkTimeBetween chkDay";
        // Off or on, the group shows what the keyword holds: OK writes it back whole.
        QTest::addRow("switched off: hours and days still shown")
            << QStringList{"AutoBid=False", "StartTime=08:00", "EndTime=17:00", "AutoBidDate=23456"} << false << true
            << "08:00-17:00"
            << "23456"
            << "";
        // Read as the optimiser reads it.
        QTest::addRow("true in lower case is on")
            << QStringList{"AutoBid=true", "StartTime=08:00", "AutoBidDate=1"} << true << true << "08:00-"
            << "1" << all;
        QTest::addRow("empty is on") << QStringList{"AutoBid=", "AutoBidDate=1234567"} << true << false << "-"
                                     << "1234567"
                                     << "chkTimeBetween chkDay";
        QTest::addRow("1 is on") << QStringList{"AutoBid=1", "AutoBidDate=1234567"} << true << false << "-"
                                 << "1234567"
                                 << "chkTimeBetween chkDay";
        // "0" and any text that is not a Boolean are read as off.
        QTest::addRow("0 is off") << QStringList{"AutoBid=0", "AutoBidDate=7"} << false << false << "-"
                                  << "7"
                                  << "";
        QTest::addRow("no Boolean is off") << QStringList{"AutoBid=maybe", "AutoBidDate=7"} << false << false << "-"
                                           << "7"
                                           << "";
    }
    void populateAutoBid()
    {
        QFETCH(QStringList, stored);
        QFETCH(bool, autoBid);
        QFETCH(bool, between);
        QFETCH(QString, hours);
        QFETCH(QString, days);
        QFETCH(QString, enabled);
        const StrategyForm f = opened(stored);
        QCOMPARE(f.autoBid, autoBid);
        QCOMPARE(f.timeBetween, between);
        // Hours print "-" when both are empty and "start-end" otherwise, so "08:00-" is a start
        // with no end.
        QCOMPARE(f.startTime.isEmpty() && f.endTime.isEmpty() ? QStringLiteral("-") : f.startTime + '-' + f.endTime,
                 hours);
        QCOMPARE(tickedDays(f), days);
        QCOMPARE(enabledAutoBidControls(f), enabled);
    }

    void populateAmounts_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("maxBid");
        QTest::addColumn<QString>("minBid");
        QTest::addColumn<QString>("preserve");
        QTest::addColumn<QString>("logged");
        addLocales([](const char *l) {
            QTest::addRow("%s two decimals", l)
                << QStringList{"MaxBid=1.5", "MinBid=0.05", "PreserveBidValue=0.5"} << "1.50"
                << "0.05"
                << "0.50"
                << "";
            // In every locale, "0,75" reads as 0.75 and is shown as "0.75".
            QTest::addRow("%s a comma reads as the decimal point", l)
                << QStringList{"MaxBid=0,75", "MinBid=0,1", "PreserveBidValue=0,02"} << "0.75"
                << "0.10"
                << "0.02"
                << "";
            // A MaxBid that is not a number and an empty MinBid both leave their boxes empty
            // without a log line; only a bad preserve value is logged.
            QTest::addRow("%s a limit that is no number leaves its box empty", l)
                << QStringList{"MaxBid=abc", "MinBid=", "PreserveBidValue=0.01"} << ""
                << ""
                << "0.01"
                << "";
            // A preserve value that is not a number is logged and replaced by "0.01".
            QTest::addRow("%s a preserve value that is no number keeps 0.01", l)
                << QStringList{"MaxBid=2", "MinBid=0.1", "PreserveBidValue=abc"} << "2.00"
                << "0.10"
                << "0.01"
                << "\"abc\" is not a number";
            // A "1" followed by 39 zeros is too large for a bid and leaves MaxBid empty.
            QTest::addRow("%s a limit too large for a bid leaves its box empty", l)
                << QStringList{"MaxBid=1" + QString(39, '0'), "MinBid=0.1", "PreserveBidValue=0.03"} << ""
                << "0.10"
                << "0.03"
                << "";
            // Exponent form is not accepted, so "1e1" leaves MaxBid empty.
            QTest::addRow("%s a limit in exponent form leaves its box empty", l)
                << QStringList{"MaxBid=1e1", "MinBid=0.1", "PreserveBidValue=0.03"} << ""
                << "0.10"
                << "0.03"
                << "";
            // A leading comma or point reads as the decimal separator, so ",5" shows as "0.50" and
            // ".1" as "0.10".
            QTest::addRow("%s a leading comma", l)
                << QStringList{"MaxBid=,5", "MinBid=.1", "PreserveBidValue=0.03"} << "0.50"
                << "0.10"
                << "0.03"
                << "";
        });
    }
    void populateAmounts()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, maxBid);
        QFETCH(QString, minBid);
        QFETCH(QString, preserve);
        QFETCH(QString, logged);
        QStringList log;
        const StrategyForm f = opened(stored + QStringList{"URL=www.shop.example"}, 10, 1, &log);
        QCOMPARE(f.maxBid, maxBid);
        QCOMPARE(f.minBid, minBid);
        QCOMPARE(f.preserve, preserve);
        QCOMPARE(f.url, QStringLiteral("www.shop.example"));
        // contains("") is always true, so an empty expectation passes here, and the next line then
        // demands an empty log.
        QCOMPARE(log.join('\n').contains(logged), true);
        QCOMPARE(log.isEmpty(), logged.isEmpty());
        // What the dialog shows, its checks accept.
        if (!maxBid.isEmpty() && !minBid.isEmpty()) {
            // An engine minimum of "0.05" lies at or below every minimum shown in these rows. The
            // checks must pass and hand back the preserve value exactly as shown.
            const StrategyCheck check = validateStrategy(f, "0.05", 10, true);
            QVERIFY2(!check.finding, qPrintable(check.finding ? check.finding->message : QString()));
            QCOMPARE(check.preserve, std::optional<QString>(preserve));
        }
    }

    void populateOptionByKeywordCount_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("pages");
        QTest::addColumn<int>("shown");
        QTest::addRow("one keyword opens on every setting") << 1 << 1 << "01111" << 1;
        QTest::addRow("several open on the description") << 3 << 0 << "10000" << 0;
    }
    void populateOptionByKeywordCount()
    {
        QFETCH(int, count);
        QFETCH(int, option);
        QFETCH(QString, pages);
        QFETCH(int, shown);
        // Count 1 runs option 1's handler in opened(), enabling every page but Description and
        // showing page 1. Count 3 keeps option 0, with only Description.
        const StrategyForm f = opened({"MaxBid=1", "BidTo=3"}, 10, count);
        QCOMPARE(f.option, option);
        QCOMPARE(::pages(f), pages);
        QCOMPARE(f.pageShown, shown);
        QVERIFY(f.maxBidEnabled && f.minBidEnabled && f.urlEnabled);
        // The first keyword is shown either way.
        QCOMPARE(f.maxBid, QStringLiteral("1.00"));
        QCOMPARE(f.targetPosition, 2);
    }

    void populateWithoutTheRecord()
    {
        // Without a record nothing is filled. The form equals a default one put on option 0 by the
        // option handler, and one log line quotes the keyword.
        const Population p = populateStrategyForm("lost shoes", nullptr, 10, 2);
        StrategyForm expected;
        expected.option = SelectOption;
        cboSelectItem_Click(expected);
        QCOMPARE(p.form, expected);
        QCOMPARE(p.log.size(), 1);
        QVERIFY(p.log.first().startsWith("frmKeywordSetting_PopulateControl error: "));
        QVERIFY(p.log.first().contains("\"lost shoes\""));
    }

    // ---- Handlers

    void changeOption_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("pages");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("boxes"); // max, min, URL enabled, starting from all three disabled
        // Option -1, nothing chosen, leaves the preset pages "10101" and the shown page 2
        // untouched.
        QTest::addRow("none changes nothing") << -1 << "10101" << 2 << "000";
        QTest::addRow("0 description") << 0 << "10000" << 0 << "000";
        QTest::addRow("1 all settings") << 1 << "01111" << 1 << "111";
        // Options 2 to 4 enable and show the Bid Limit page and enable just their own box.
        QTest::addRow("2 upper limit") << 2 << "01000" << 1 << "100";
        QTest::addRow("3 lower limit") << 3 << "01000" << 1 << "010";
        QTest::addRow("4 URL") << 4 << "01000" << 1 << "001";
        // Options 5 to 7 enable and show only their own page. From this start their boxes stay
        // disabled.
        QTest::addRow("5 position") << 5 << "00100" << 2 << "000";
        QTest::addRow("6 AutoBid") << 6 << "00010" << 3 << "000";
        QTest::addRow("7 advanced") << 7 << "00001" << 4 << "000";
    }
    void changeOption()
    {
        QFETCH(int, option);
        QFETCH(QString, pages);
        QFETCH(int, shown);
        QFETCH(QString, boxes);
        StrategyForm f;
        // The preset mixes enabled and disabled pages and shows page 2, so a handler that skipped
        // a page or kept the shown page would be caught.
        f.pageEnabled = {true, false, true, false, true};
        f.pageShown = 2;
        f.maxBidEnabled = f.minBidEnabled = f.urlEnabled = false;
        f.option = option;
        cboSelectItem_Click(f);
        QCOMPARE(::pages(f), pages);
        QCOMPARE(f.pageShown, shown);
        const QString actual =
            QString(f.maxBidEnabled ? '1' : '0') + (f.minBidEnabled ? '1' : '0') + (f.urlEnabled ? '1' : '0');
        QCOMPARE(actual, boxes);
    }

    void upperLimitOnlyAndBackToAll()
    {
        // Starts from a populated single keyword on option 1, then picks options in turn as a user
        // would.
        StrategyForm f = opened({"MaxBid=1"});
        f.option = UpperLimitOnly;
        cboSelectItem_Click(f);
        QVERIFY(f.maxBidEnabled && !f.minBidEnabled && !f.urlEnabled);
        // The position options keep the boxes as they were.
        f.option = PositionSetting;
        cboSelectItem_Click(f);
        QVERIFY(f.maxBidEnabled && !f.minBidEnabled && !f.urlEnabled);
        f.option = AllSettings;
        cboSelectItem_Click(f);
        QVERIFY(f.maxBidEnabled && f.minBidEnabled && f.urlEnabled);
    }

    void enablingRules_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<bool>("range");
        QTest::addColumn<QString>("enabled");
        QTest::addRow("target, no range") << 1 << false << "cboTargetPosition chkRange lblPosition";
        QTest::addRow("target with range") << 1 << true << "cboTargetPosition chkRange lblPosition cboHigh cboLow";
        QTest::addRow("best value") << 2 << false << "cboBestHigh cboBestLow";
        // A ticked range matters only under target 1. With target 2 or 3, the range lists stay
        // disabled.
        QTest::addRow("best value, range ticked") << 2 << true << "cboBestHigh cboBestLow";
        QTest::addRow("stay") << 3 << false << "";
        QTest::addRow("stay, range ticked") << 3 << true << "";
    }
    void enablingRules()
    {
        QFETCH(int, target);
        QFETCH(bool, range);
        QFETCH(QString, enabled);
        StrategyForm f;
        // A default form differs here only in target and range, so only the position rules can
        // explain what is enabled.
        f.target = target;
        f.range = range;
        UpdateUI(f);
        QCOMPARE(enabledPositionControls(f), enabled);
        // The other pages are not these rules' business.
        QVERIFY(f.maxBidEnabled && f.minBidEnabled && f.urlEnabled);
    }

    void autoBidEnabling_data()
    {
        QTest::addColumn<bool>("autoBid");
        QTest::addColumn<bool>("between");
        QTest::addColumn<QString>("enabled");
        QTest::addRow("off") << false << false << "";
        // The between box is ignored while AutoBid is off.
        QTest::addRow("off, between ticked") << false << true << "";
        QTest::addRow("on") << true << false << "chkTimeBetween chkDay";
        QTest::addRow("on with hours") << true << true << "chkTimeBetween txtStartTime txtEndTime chkDay";
    }
    void autoBidEnabling()
    {
        QFETCH(bool, autoBid);
        QFETCH(bool, between);
        QFETCH(QString, enabled);
        StrategyForm f;
        f.autoBid = autoBid;
        f.timeBetween = between;
        UpdateUI(f);
        QCOMPARE(enabledAutoBidControls(f), enabled);
    }

    void fallbackRange_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("handler"); // "range" ticks or clears the box, "target" picks a position
        QTest::addColumn<QString>("after");
        // With the target at 3 and LastPos 10, ticking proposes 4, one below the target, down to
        // 10.
        QTest::addRow("ticking proposes below the target to the last position")
            << QStringList{"target=1", "at=3", "range=on"} << "range"
            << "target 1 at 3 range on 4-10 best ---";
        // At position 10 nothing lies below, so the box is cleared and both lists lose their
        // choice.
        QTest::addRow("ticking at the last position clears the box")
            << QStringList{"target=1", "at=10", "range=on", "high=4", "low=6"} << "range"
            << "target 1 at 10 range off --- best ---";
        // Clearing the box changes nothing else; 4-6 stay chosen.
        QTest::addRow("clearing keeps the lists")
            << QStringList{"target=1", "at=3", "range=off", "high=4", "low=6"} << "range"
            << "target 1 at 3 range off 4-6 best ---";
        QTest::addRow("ticking with another target proposes nothing")
            << QStringList{"target=2", "at=3", "range=on"} << "range"
            << "target 2 at 3 range on --- best ---";
        QTest::addRow("picking the last position clears the range")
            << QStringList{"target=1", "at=10", "range=on", "high=4", "low=6"} << "target"
            << "target 1 at 10 range off --- best ---";
        // Under a ticked range, a new target moves the range. Target 5 gives 6 to 10, dropping the
        // old 2-3.
        QTest::addRow("a new target moves a ticked range")
            << QStringList{"target=1", "at=5", "range=on", "high=2", "low=3"} << "target"
            << "target 1 at 5 range on 6-10 best ---";
        // A clear box keeps its lists as they are, even 2-3 above the target.
        QTest::addRow("a new target leaves a clear range")
            << QStringList{"target=1", "at=5", "range=off", "high=2", "low=3"} << "target"
            << "target 1 at 5 range off 2-3 best ---";
        // With target 3, the target list's handler changes nothing.
        QTest::addRow("the target list acts only for the first target")
            << QStringList{"target=3", "at=10", "range=on", "high=4", "low=6"} << "target"
            << "target 3 at 10 range on 4-6 best ---";
    }
    void fallbackRange()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, handler);
        QFETCH(QString, after);
        StrategyForm f;
        edit(f, before);
        // Both handlers get LastPos 10. They run after the edits have set the box or position,
        // because a widget's state has already changed when its handler runs.
        if (handler == "range")
            chkRange_Click(f, 10);
        else
            cboTargetPosition_Click(f, 10);
        QCOMPARE(positions(f), after);
        // The range lists follow the box.
        if (f.target == DesiredPosition && handler == "range")
            QCOMPARE(f.highEnabled, f.range);
    }

    void tickingTheRangeAfterPopulation()
    {
        // An empty Range leaves both range lists disabled after population. Ticking then proposes
        // from one below 3 to 10 and enables them.
        StrategyForm f = opened({"BidTo=3", "Range="});
        QVERIFY(!f.highEnabled && !f.lowEnabled);
        // The box is set before the handler, because a checkbox is already toggled when its click
        // is reported.
        f.range = true;
        chkRange_Click(f, 10);
        QCOMPARE(positions(f), QStringLiteral("target 1 at 3 range on 4-10 best ---"));
        QVERIFY(f.highEnabled && f.lowEnabled);
    }

    // ---- Checks

    void checks_data()
    {
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<bool>("online");
        QTest::addColumn<QString>("message"); // "" passes
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("preserve"); // as the check rewrites it; "" not rewritten
        addLocales([](const char *l) {
            // Rows are tagged "<locale> <name>". online defaults to true, and preserve defaults to
            // "", meaning the check hands back no rewritten value.
            auto row = [l](const char *name, const QStringList &edits, const QString &message, const QString &focus,
                           int tab, const QString &preserve = QString(), bool online = true) {
                QTest::addRow("%s %s", l, name) << edits << online << message << focus << tab << preserve;
            };
            const QString higher = "Please specify a Higher Positon value.";
            const QString lower = "Please specify a Lower Position value.";
            const QString badRange =
                "The Higher position can not be lower than Lower position. Please specify a valid position range.";
            const QString startTime = "Invalid Start Time value. Please enter a valid time format as 'hh:mm'.";
            // The passing form's preserve "0.05" comes back as "0.05". A passing row's focus and
            // tab are not compared.
            row("all settings pass", {}, "", "", -1, "0.05");
            // Every other value is wrong too, yet the URL message is the one reported.
            row("1 an empty URL comes before every other wrong value",
                {"url=", "max=abc", "min=abc", "at=", "start=99", "preserve=abc"},
                "Please enter valid URL for keywords.", "txtURL", 1);
            row("1 a URL without a domain ending", {"option=4", "url=www.shop.x"},
                "Please enter valid URL for keywords.", "txtURL", 1);
            row("1 the URL is not checked by the other groups", {"option=5", "url="}, "", "", -1);
            // On another engine, the amounts, position, hours and preserve value go unchecked, and
            // no preserve value is handed back.
            row("2 another engine: only the URL is checked", {"max=abc", "min=5", "at=", "start=99", "preserve=abc"},
                "", "", -1, "", false);
            row("2 another engine still needs a URL", {"url=", "preserve=abc"}, "Please enter valid URL for keywords.",
                "txtURL", 1, "", false);
            row("3 upper limit no number", {"max=abc"}, "Please specify your Upper limit bid amount.", "txtMaxBid", 1);
            row("3 upper limit empty, upper only", {"option=2", "max="}, "Please specify your Upper limit bid amount.",
                "txtMaxBid", 1);
            row("4 lower limit empty, lower only", {"option=3", "min="}, "Please specify your Lower limit bid amount.",
                "txtMinBid", 1);
            // The message quotes the engine minimum as passed, here "0.10". A value equal to it
            // passes, written with "." or ",".
            row("5 lower limit below the engine's minimum", {"option=3", "min=0.09"},
                "The Lower Limit bid you have entered is smaller than the engine required. please enter a value "
                "bigger than 0.10.",
                "txtMinBid", 1);
            row("5 lower limit equal to the engine's minimum", {"option=3", "min=0.1"}, "", "", -1);
            row("5 lower limit with a comma", {"option=3", "min=0,10"}, "", "", -1);
            row("6 upper below lower", {"max=0.50", "min=0.60"},
                "The Upper Limit Bid can not be samll than Lower Limit Bid.", "txtMaxBid", 1);
            // Upper only compares with the lower limit shown, so 0.05 below 0.10 fails with focus
            // on txtMaxBid. Lower only fails the same way on txtMinBid.
            row("6 upper only reads the lower limit shown", {"option=2", "max=0.05", "min=0.10"},
                "The Upper Limit Bid can not be samll than Lower Limit Bid.", "txtMaxBid", 1);
            row("6 lower only reads the upper limit shown", {"option=3", "max=1.00", "min=2.00"},
                "The Upper Limit Bid can not be samll than Lower Limit Bid.", "txtMinBid", 1);
            // An empty opposite box skips the comparison between the limits.
            row("6 lower only with no stored upper limit", {"option=3", "max=", "min=2.00"}, "", "", -1);
            row("6 upper only with no stored lower limit", {"option=2", "max=0.05", "min="}, "", "", -1);
            row("4 all settings need the lower limit", {"max=1.00", "min="},
                "Please specify your Lower limit bid amount.", "txtMinBid", 1);
            // Zero, negative amounts and a "$" sign are all refused as missing amounts.
            row("3 upper limit -0", {"max=-0"}, "Please specify your Upper limit bid amount.", "txtMaxBid", 1);
            row("3 upper limit negative", {"option=2", "max=-1"}, "Please specify your Upper limit bid amount.",
                "txtMaxBid", 1);
            row("4 lower limit negative", {"option=3", "min=$-0.10"}, "Please specify your Lower limit bid amount.",
                "txtMinBid", 1);
            // A leading separator passes, matching what population reads.
            row("3 upper limit leading comma", {"max=,5"}, "", "", -1, "0.05");
            row("3 upper limit leading point", {"max=.5"}, "", "", -1, "0.05");
            // A second separator makes the amount invalid in every locale, so "1.000,50" is not an
            // amount even under de_DE.
            row("3 upper limit in three parts", {"max=1.2.3"}, "Please specify your Upper limit bid amount.",
                "txtMaxBid", 1);
            row("3 upper limit with a group separator", {"max=1.000,50"}, "Please specify your Upper limit bid amount.",
                "txtMaxBid", 1);
            row("4 lower limit in three parts", {"option=3", "min=0.1.5"},
                "Please specify your Lower limit bid amount.", "txtMinBid", 1);
            // The minus sign here is U+2212, not the ASCII hyphen, and it is refused too.
            row("3 upper limit with a minus sign", {"max=\u22121"}, "Please specify your Upper limit bid amount.",
                "txtMaxBid", 1);
            row("6 upper equal to lower", {"max=0.10", "min=0.10"}, "", "", -1, "0.05");
            // Target 1 with no position chosen is refused on the target list.
            row("7 no target position", {"option=5", "at="}, "Invalid Target Position.", "cboTargetPosition", 2);
            // Target 10 with a ticked range is refused on the range box, and the message names the
            // target position.
            row("8 a range below the last position", {"option=5", "at=10", "range=on"},
                "you targe position is 10. This program can not bid to the position lower than 10.", "chkRange", 2);
            row("9 no higher range position", {"option=5", "high="}, higher, "cboHigh", 2);
            row("10 no lower range position", {"option=5", "low="}, lower, "cboLow", 2);
            // A higher bound below the lower one is refused on cboHigh.
            row("11 range 6 to 4", {"option=5", "high=6", "low=4"}, badRange, "cboHigh", 2);
            // The range must lie wholly below the target: under target 3, a higher bound of 2 or 3
            // fails and 4 passes.
            row("12 range 2 to 6 around target 3", {"option=5", "high=2", "low=6"},
                "The Higher position can not be higher or equal to Target Positon. Please specify a valid position "
                "range.",
                "cboHigh", 2);
            row("12 range starting at the target", {"option=5", "high=3", "low=6"},
                "The Higher position can not be higher or equal to Target Positon. Please specify a valid position "
                "range.",
                "cboHigh", 2);
            row("12 range 4 to 6 below target 3", {"option=5", "high=4", "low=6"}, "", "", -1);
            // A clear box skips every range check, even with both lists empty.
            row("12 no range is not examined", {"option=5", "range=off", "high=", "low="}, "", "", -1);
            row("13 no higher best-value position", {"option=5", "target=2", "bestHigh=", "bestLow=4"}, higher,
                "cboBestHigh", 2);
            row("14 no lower best-value position", {"option=5", "target=2", "bestHigh=2", "bestLow="}, lower,
                "cboBestLow", 2);
            // The best-value message is the range message with a leading space.
            row("15 best value 5 to 2", {"option=5", "target=2", "bestHigh=5", "bestLow=2"}, " " + badRange,
                "cboBestHigh", 2);
            // Equal bounds pass, and target 2 needs no target position.
            row("15 best value 2 to 2", {"option=5", "target=2", "bestHigh=2", "bestLow=2", "at="}, "", "", -1);
            // Target 3 examines no list at all.
            row("15 staying examines no position", {"option=5", "target=3", "at=", "high=", "bestHigh=5", "bestLow=2"},
                "", "", -1);
            // Hours must be 0 to 23 and minutes 0 to 59, separated by a colon, with only digits
            // and at most two per part. A trailing ":15" is still accepted.
            row("16 start 24:00", {"option=6", "start=24:00"}, startTime, "txtStartTime", 3);
            row("16 start 12:60", {"option=6", "start=12:60"}, startTime, "txtStartTime", 3);
            row("16 start without colon", {"start=0800"}, startTime, "txtStartTime", 3);
            row("16 start with a decimal hour", {"start=9.5:30"}, startTime, "txtStartTime", 3);
            row("16 start with an exponent", {"start=1e1:30"}, startTime, "txtStartTime", 3);
            row("16 start with a plus sign", {"start=+9:30"}, startTime, "txtStartTime", 3);
            row("16 start with three hour digits", {"start=009:30"}, startTime, "txtStartTime", 3);
            row("16 start with three minute digits", {"start=9:030"}, startTime, "txtStartTime", 3);
            row("16 start with seconds", {"start=9:30:15"}, "", "", -1, "0.05");
            // The end time has its own message and its own focus.
            row("17 end 25:00", {"option=6", "end=25:00"},
                "Invalid End Time value. Please enter a valid time format as 'hh:mm'.", "txtEndTime", 3);
            // With AutoBid off or between unticked, the time format is not checked.
            row("16 no time examined without Auto Bid", {"option=6", "auto=off", "start=24:00", "end=12:60"}, "", "",
                -1);
            row("16 no time examined without Between", {"option=6", "between=off", "start=24:00"}, "", "", -1);
            // The preserve value must be a number of at least 0.01. A passing value comes back
            // with two decimals, so "0.5" and "0,5" both become "0.50".
            row("18 preserve no number", {"option=7", "preserve=abc"}, "Please specify your Preserve Bid Value.",
                "txtPreserve", 4);
            row("19 preserve 0.009", {"option=7", "preserve=0.009"}, "The preserve bid value must bigger then 0.01.",
                "txtPreserve", 4);
            row("19 preserve 0.01 passes", {"option=7", "preserve=0.01"}, "", "", -1, "0.01");
            row("20 preserve 0.5 is shown with two decimals", {"option=7", "preserve=0.5"}, "", "", -1, "0.50");
            row("20 preserve with a comma", {"option=7", "preserve=0,5"}, "", "", -1, "0.50");
            // Option 6 neither checks nor hands back the preserve value.
            row("20 the AutoBid group leaves the preserve value", {"option=6", "preserve=abc"}, "", "", -1);
            // Option 7 checks only the preserve value, even with no URL and a bad amount.
            row("20 the advanced group checks nothing else", {"option=7", "url=", "max=abc", "at="}, "", "", -1,
                "0.05");
            // Option 0 checks nothing and hands nothing back.
            row("0 nothing to check", {"option=0", "url=", "max=abc", "preserve=abc"}, "", "", -1);
            // What the keyword settings file would not give back as typed, on every engine: it is
            // Windows-1252 and its fields are separated by ";".
            const QString moscow = QStringLiteral("url=http://\u043c\u043e\u0441\u043a\u0432\u0430.\u0440\u0444/");
            const QString endTime = "Invalid End Time value. Please enter a valid time format as 'hh:mm'.";
            const QString preserve = "Please specify your Preserve Bid Value.";
            // Each row below is added twice: once online, and once with " on another engine" in
            // its name, where no preserve value is handed back.
            for (const bool online : {true, false}) {
                const char *e = online ? "" : " on another engine";
                auto kept = [&](const char *name, const QStringList &edits, const QString &message,
                                const QString &focus, int tab, const QString &preserveShown = QString()) {
                    row(qPrintable(QString::fromLatin1(name) + QString::fromLatin1(e)), edits, message, focus, tab,
                        online ? preserveShown : QString(), online);
                };
                kept("1 a URL outside Windows-1252", {moscow}, "Please enter valid URL for keywords.", "txtURL", 1);
                kept("1 a URL outside Windows-1252, URL only", {"option=4", moscow},
                     "Please enter valid URL for keywords.", "txtURL", 1);
                kept("1 a URL with ; and quotes", {"url='http://shop.example/a;b'"}, "", "", -1, "0.05");
                // Unlike a badly formed time, hours the file could not hold are refused even with
                // AutoBid off, because the hours are still written then. With between unticked
                // they are not written, so ";" passes.
                kept("16 hours outside Windows-1252 without Auto Bid",
                     {"option=6", "auto=off", QStringLiteral("start=\u0432\u043e\u0441\u0435\u043c\u044c")}, startTime,
                     "txtStartTime", 3);
                kept("17 hours with ; without Auto Bid", {"option=6", "auto=off", "end=17;30"}, endTime, "txtEndTime",
                     3);
                kept("17 hours with ; not written without Between", {"option=6", "between=off", "end=17;30"}, "", "",
                     -1);
                // A preserve value the file could not hold is refused under its usual message on
                // either engine.
                kept("18 a preserve value outside Windows-1252", {"option=7", QStringLiteral("preserve=0.05\u20bd")},
                     preserve, "txtPreserve", 4);
            }
            row("18 a preserve value with ; on another engine", {"option=7", "preserve=0;05"}, preserve, "txtPreserve",
                4, "", false);
        });
    }
    void checks()
    {
        QFETCH(QStringList, edits);
        QFETCH(bool, online);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QFETCH(int, tab);
        QFETCH(QString, preserve);
        StrategyForm f = passingForm();
        edit(f, edits);
        // The copy lets the test confirm that the checks only read the form.
        const StrategyForm before = f;
        // The engine minimum is "0.10" and LastPos is 10. online decides whether more than the URL
        // is examined.
        const StrategyCheck check = validateStrategy(f, "0.10", 10, online);
        QCOMPARE(f, before);
        if (message.isEmpty()) {
            QVERIFY2(!check.finding, qPrintable(check.finding ? check.finding->message : QString()));
        } else {
            QVERIFY(check.finding);
            QCOMPARE(check.finding->message, message);
            QCOMPARE(check.finding->focus, focus);
            QCOMPARE(check.finding->tab, tab);
            QCOMPARE(check.finding->title, QStringLiteral("Keyword Property"));
            // Every finding carries the dialog's title and the information icon.
            QCOMPARE(check.finding->icon, MsgIcon::Information);
        }
        // value_or maps "nothing handed back" to "", so a row expecting "" also fails if a value
        // does come back.
        QCOMPARE(check.preserve.value_or(QString()), preserve);
    }

    void anAmountTooLargeForABidIsRefused()
    {
        // This test has no data rows, so it runs under en_US only. A "1" with 39 zeros is refused
        // as an upper limit, just as population leaves it out.
        StrategyForm f = passingForm();
        edit(f, {"option=2", "max=1" + QString(39, '0')});
        const StrategyCheck check = validateStrategy(f, "0.10", 10, true);
        QVERIFY(check.finding);
        QCOMPARE(check.finding->message, QStringLiteral("Please specify your Upper limit bid amount."));
    }

    // ---- Writing

    void writes_data()
    {
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QStringList>("written");
        // passingForm's values with days 1357, since option 1 writes every group.
        const QStringList all{"MaxBid=1.00",      "MinBid=0.10",          "URL=www.shop.example", "BidTo=3",
                              "Range=4-6",        "AutoBid=True",         "StartTime=08:00",      "EndTime=17:30",
                              "AutoBidDate=1357", "PreserveBidValue=0.05"};
        // Option 0 writes nothing.
        QTest::addRow("0 writes nothing") << QStringList{"option=0"} << QStringList{};
        QTest::addRow("1 writes every group") << QStringList{"option=1", "days=1357"} << all;
        QTest::addRow("2 upper limit") << QStringList{"option=2", "max=2.5"} << QStringList{"MaxBid=2.5"};
        // Amounts go in as typed, so "0,2" is not rewritten.
        QTest::addRow("3 lower limit as typed") << QStringList{"option=3", "min=0,2"} << QStringList{"MinBid=0,2"};
        QTest::addRow("4 URL") << QStringList{"option=4", "url=www.b.example"} << QStringList{"URL=www.b.example"};
        QTest::addRow("5 target with range") << QStringList{"option=5"} << QStringList{"BidTo=3", "Range=4-6"};
        QTest::addRow("5 target without range")
            << QStringList{"option=5", "range=off"} << QStringList{"BidTo=3", "Range="};
        // Best value writes "high-low" into BidTo, here "2-5", and a clear box writes an empty
        // Range.
        QTest::addRow("5 best value") << QStringList{"option=5", "target=2", "bestHigh=2", "bestLow=5", "range=off"}
                                      << QStringList{"BidTo=2-5", "Range="};
        // Target 3 writes an empty BidTo, yet a ticked box still writes 4-6.
        QTest::addRow("5 a ticked range is written whatever the target")
            << QStringList{"option=5", "target=3"} << QStringList{"BidTo=", "Range=4-6"};
        QTest::addRow("6 hours and days")
            << QStringList{"option=6", "days=27"}
            << QStringList{"AutoBid=True", "StartTime=08:00", "EndTime=17:30", "AutoBidDate=27"};
        // With between unticked both hours are written empty, and with no day ticked AutoBidDate
        // is empty.
        QTest::addRow("6 no day and no hours") << QStringList{"option=6", "between=off", "days="}
                                               << QStringList{"AutoBid=True", "StartTime=", "EndTime=", "AutoBidDate="};
        // AutoBid off is written as "False" with the hours still written.
        QTest::addRow("6 switched off keeps the hours ticked")
            << QStringList{"option=6", "auto=off", "days=1"}
            << QStringList{"AutoBid=False", "StartTime=08:00", "EndTime=17:30", "AutoBidDate=1"};
        QTest::addRow("7 preserve value")
            << QStringList{"option=7", "preserve=0.50"} << QStringList{"PreserveBidValue=0.50"};
    }
    void writes()
    {
        QFETCH(QStringList, edits);
        QFETCH(QStringList, written);
        TestEnvironment env;
        // Every stored value differs from what the form would write, so each write shows. CurBid,
        // CurPos and NextBid must stay as stored, since no result file exists here.
        const QStringList stored{
            "MaxBid=9",      "MinBid=8",        "URL=www.old.example", "BidTo=7-9",     "Range=",
            "AutoBid=False", "StartTime=01:00", "EndTime=02:00",       "AutoBidDate=6", "PreserveBidValue=0.03",
            "CurBid=$0.40",  "CurPos=4",        "NextBid=$0.30"};
        KeywordCollection keywords;
        keywords.add(record("shoes", stored));
        const QStringList before = fields(*keywords.item("shoes"));
        StrategyForm f = passingForm();
        edit(f, edits);
        saveStrategy(f, {"shoes"}, &keywords, "FindWhat");
        QCOMPARE(fields(*keywords.item("shoes")), replaced(before, written));
        // Writing a keyword that is present logs nothing.
        QCOMPARE(env.errorLog(), QString());
    }

    void upperLimitOnFiveKeywords()
    {
        TestEnvironment env;
        KeywordCollection keywords;
        QStringList names;
        for (int i = 1; i <= 5; ++i) {
            names << "kw" + QString::number(i);
            // MinBid differs per keyword, 0.1 to 0.5, so any write of the form's 0.99 would show.
            keywords.add(record(names.last(), {"MaxBid=1", "MinBid=0." + QString::number(i)}));
        }
        StrategyForm f = passingForm();
        edit(f, {"option=2", "max=3.00", "min=0.99"});
        // Option 2 writes the same "3.00" to all five keywords and leaves each lower limit as it
        // was.
        saveStrategy(f, names, &keywords, "FindWhat");
        for (int i = 1; i <= 5; ++i) {
            const KeywordPtr r = keywords.item(names.at(i - 1));
            QCOMPARE(r->MaxBid(), QStringLiteral("3.00"));
            QCOMPARE(r->MinBid(), "0." + QString::number(i));
        }
    }

    void aMissingKeywordIsLoggedAndSkipped_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("written"); // MaxBid of the two keywords present
        QTest::addRow("upper limit") << 2 << "5.00 5.00";
        // Option 0 stops at the first keyword found; a missing one before it is still logged.
        QTest::addRow("nothing") << 0 << "1 2";
    }
    void aMissingKeywordIsLoggedAndSkipped()
    {
        QFETCH(int, option);
        QFETCH(QString, written);
        TestEnvironment env;
        KeywordCollection keywords;
        keywords.add(record("shoes", {"MaxBid=1"}));
        keywords.add(record("boots", {"MaxBid=2"}));
        StrategyForm f = passingForm();
        edit(f, {"option=" + QString::number(option), "max=5.00"});
        // "sandals" is missing and comes first. It is skipped and logged once, with the name in
        // parentheses and a CRLF, while the other two are still handled.
        saveStrategy(f, {"sandals", "shoes", "boots"}, &keywords, "FindWhat");
        QCOMPARE(keywords.item("shoes")->MaxBid() + ' ' + keywords.item("boots")->MaxBid(), written);
        QCOMPARE(env.errorLog(),
                 QStringLiteral("frmKeywordSetting_Savesetting error: m_colKeywords(sandals) not found\r\n"));
    }

    void theURLTakesItsListingFromTheResultFile()
    {
        TestEnvironment env;
        // The result file lists one site per line as URL, title and bid joined by ";#". Its path
        // comes from the engine and the keyword.
        QVERIFY(writeFileBytes(
            clsKeyword::resultFilePath("FindWhat", "shoes"),
            "www.a.example;#A;#$0.90\r\nwww.shop.example/x;#Shop;#$0.55\r\nwww.c.example;#C;#$0.41\r\n"));
        KeywordCollection keywords;
        keywords.add(record("shoes", {"URL=www.old.example", "CurBid=$0.10", "CurPos=7", "NextBid=$0.05"}));
        StrategyForm f = passingForm();
        // The typed URL, in capitals and without the "/x" path, is expected to match the second
        // listing. The record takes position 2, that listing's bid $0.55, and the following
        // listing's $0.41 as the next bid, while the URL is stored as typed.
        edit(f, {"option=4", "url=WWW.SHOP.EXAMPLE"});
        saveStrategy(f, {"shoes"}, &keywords, "FindWhat");
        const KeywordPtr r = keywords.item("shoes");
        QCOMPARE(r->URL(), QStringLiteral("WWW.SHOP.EXAMPLE"));
        QCOMPARE(r->CurPos(), QStringLiteral("2"));
        QCOMPARE(r->CurBid(), QStringLiteral("$0.55"));
        QCOMPARE(r->NextBid(), QStringLiteral("$0.41"));
    }

    // Only the upper limit changed: OK writes every group, and the Auto Bid group as the keyword
    // held it (AutoBid in the form "True" or "False").
    void onlyTheUpperLimitChangedKeepsTheAutoBidGroup_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("autoBidGroup");
        QTest::addRow("empty, every day")
            << QStringList{"AutoBid=", "AutoBidDate=1234567"}
            << QStringList{"AutoBid=True", "StartTime=", "EndTime=", "AutoBidDate=1234567"};
        QTest::addRow("1, every day") << QStringList{"AutoBid=1", "AutoBidDate=1234567"}
                                      << QStringList{"AutoBid=True", "StartTime=", "EndTime=", "AutoBidDate=1234567"};
        QTest::addRow("true, every day") << QStringList{"AutoBid=true", "AutoBidDate=1234567"}
                                         << QStringList{"AutoBid=True",
                                                        "StartTime=", "EndTime=", "AutoBidDate=1234567"};
        QTest::addRow("False, weekdays and office hours")
            << QStringList{"AutoBid=False", "StartTime=09:00", "EndTime=17:00", "AutoBidDate=23456"}
            << QStringList{"AutoBid=False", "StartTime=09:00", "EndTime=17:00", "AutoBidDate=23456"};
    }
    void onlyTheUpperLimitChangedKeepsTheAutoBidGroup()
    {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, autoBidGroup);
        TestEnvironment env;
        // Every field option 1 writes is stored, so after population, the check and saving, only
        // MaxBid and the AutoBid group may change.
        const QStringList all = QStringList{"MaxBid=1.50", "MinBid=0.10", "URL=www.shop.example"} + stored;
        KeywordCollection keywords;
        keywords.add(record("shoes", all));
        const QStringList before = fields(*keywords.item("shoes"));
        StrategyForm f = opened(all);
        f.maxBid = QStringLiteral("2.00");
        const StrategyCheck check = validateStrategy(f, "0.10", 10, true);
        QVERIFY(!check.finding);
        // OK writes the preserve value the check hands back, rewritten with two decimals.
        f.preserve = *check.preserve;
        saveStrategy(f, {"shoes"}, &keywords, "FindWhat");
        // Empty, "1" and "true" all come back as "True", with both hours empty because the record
        // had no start time.
        QCOMPARE(fields(*keywords.item("shoes")), replaced(before, QStringList{"MaxBid=2.00"} + autoBidGroup));
    }

    void aShownKeywordIsWrittenBackUnchanged()
    {
        // Opened and confirmed with every setting, a keyword keeps what it held.
        TestEnvironment env;
        const QStringList stored{"MaxBid=1.50",     "MinBid=0.10",          "URL=www.shop.example", "BidTo=3",
                                 "Range=4-6",       "AutoBid=True",         "StartTime=08:00",      "EndTime=17:00",
                                 "AutoBidDate=246", "PreserveBidValue=0.02"};
        KeywordCollection keywords;
        keywords.add(record("shoes", stored));
        const QStringList before = fields(*keywords.item("shoes"));
        // Populated, checked and saved on option 1, every field must come back with the same text,
        // including "1.50", "4-6", "246" and "0.02".
        StrategyForm f = opened(stored);
        const StrategyCheck check = validateStrategy(f, "0.10", 10, true);
        QVERIFY(!check.finding);
        f.preserve = *check.preserve;
        saveStrategy(f, {"shoes"}, &keywords, "FindWhat");
        QCOMPARE(fields(*keywords.item("shoes")), before);
    }
};

QTEST_GUILESS_MAIN(tst_keywordstrategy)
#include "tst_keywordstrategy.moc"
