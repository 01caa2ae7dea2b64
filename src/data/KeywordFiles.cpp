#include "KeywordFiles.h"

#include "DataText.h"
#include "EngineNames.h"
#include "modCommon.h"

#include <cmath>
#include <limits>

namespace keywordfiles {

namespace {
const QChar kSep = QLatin1Char(';');

// A field is written unchanged, except that CR and LF become blanks.
void appendField(QString &out, const QString &field)
{
    const qsizetype start = out.size();
    out += field;
    for (qsizetype i = start; i < out.size(); ++i) {
        if (out[i] == QLatin1Char('\r') || out[i] == QLatin1Char('\n'))
            out[i] = QLatin1Char(' ');
    }
}

// A whole number as the old files' readers took it: a number, rounded half to even.
bool wholeNumber(QStringView text, qint64 min, qint64 max, qint64 *value)
{
    const QString t = text.toString();
    if (!datatext::isNumberText(t))
        return false;
    const double v = std::nearbyint(datatext::numberValue(t));
    if (v < double(min) || v > double(max))
        return false;
    *value = qint64(v);
    return true;
}
// A limit is kept when it is a number in the user's locale, or money text that the optimiser
// can read (a limit written with another currency's sign must not fall back to the default).
bool isLimit(const QString &text)
{
    return datatext::isNumberText(text) || IsCurrency(text);
}
} // namespace

QList<QStringView> splitFields(QStringView line)
{
    QList<QStringView> fields;
    fields.reserve(20);
    qsizetype start = 0;
    while (true) {
        const qsizetype sep = line.indexOf(kSep, start);
        if (sep < 0) {
            fields.append(line.mid(start));
            return fields;
        }
        fields.append(line.mid(start, sep - start));
        start = sep + 1;
    }
}

QString settingsLine(const clsKeyword &r)
{
    QString out;
    out.reserve(160);
    const QString fields[] = {r.Keyword(),
                              r.MaxBid(),
                              r.MinBid(),
                              r.AutoBid(),
                              r.StartTime(),
                              r.EndTime(),
                              r.FirstUpdateTime(),
                              r.UpdateNumber(),
                              r.BidTo(),
                              r.Range(),
                              QString::number(r.Show()),
                              QString::number(r.source()),
                              r.URL(),
                              r.BidType(),
                              r.PreserveBidValue(),
                              r.Competitorkiller(),
                              r.NewBid(),
                              r.AutoBidDate(),
                              r.CompetitorAdvanced()};
    bool first = true;
    for (const QString &f : fields) {
        if (!first)
            out += kSep;
        first = false;
        appendField(out, f);
    }
    return out;
}

LineResult readSettingsLine(QStringView line, const QString &defaultMaxBid, const QString &defaultMinBid,
                            const QString &defaultURL, clsKeyword &r, QString *error)
{
    auto bad = [error](const QString &why) {
        if (error)
            *error = why;
        return LineResult::Bad;
    };
    if (line.isEmpty())
        return LineResult::Skipped;
    QList<QStringView> f = splitFields(line);
    if (f.at(0).isEmpty())
        return LineResult::Skipped;
    qsizetype n = f.size();
    if (n < 10)
        return bad(QStringLiteral("a line of %1 fields is no layout of the file").arg(n));

    // A URL holding ";" splits into extra fields: when the source field still stands at 12, the
    // fields between it and the last six are the URL.
    QString joinedURL;
    bool urlJoined = false;
    qint64 ignored = 0;
    if (n > 19 &&
        wholeNumber(f.at(11), std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), &ignored)) {
        const qsizetype urlEnd = n - 6; // index of the first of the last six
        joinedURL = line.mid(f.at(12).data() - line.data(),
                             (f.at(urlEnd - 1).data() + f.at(urlEnd - 1).size()) - f.at(12).data())
                        .toString();
        urlJoined = true;
        QList<QStringView> regular = f.mid(0, 12);
        regular.append(QStringView()); // stands for the URL
        regular.append(f.mid(urlEnd));
        f = regular;
        n = 19;
    }

    r.setKeyword(f.at(0).toString());
    const QString maxBid = f.at(1).toString();
    r.setMaxBid(isLimit(maxBid) ? maxBid : defaultMaxBid);
    const QString minBid = f.at(2).toString();
    r.setMinBid(isLimit(minBid) ? minBid : defaultMinBid);
    r.setAutoBid(f.at(3).isEmpty() ? QStringLiteral("True") : f.at(3).toString());
    r.setStartTime(f.at(4).toString());
    r.setEndTime(f.at(5).toString());
    r.setFirstUpdateTime(f.at(6).toString());
    r.setUpdateNumber(f.at(7).isEmpty() ? QStringLiteral("0") : f.at(7).toString());
    r.setBidTo(f.at(8).toString());
    r.setRange(f.at(9).toString());
    if (n >= 11) {
        qint64 show = 0;
        if (!f.at(10).isEmpty() &&
            wholeNumber(f.at(10), std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max(), &show))
            r.setShow(qint16(show));
    }
    if (n == 12)
        return bad(QStringLiteral("Subscript out of range: a line of 12 fields has no URL"));
    if (n >= 13 && n <= 19) {
        qint64 source = 0;
        if (!wholeNumber(f.at(11), std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), &source))
            return bad(QStringLiteral("Type mismatch: the source field is not a number"));
        r.setSource(qint32(source));
        const QString url = urlJoined ? joinedURL : f.at(12).toString();
        r.setURL(url.isEmpty() ? defaultURL : url);
    }
    if (n >= 14 && n <= 17)
        return bad(
            QStringLiteral("Subscript out of range: a line of %1 fields ends inside the strategy fields").arg(n));
    if (n >= 18 && n <= 19) {
        r.setBidType(f.at(13).toString());
        r.setPreserveBidValue(f.at(14).toString());
        r.setCompetitorkiller(f.at(15).toString());
        r.setNewBid(f.at(16).toString());
        r.setAutoBidDate(f.at(17).toString());
    }
    if (n >= 19)
        r.setCompetitorAdvanced(f.at(18).toString());
    return LineResult::Taken;
}

QString lookupLine(const clsKeyword &r)
{
    QString out;
    out.reserve(80);
    const QString fields[] = {r.Keyword(),  r.Count(),     r.CurBid(),   r.NextBid(), r.FirstBid(), r.SecondBid(),
                              r.ThirdBid(), r.FourthBid(), r.FifthBid(), r.CurPos(),  r.Status()};
    bool first = true;
    for (const QString &f : fields) {
        if (!first)
            out += kSep;
        first = false;
        appendField(out, f);
    }
    return out;
}

PositionBids partialMergeBids(const QString &engine)
{
    if (engine.contains(QStringLiteral("Espotting"), Qt::CaseInsensitive) ||
        engine.contains(QStringLiteral("Overture"), Qt::CaseInsensitive))
        return PositionBids::All;
    // The FindWhat and Kanoodle connectors read every position bid themselves.
    if (QString(engines::FindWhat + engines::Kanoodle).contains(engine, Qt::CaseInsensitive))
        return PositionBids::None;
    return PositionBids::SecondToFifth;
}

bool mergeLookupFields(const QList<QStringView> &f, bool restoreAll, PositionBids partialBids, clsKeyword &r)
{
    const bool current = f.size() == 11;
    if (!current && f.size() != 9)
        return false;
    r.setNextBid(f.at(3).toString());
    r.setStatus((current ? f.at(10) : f.at(8)).toString());
    const PositionBids bids = restoreAll ? PositionBids::All : partialBids;
    if (restoreAll) {
        r.setCurBid(f.at(2).toString());
        if (r.NewBid().isEmpty())
            r.setNewBid(r.CurBid());
        r.setCurPos((current ? f.at(9) : f.at(7)).toString());
    }
    if (bids == PositionBids::All)
        r.setFirstBid(f.at(4).toString());
    if (bids == PositionBids::All || bids == PositionBids::SecondToFifth) {
        r.setSecondBid(f.at(5).toString());
        r.setThirdBid(f.at(6).toString());
        if (current) {
            r.setFourthBid(f.at(7).toString());
            r.setFifthBid(f.at(8).toString());
        }
    }
    return true;
}

QString reportCell(const QString &value, int width)
{
    if (value.size() > width)
        return value + QStringLiteral("  ");
    return value.leftJustified(width, QLatin1Char(' '));
}

} // namespace keywordfiles
