#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>

// The demo accounts the simulator serves: the same two dozen keywords on every engine, each with
// the advertiser's own listing at position 3 between fixed competitors at the starting bids; the
// position follows the bid the site holds. Amounts are in cents so
// that the simulator and the end-to-end test compare them exactly.
namespace demo {

inline const QString Password = QStringLiteral("corvane");
inline const QString OwnUrl = QStringLiteral("http://www.corvane-demo.example/");
inline const QString OwnAddress = QStringLiteral("www.corvane-demo.example");
// Where a demo home's report mails go unless its user set another address.
inline const QString ReportAddress = QStringLiteral("reports@corvane-demo.example");

struct Competitor
{
    QString address;
    int cents = 0;
};

inline QStringList keywords()
{
    return {QStringLiteral("cheap flights"),   QStringLiteral("hotel deals"),        QStringLiteral("car hire"),
            QStringLiteral("city breaks"),     QStringLiteral("last minute trips"),  QStringLiteral("ski holidays"),
            QStringLiteral("beach resorts"),   QStringLiteral("cruise offers"),      QStringLiteral("train tickets"),
            QStringLiteral("airport parking"), QStringLiteral("travel insurance"),   QStringLiteral("camping sites"),
            QStringLiteral("boutique hotels"), QStringLiteral("family holidays"),    QStringLiteral("weekend getaways"),
            QStringLiteral("villa rentals"),   QStringLiteral("backpacker hostels"), QStringLiteral("golf breaks"),
            QStringLiteral("spa weekends"),    QStringLiteral("honeymoon deals"),    QStringLiteral("lake cabins"),
            QStringLiteral("island hopping"),  QStringLiteral("ferry crossings"),    QStringLiteral("road trips")};
}

// The user name of an engine's demo login: "demo-" and the engine's letters, in lower case.
inline QString userName(const QString &engine)
{
    QString letters;
    for (QChar c : engine) {
        if (c.isLetterOrNumber())
            letters += c.toLower();
    }
    return QStringLiteral("demo-") + letters;
}

// The bid the account starts with for the i-th keyword.
inline int startingCents(int i)
{
    return 40 + 5 * (i % 8);
}

// The competitors of the i-th keyword, best first: two above the starting bid, two below it. They
// keep their bids whatever the advertiser does.
inline QList<Competitor> competitors(int i)
{
    const int own = startingCents(i);
    const int below = own - 12 - i % 4;
    return {{QStringLiteral("www.flyaway.example"), own + 55},
            {QStringLiteral("www.trip-planet.example"), own + 20},
            {QStringLiteral("www.budget-go.example"), below},
            {QStringLiteral("www.wanderlust.example"), below - 8}};
}

// The listings of the i-th keyword's result page when the advertiser bids ownCents, best first:
// higher bids rank first, and an equal bid ranks below the competitor that had it first. The own
// listing shows ownAddress.
inline QList<Competitor> ranking(int i, int ownCents, const QString &ownAddress = OwnAddress)
{
    QList<Competitor> listings = competitors(i);
    listings.append({ownAddress, ownCents});
    std::stable_sort(listings.begin(), listings.end(),
                     [](const Competitor &a, const Competitor &b) { return a.cents > b.cents; });
    return listings;
}

inline QString centsText(int cents)
{
    return QString::number(cents / 100) + QLatin1Char('.') +
           QString::number(cents % 100).rightJustified(2, QLatin1Char('0'));
}

// What the advertiser's account page shows of a keyword at a bid: the own listing's position and
// the bids of positions 1 to 5, as the result page ranks them.
struct Standing
{
    QString position;
    QStringList topBids;
};

inline Standing standing(int i, int ownCents)
{
    const QList<Competitor> listings = ranking(i, ownCents);
    Standing out;
    for (int p = 0; p < int(listings.size()); ++p) {
        if (listings.at(p).address == OwnAddress)
            out.position = QString::number(p + 1);
        if (p < 5)
            out.topBids.append(centsText(listings.at(p).cents));
    }
    return out;
}

// A bid text such as "0.43" or "$0.43" in cents; -1 when it is no amount.
inline int cents(QString text)
{
    text.remove(QLatin1Char('$')).remove(QChar(0x00A3)).remove(QChar(0x20AC));
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? qRound(value * 100) : -1;
}

} // namespace demo
