// The keyword reports (HTML, text, spreadsheet, each written and "opened") and the two AutoBid
// mail bodies of 10,000 and of 100,000 keywords. Each grows with the rows: the ratio printed is
// t(100,000) / (10 x t(10,000)).
// Target: every ratio at most 1.5.
#include "FakeUi.h"
#include "MockClock.h"
#include "TestEnvironment.h"
#include "bidmanager/BidSession.h"
#include "bidmanager/KeywordReportMailer.h"
#include "data/clsAccount.h"
#include "data/clsKeyword.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {
constexpr int kSmall = 10000;
constexpr int kLarge = 100000;

QString price(int cents)
{
    return QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
}

// A session showing an account of n keywords, every other one with a new bid.
struct Account
{
    explicit Account(int n) : clock(QDateTime(QDate(2026, 12, 14), QTime(9, 0)))
    {
        session.setClock(&clock);
        auto account = QSharedPointer<clsAccount>::create();
        account->setEngine(QStringLiteral("FindWhat"));
        account->setAccountName(QStringLiteral("Bench"));
        session.setAccount(account);
        auto keywords = KeywordCollectionPtr::create();
        keywords->reserve(n);
        for (int i = 0; i < n; ++i) {
            auto k = KeywordPtr::create();
            k->setKeyword(QStringLiteral("keyword number %1 of the bench").arg(i));
            k->setCurBid(price(20 + i % 300));
            k->setNextBid(price(15 + i % 300));
            k->setFirstBid(QLatin1Char('$') + price(400 + i % 50));
            k->setSecondBid(QLatin1Char('$') + price(350 + i % 50));
            k->setThirdBid(QLatin1Char('$') + price(300 + i % 50));
            k->setCurPos(QString::number(1 + i % 20));
            k->setNewPos(QString::number(1 + (i + i % 2) % 20));
            k->setNewBid(price(20 + i % 300 + i % 2 * 5));
            k->setBidTo(i % 3 == 0 ? QStringLiteral("3") : QString());
            k->setURL(QStringLiteral("www.advertiser%1.example/landing").arg(i % 97));
            keywords->add(k);
        }
        session.setKeywordList(keywords);
        session.PopulateKeywords();
    }

    TestEnvironment env;
    MockClock clock;
    BidSession session;
};

constexpr int kRounds = 5;

// Milliseconds of one run.
double timed(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    FakeUi ui;

    struct Work
    {
        const char *name;
        std::function<void(Account &)> run;
    };
    const Work works[] = {
        {"HTML report", [](Account &a) { a.session.mnuReportItemsClick(1); }},
        {"text report", [](Account &a) { a.session.mnuReportItemsClick(2); }},
        {"spreadsheet report", [](Account &a) { a.session.mnuReportItemsClick(3); }},
        {"AutoBid HTML body",
         [](Account &a) {
             a.session.Account()->setReportFormat(0);
             if (KeywordReportMailer(a.session, nullptr).GetReportBody().isEmpty())
                 std::fprintf(stderr, "empty body\n");
         }},
        {"AutoBid text body",
         [](Account &a) {
             a.session.Account()->setReportFormat(1);
             if (KeywordReportMailer(a.session, nullptr).GetReportBody().isEmpty())
                 std::fprintf(stderr, "empty body\n");
         }},
    };

    auto small = std::make_unique<Account>(kSmall);
    auto large = std::make_unique<Account>(kLarge);
    std::printf("%d and %d keywords, fastest of interleaved rounds (target: every ratio at most 1.5)\n", kSmall,
                kLarge);
    for (const Work &work : works) {
        // Rounds of both sizes in turn, so that both meet the same load of a shared machine; the
        // fastest run of each size counts.
        double tSmall = 1e300;
        double tLarge = 1e300;
        for (int round = 0; round < kRounds; ++round) {
            for (int i = 0; i < 3; ++i)
                tSmall = std::min(tSmall, timed([&] { work.run(*small); }));
            tLarge = std::min(tLarge, timed([&] { work.run(*large); }));
        }
        std::printf("%-20s %9.1f ms %9.1f ms\n", work.name, tSmall, tLarge);
        std::printf("ratio: %.2f (%s)\n", tLarge / (10 * tSmall), work.name);
    }
    if (ui.desktop.opened.size() != 3 * 4 * kRounds || !ui.messageBox.shown.isEmpty()) {
        std::fprintf(stderr, "a report was not written or opened\n");
        return 1;
    }
    return 0;
}
