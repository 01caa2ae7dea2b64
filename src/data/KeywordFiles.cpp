#include "KeywordFiles.h"

#include "AmountText.h"
#include "DataText.h"
#include "EngineNames.h"
#include "modCommon.h"
#include "platform/Cp1252.h"

#include <cmath>
#include <limits>

namespace keywordfiles {

namespace {
const QChar kSep = QLatin1Char(';');

// A field is written unchanged, except that CR and LF become blanks, and so does ";" where the
// reader could not tell it from a separator (everywhere but the settings file's URL): it would
// shift every later field of the line. Encoded as cp1252::encode does, in the same pass as the
// line is built: the files of large accounts are megabytes.
void appendField(QByteArray &out, QStringView field, bool keepSemicolons)
{
    const qsizetype start = out.size();
    out.resize(start + field.size());
    char *p = out.data() + start;
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char16_t u = field[i].unicode();
        if (u == '\r' || u == '\n' || (u == ';' && !keepSemicolons))
            *p++ = ' ';
        else if (u < 0x80)
            *p++ = char(u);
        else if (QChar::isHighSurrogate(u) && i + 1 < field.size() && field[i + 1].isLowSurrogate()) {
            *p++ = '?'; // one character outside the code page
            ++i;
        } else
            *p++ = cp1252::toByte(QChar(u));
    }
    out.truncate(p - out.data());
}

// `semicolonColumn` is the one field whose ";" the reader joins back, or -1.
template <qsizetype N> void appendLine(QByteArray &out, const QString (&fields)[N], qsizetype semicolonColumn)
{
    for (qsizetype i = 0; i < N; ++i) {
        if (i > 0)
            out += ';';
        appendField(out, fields[i], i == semicolonColumn);
    }
    out += "\r\n";
}

constexpr qsizetype kSettingsURLColumn = 12;

// A whole number as the old files' readers took it: a number, rounded half to even.
bool wholeNumber(QStringView text, qint64 min, qint64 max, qint64 *value)
{
    bool plain = false;
    const qint64 whole = text.toLongLong(&plain);
    if (plain) {
        *value = whole;
        return whole >= min && whole <= max;
    }
    const QString t = text.toString();
    if (!datatext::isNumberText(t))
        return false;
    const double v = std::nearbyint(datatext::numberValue(t));
    if (v < double(min) || v > double(max))
        return false;
    *value = qint64(v);
    return true;
}

// A limit is kept when it is an amount as the optimiser, the grid and the update read it, the same
// on every desktop; anything else falls back to the account's default, with a log line when the
// file held a text (an empty limit is the usual gap of a new keyword).
QString limitOrDefault(QStringView field, const QString &text, const QString &defaultLimit, const QString &what,
                       QStringView keyword)
{
    if (amounttext::isAmount(field))
        return text;
    if (!field.trimmed().isEmpty())
        WriteLog(QStringLiteral("clsKeywords_loadKeywordsetting: the ") + what + QStringLiteral(" \"") + field +
                 QStringLiteral("\" of the keyword \"") + keyword + QStringLiteral("\" is no amount; ") + defaultLimit +
                 QStringLiteral(" is used"));
    return defaultLimit;
}
} // namespace

void splitFields(QStringView line, Fields &fields)
{
    fields.clear();
    qsizetype start = 0;
    while (true) {
        const qsizetype sep = line.indexOf(kSep, start);
        if (sep < 0) {
            fields.append(line.mid(start));
            return;
        }
        fields.append(line.mid(start, sep - start));
        start = sep + 1;
    }
}

QString FieldCache::take(int column, QStringView value)
{
    QString &last = m_last[column];
    if (last != value)
        last = value.toString();
    return last;
}

TextFit settingsFieldFit(QStringView text, bool urlField)
{
    // The writer turns these into blanks; the URL's ";" its reader joins back.
    return windows1252Fit(text, urlField ? QStringView(u"\r\n") : QStringView(u"\r\n;"));
}

bool isKeywordURL(const QString &text)
{
    return IsValidURL(text) && settingsFieldFit(text, true).whole();
}

void appendSettingsLine(QByteArray &out, const clsKeyword &r)
{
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
    appendLine(out, fields, kSettingsURLColumn);
}

void fillSettingsGaps(clsKeyword &r, const QString &defaultMaxBid, const QString &defaultMinBid,
                      const QString &defaultURL)
{
    if (r.MaxBid().isEmpty())
        r.setMaxBid(defaultMaxBid);
    if (r.MinBid().isEmpty())
        r.setMinBid(defaultMinBid);
    if (r.URL().isEmpty())
        r.setURL(defaultURL);
    if (r.AutoBid().isEmpty())
        r.setAutoBid(QStringLiteral("True"));
    if (r.NewBid().isEmpty())
        r.setNewBid(r.CurBid());
}

LineResult readSettingsLine(QStringView line, const QString &defaultMaxBid, const QString &defaultMinBid,
                            const QString &defaultURL, clsKeyword &r, QString *error, FieldCache *cache)
{
    auto bad = [error](const QString &why) {
        if (error)
            *error = why;
        return LineResult::Bad;
    };
    if (line.isEmpty())
        return LineResult::Skipped;
    Fields f;
    splitFields(line, f);
    if (f.at(0).isEmpty())
        return LineResult::Skipped;
    qsizetype n = f.size();
    if (n < 10)
        return bad(QStringLiteral("a line of %1 fields is no layout of the file").arg(n));
    // Refused on every path that takes a keyword in; the line stays in the file as it stands.
    for (const QChar c : f.at(0)) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return bad(QStringLiteral("a keyword holding a control character cannot be stored"));
    }

    FieldCache localCache;
    FieldCache &c = cache ? *cache : localCache;
    auto text = [&](qsizetype i) { return c.take(int(i), f.at(i)); };

    // A URL holding ";" splits into extra fields: when the source field still stands at 12, the
    // fields between it and the last six are the URL.
    QString joinedURL;
    bool urlJoined = false;
    qint64 ignored = 0;
    if (n > 19 &&
        wholeNumber(f.at(11), std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), &ignored)) {
        const qsizetype urlEnd = n - 6; // index of the first of the last six
        const QChar *urlStart = f.at(12).data();
        const QChar *urlStop = f.at(urlEnd - 1).data() + f.at(urlEnd - 1).size();
        joinedURL = QStringView(urlStart, urlStop).toString();
        urlJoined = true;
        Fields regular;
        regular.append(f.data(), 12);
        regular.append(QStringView()); // stands for the URL
        regular.append(f.data() + urlEnd, 6);
        f = regular;
        n = 19;
    }

    r.setKeyword(f.at(0).toString());
    r.setMaxBid(limitOrDefault(f.at(1), text(1), defaultMaxBid, QStringLiteral("upper limit"), f.at(0)));
    r.setMinBid(limitOrDefault(f.at(2), text(2), defaultMinBid, QStringLiteral("lower limit"), f.at(0)));
    r.setAutoBid(f.at(3).isEmpty() ? QStringLiteral("True") : text(3));
    r.setStartTime(text(4));
    r.setEndTime(text(5));
    r.setFirstUpdateTime(text(6));
    r.setUpdateNumber(f.at(7).isEmpty() ? QStringLiteral("0") : text(7));
    r.setBidTo(text(8));
    r.setRange(text(9));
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
        r.setBidType(text(13));
        r.setPreserveBidValue(text(14));
        r.setCompetitorkiller(text(15));
        r.setNewBid(text(16));
        r.setAutoBidDate(text(17));
    }
    if (n >= 19)
        r.setCompetitorAdvanced(text(18));
    return LineResult::Taken;
}

void appendLookupLine(QByteArray &out, const clsKeyword &r)
{
    const QString fields[] = {r.Keyword(),  r.Count(),     r.CurBid(),   r.NextBid(), r.FirstBid(), r.SecondBid(),
                              r.ThirdBid(), r.FourthBid(), r.FifthBid(), r.CurPos(),  r.Status()};
    appendLine(out, fields, -1);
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

bool mergeLookupFields(const Fields &f, bool restoreAll, PositionBids partialBids, clsKeyword &r, FieldCache *cache)
{
    const bool current = f.size() == 11;
    if (!current && f.size() != 9)
        return false;
    FieldCache localCache;
    FieldCache &c = cache ? *cache : localCache;
    auto text = [&](qsizetype i) { return c.take(int(i), f.at(i)); };
    r.setNextBid(text(3));
    r.setStatus(current ? text(10) : text(8));
    const PositionBids bids = restoreAll ? PositionBids::All : partialBids;
    if (restoreAll) {
        r.setCurBid(text(2));
        if (r.NewBid().isEmpty())
            r.setNewBid(r.CurBid());
        r.setCurPos(current ? text(9) : text(7));
    }
    if (bids == PositionBids::All)
        r.setFirstBid(text(4));
    if (bids == PositionBids::All || bids == PositionBids::SecondToFifth) {
        r.setSecondBid(text(5));
        r.setThirdBid(text(6));
        if (current) {
            r.setFourthBid(text(7));
            r.setFifthBid(text(8));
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
