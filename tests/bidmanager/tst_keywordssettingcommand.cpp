// The "Set Keyword Property" command of the bid window: what it hands the strategy dialog and
// what it does after OK or Cancel. The dialog is a fake that edits the records as OK would.
#include "BoundSession.h"
#include "FakeKeywordDialogs.h"
#include "bidmanager/KeywordDialogs.h"
#include "bidmanager/KeywordGridModel.h"
#include "platform/RuntimeError.h"

#include <QTest>

#include <functional>

namespace {

// A session bound to three keywords whose strategy dialog is a function. KeywordsSetting calls
// that function instead of showing a window, and the request then carries LastPos 8.
struct Fixture : BoundSession
{
    Fixture() : BoundSession({"shoes", "boots", "sandals"}, "8") { session.setKeywordDialogs(&dialogs); }
    // The session keeps a pointer to dialogs, a member destroyed right after this body, so the
    // pointer is cleared first.
    ~Fixture() { session.setKeywordDialogs(nullptr); }

    // Replaces whatever strategy function the fake held, then runs the command once.
    void run(std::function<bool(const KeywordStrategyRequest &)> show)
    {
        dialogs.strategy = std::move(show);
        session.KeywordsSetting();
    }

    // The upper-limit cells in row order, for example "5.00 1.00 5.00" after rows 0 and 2 were
    // set.
    QString upperLimits() const
    {
        QStringList cells;
        for (int r = 0; r < session.grid().keywordRowCount(); ++r)
            cells << session.grid().cellText(r, BidGridColumn::UpperLimit);
        return cells.join(' ');
    }

    // A dialog that sets every listed keyword's upper limit, as OK with option 2 does, or leaves
    // them (Cancel), and remembers what it was opened with.
    std::function<bool(const KeywordStrategyRequest &)> dialog(bool cancel)
    {
        // Returns true for a cancel. It writes "5" into the records even then, so
        // cancelRefreshesNothing shows the grid is not refreshed from records that did change.
        return [this, cancel](const KeywordStrategyRequest &request) {
            requests.append(request);
            for (const QString &keyword : request.settingKeywords)
                request.KeywordObjects->Keywords()->item(keyword)->setMaxBid("5");
            return cancel;
        };
    }

    QList<KeywordStrategyRequest> requests;
    FakeKeywordDialogs dialogs;
};

} // namespace

class tst_keywordssettingcommand : public QObject
{
    Q_OBJECT

private slots:
    void okRefreshesTheSelectedRows()
    {
        Fixture f;
        // Rows selected as 2 then 0 reach the dialog in row order. After OK, the grid shows both
        // new limits reformatted as "5.00", and only the settings, not the keyword list, count as
        // changed.
        f.session.grid().selectRows({2, 0});
        f.run(f.dialog(false));
        QCOMPARE(f.requests.size(), 1);
        const KeywordStrategyRequest &request = f.requests.first();
        QCOMPARE(request.settingKeywords, (QStringList{"shoes", "sandals"}));
        QCOMPARE(int(request.LastPos), 8);
        QCOMPARE(request.EngineMin, QStringLiteral("0.10"));
        QCOMPARE(request.KeywordObjects, f.session.keywordFiles());
        QCOMPARE(f.upperLimits(), QStringLiteral("5.00 1.00 5.00"));
        QVERIFY(f.session.settingsChanged());
        QVERIFY(!f.session.keywordsChanged());
    }

    void cancelRefreshesNothing()
    {
        Fixture f;
        // A cancelled dialog is still opened once, but the grid keeps "1.00" everywhere and
        // nothing counts as changed.
        f.session.grid().selectRows({1});
        f.run(f.dialog(true));
        QCOMPARE(f.requests.size(), 1);
        QCOMPARE(f.upperLimits(), QStringLiteral("1.00 1.00 1.00"));
        QVERIFY(!f.session.settingsChanged());
    }

    void nothingOpensWithoutASelection()
    {
        Fixture f;
        // With no row selected, the command never builds a request.
        f.session.grid().selectRows({});
        f.run(f.dialog(false));
        QCOMPARE(f.requests.size(), 0);
        QVERIFY(!f.session.settingsChanged());
    }

    void nothingOpensDuringARun()
    {
        Fixture f;
        f.session.grid().selectRows({0});
        // A ranking search in progress keeps the command from opening the dialog. The state is set
        // back to Idle before the checks.
        f.session.run().setConnectState(ConnectState::RankingSearch);
        f.run(f.dialog(false));
        f.session.run().setConnectState(ConnectState::Idle);
        QCOMPARE(f.requests.size(), 0);
        QVERIFY(!f.session.settingsChanged());
    }

    void aFailureIsLogged()
    {
        Fixture f;
        f.session.grid().selectRows({0});
        // An exception from the dialog is caught by the command and logged with its message under
        // the command's own procedure name, and nothing counts as changed.
        f.run([](const KeywordStrategyRequest &) -> bool {
            throw RuntimeError(91, "frmKeywordSetting", "Object variable not set");
        });
        QVERIFY(f.env.errorLog().contains("frmAutoBid_KeywordsSetting error: Object variable not set\r\n"));
        QVERIFY(!f.session.settingsChanged());
    }
};

QTEST_GUILESS_MAIN(tst_keywordssettingcommand)
#include "tst_keywordssettingcommand.moc"
