#include "clsKeywords.h"

#include "DataText.h"
#include "KeywordFiles.h"
#include "clsFileController.h"
#include "modCommon.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Cp1252.h"
#include "platform/SafeFileComponent.h"
#include "platform/TextFile.h"
#include "platform/UiSeams.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace {
using datatext::kCrLf;
const QString kDescription = QStringLiteral("Description");

void setStatus(const QString &text)
{
    UiServices::current().mainWindow->setPanelText(kDescription, text);
}

// Writes a failed save's line unless `log` asks only for news and it repeats the last failure of
// the same file; `last` keeps the reason for the next one.
void logSaveFailure(const QString &line, const QString &reason, SaveFailureLog log, QString &last)
{
    if (saveFailureIsNews(log, reason, last))
        WriteLog(line + reason);
}

// Makes Accounts/<engine>/<account>/ level by level. False with a description when a name is
// refused as a file name or a level cannot be made.
bool makeAccountFolder(const QString &folder, QString *error)
{
    if (folder.isEmpty()) {
        *error = QStringLiteral("Bad file name or number: the engine or account name cannot be a folder name");
        return false;
    }
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("Path/File access error: cannot make the account folder");
        return false;
    }
    return true;
}

} // namespace

clsKeywords::clsKeywords() : m_colKeywords(KeywordCollectionPtr::create()) {}

QString clsKeywords::accountFolder() const
{
    if (!safeFileComponent(m_sEngine) || !safeFileComponent(m_sAccountName))
        return {};
    return AppPaths::current().programFolder() + QStringLiteral("Accounts/") + m_sEngine + QLatin1Char('/') +
           m_sAccountName + QLatin1Char('/');
}

QString clsKeywords::settingsFilePath() const
{
    const QString folder = accountFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("KeywordsSetting.dat");
}

QString clsKeywords::lookupFilePath() const
{
    const QString folder = accountFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("Keywords.dat");
}

bool clsKeywords::refusesKeyword(const QString &keyword)
{
    // One pass over the text for the three refusals; the log line names the first found.
    enum Refusal
    {
        None,
        LineBreak,
        Control,
        OutsideCodePage
    } refusal = None;
    for (const QChar c : keyword) {
        const char16_t u = c.unicode();
        if (u == ';' || u == '\r' || u == '\n') {
            refusal = LineBreak;
            break;
        }
        if (u < 0x20 || u == 0x7F) {
            if (refusal == None || refusal == OutsideCodePage)
                refusal = Control;
            continue;
        }
        // The files are in Windows-1252: a character it has no byte for would come back as "?",
        // making another keyword of it, or one keyword of two.
        if (u >= 0x80 && refusal == None && cp1252::toByte(c) == '?')
            refusal = OutsideCodePage;
    }
    const auto shown = [&keyword] {
        QString text = keyword;
        for (QChar &c : text) {
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                c = QLatin1Char(' ');
        }
        return text;
    };
    switch (refusal) {
    case None:
        return false;
    case LineBreak:
        WriteLog(QStringLiteral("clsKeywords_AddKeyword error: a keyword holding \";\" or a line break cannot be "
                                "stored: ") +
                 shown());
        break;
    case Control:
        WriteLog(QStringLiteral("clsKeywords_AddKeyword error: a keyword holding a control character cannot be "
                                "stored: ") +
                 shown());
        break;
    case OutsideCodePage:
        WriteLog(QStringLiteral("clsKeywords_AddKeyword error: a keyword holding a character outside the "
                                "Windows-1252 code page cannot be stored: ") +
                 keyword);
        break;
    }
    return true;
}

bool clsKeywords::AddKeyword(const KeywordPtr &record)
{
    if (!record || refusesKeyword(record->Keyword()))
        return false;
    if (!m_colKeywords->add(record))
        return false;
    takeKeptSettings(*record, false);
    return true;
}

void clsKeywords::keepUnlisted(const QList<KeywordPtr> &records)
{
    if (records.isEmpty())
        return;
    // Without kept lines the file was last written, or read, in the collection's order.
    if (m_keptLines.isEmpty())
        m_lineOrder = m_colKeywords->records();
    QHash<const clsKeyword *, qsizetype> position;
    position.reserve(m_lineOrder.size());
    for (qsizetype i = 0; i < m_lineOrder.size(); ++i)
        position.insert(m_lineOrder.at(i).get(), i);
    m_keptLines.reserve(m_keptLines.size() + records.size());
    for (const KeywordPtr &record : records) {
        if (!record)
            continue;
        KeptLine kept;
        kept.keyword = record->Keyword();
        kept.record = record;
        const auto at = position.constFind(record.get());
        // Right after its own place, so the save anchors it to the held record before it.
        kept.after = at == position.constEnd() ? m_lineOrder.size() : *at + 1;
        m_keptLines.append(kept);
        m_colKeywords->setAside(record);
    }
    std::stable_sort(m_keptLines.begin(), m_keptLines.end(),
                     [](const KeptLine &a, const KeptLine &b) { return a.after < b.after; });
}

bool clsKeywords::dropKeptLines(const QString &engine, const QString &accountName)
{
    clsKeywords k;
    k.setEngine(engine);
    k.setAccountName(accountName);
    const QString settingsPath = k.settingsFilePath();
    const QString lookupPath = k.lookupFilePath();
    if (settingsPath.isEmpty() || !QFileInfo(settingsPath).isFile() || !QFileInfo(lookupPath).isFile())
        return true;
    const TextReadResult lookup = readTextFile(lookupPath);
    const TextReadResult settings = readTextFile(settingsPath);
    if (!lookup.ok || !settings.ok)
        return false;
    QSet<QString> held;
    forEachLine(lookup.text, [&held](QStringView line, qsizetype) {
        const qsizetype separator = line.indexOf(QLatin1Char(';'));
        if (separator > 0)
            held.insert(line.first(separator).toString().toCaseFolded());
    });
    QString kept;
    qsizetype dropped = 0;
    forEachLine(settings.text, [&](QStringView line, qsizetype) {
        const qsizetype separator = line.indexOf(QLatin1Char(';'));
        const QString keyword = (separator < 0 ? line : line.first(separator)).toString();
        if (line.isEmpty() || held.contains(keyword.toCaseFolded())) {
            kept += line;
            kept += kCrLf;
        } else {
            ++dropped;
        }
    });
    if (dropped == 0)
        return true;
    QString error;
    if (!writeBytesAtomic(settingsPath, cp1252::encode(kept), &error)) {
        WriteLog(QStringLiteral("clsKeywords_dropKeptLines: ") + error);
        return false;
    }
    WriteLog(QStringLiteral("clsKeywords_dropKeptLines: ") + QString::number(dropped) +
             QStringLiteral(" kept lines of the keyword settings file of ") + engine + QStringLiteral(" - ") +
             accountName + QStringLiteral(" go with the account"));
    return true;
}

bool clsKeywords::takeKeptSettings(clsKeyword &record, bool fromEngine)
{
    if (m_colKeywords->asideRecords().isEmpty())
        return false;
    const KeywordPtr kept = m_colKeywords->takeAside(record.Keyword());
    if (!kept)
        return false;
    const clsKeyword &k = *kept;
    record.setMaxBid(k.MaxBid());
    record.setMinBid(k.MinBid());
    record.setAutoBid(k.AutoBid());
    record.setStartTime(k.StartTime());
    record.setEndTime(k.EndTime());
    record.setFirstUpdateTime(k.FirstUpdateTime());
    record.setUpdateNumber(k.UpdateNumber());
    record.setBidTo(k.BidTo());
    record.setRange(k.Range());
    record.setShow(k.Show());
    record.setPreserveBidValue(k.PreserveBidValue());
    record.setCompetitorkiller(k.Competitorkiller());
    record.setAutoBidDate(k.AutoBidDate());
    record.setCompetitorAdvanced(k.CompetitorAdvanced());
    if (!fromEngine || record.URL().isEmpty())
        record.setURL(k.URL());
    // Overture's read supplies the bid type with the listing.
    if (!fromEngine || !m_sEngine.contains(QStringLiteral("Overture"), Qt::CaseInsensitive))
        record.setBidType(k.BidType());
    return true;
}

bool clsKeywords::SaveKeywordsSetting(float defaultMaxBid, float defaultMinBid, const QString &defaultURL,
                                      QString *reason, SaveFailureLog log)
{
    BusyScope busy;
    setStatus(QStringLiteral("Please wait while saving keyword settings ..."));
    auto fail = [this, reason, log](const QString &description) {
        if (reason)
            *reason = description;
        logSaveFailure(QStringLiteral("clsKeywords_SaveKeywordsSetting: "), description, log, m_sSettingsFailure);
        setStatus(QStringLiteral("Error occur while saving keyword settings"));
        return false;
    };

    const QString folder = accountFolder();
    QString error;
    if (!makeAccountFolder(folder, &error))
        return fail(error);
    const QString path = settingsFilePath();
    // Writing over a file that could not be read would lose every keyword it holds.
    if (m_bSettingsUnreadable && QFileInfo::exists(path))
        return fail(QStringLiteral("the existing keyword settings file could not be read and is kept"));

    // Each kept line follows the nearest record before it in the file that the collection still
    // holds; the lines before every such record lead the file.
    QHash<const clsKeyword *, QList<qsizetype>> keptAfter;
    QList<qsizetype> keptFirst;
    if (!m_keptLines.isEmpty()) {
        QSet<const clsKeyword *> held;
        held.reserve(m_colKeywords->count());
        for (const auto &entry : *m_colKeywords)
            held.insert(entry.record.get());
        const clsKeyword *anchor = nullptr;
        qsizetype k = 0;
        for (qsizetype i = 0; i <= m_lineOrder.size(); ++i) {
            for (; k < m_keptLines.size() && m_keptLines.at(k).after <= i; ++k)
                (anchor ? keptAfter[anchor] : keptFirst).append(k);
            if (i < m_lineOrder.size() && held.contains(m_lineOrder.at(i).get()))
                anchor = m_lineOrder.at(i).get();
        }
    }

    const QString hi = datatext::floatText(defaultMaxBid);
    const QString lo = datatext::floatText(defaultMinBid);
    QList<KeptLine> stillKept;
    QList<KeywordPtr> order;
    QList<qsizetype> dropped;
    qsizetype lineNumber = 0;
    QByteArray bytes;
    bytes.reserve(m_colKeywords->count() * 128);
    auto writeKept = [&](const QList<qsizetype> &indexes) {
        for (qsizetype i : indexes) {
            KeptLine kept = m_keptLines.at(i);
            if (kept.record) {
                // The settings of a keyword the engine no longer lists, until it comes back.
                if (m_colKeywords->asideItem(kept.keyword) != kept.record || m_colKeywords->contains(kept.keyword))
                    continue;
                keywordfiles::fillSettingsGaps(*kept.record, hi, lo, defaultURL);
                keywordfiles::appendSettingsLine(bytes, *kept.record);
                kept.number = ++lineNumber;
                kept.after = order.size();
                stillKept.append(kept);
                continue;
            }
            // A key is never written twice, and a keyword deleted after the file was read must
            // not come back with its unreadable line.
            if (kept.superseded || m_colKeywords->contains(kept.keyword)) {
                dropped.append(kept.number);
                continue;
            }
            bytes += kept.bytes;
            bytes += "\r\n";
            kept.number = ++lineNumber;
            kept.after = order.size();
            stillKept.append(kept);
        }
    };

    writeKept(keptFirst);
    for (const auto &entry : *m_colKeywords) {
        clsKeyword &r = *entry.record;
        keywordfiles::fillSettingsGaps(r, hi, lo, defaultURL);
        keywordfiles::appendSettingsLine(bytes, r);
        ++lineNumber;
        if (m_keptLines.isEmpty())
            continue;
        order.append(entry.record);
        const auto kept = keptAfter.constFind(&r);
        if (kept != keptAfter.constEnd())
            writeKept(*kept);
    }
    if (!writeBytesAtomic(path, bytes, &error))
        return fail(error);
    for (qsizetype number : std::as_const(dropped))
        WriteLog(QStringLiteral("clsKeywords_SaveKeywordsSetting: line ") + QString::number(number) +
                 QStringLiteral(" of the keyword settings file is dropped: a record holds its keyword"));
    m_keptLines = stillKept;
    m_lineOrder = stillKept.isEmpty() ? QList<KeywordPtr>() : order;
    m_colKeywords->clearAside();
    for (const KeptLine &kept : std::as_const(stillKept)) {
        if (kept.record)
            m_colKeywords->setAside(kept.record);
    }
    m_bSettingsUnreadable = false;
    m_sSettingsFailure.clear();
    setStatus(QString());
    return true;
}

void clsKeywords::LoadKeywordsetting(float defaultMaxBid, float defaultMinBid, const QString &defaultURL)
{
    BusyScope busy;
    setStatus(QStringLiteral("Please wait while loading keyword settings ..."));
    auto logError = [](const QString &description) {
        WriteLog(QStringLiteral("clsKeywords_loadKeywordsetting error : ") + description);
    };

    const QString folder = accountFolder();
    QString error;
    if (!makeAccountFolder(folder, &error)) {
        logError(error);
        setStatus(QStringLiteral("Error occur while loading keyword settings"));
        return;
    }
    // The kept lines are those of the file as last read; unlisted keywords' lines are records again.
    m_keptLines.clear();
    m_lineOrder.clear();
    m_colKeywords->clearAside();
    const QString path = settingsFilePath();
    if (!QFileInfo::exists(path)) {
        setStatus(QString());
        return;
    }
    bool readFailed = false;
    const QString text = clsFileController().openTextFile(path, &readFailed);
    if (readFailed) {
        m_bSettingsUnreadable = true;
        logError(QStringLiteral("the keyword settings file could not be read"));
        setStatus(QStringLiteral("Error occur while loading keyword settings"));
        return;
    }

    const QString hi = datatext::floatText(defaultMaxBid);
    const QString lo = datatext::floatText(defaultMinBid);
    bool anyBad = false;
    keywordfiles::FieldCache cache;
    KeywordCollection &collection = *m_colKeywords;
    const qsizetype firstRecord = collection.count();
    qsizetype taken = 0;
    // A settings line is seldom shorter than 40 characters; a rough size spares the rehashing.
    collection.reserve(collection.count() + text.size() / 40 + 1);
    forEachLine(text, [&](QStringView line, qsizetype number) {
        auto record = KeywordPtr::create();
        QString why;
        switch (keywordfiles::readSettingsLine(line, hi, lo, defaultURL, *record, &why, &cache)) {
        case keywordfiles::LineResult::Skipped:
            return;
        case keywordfiles::LineResult::Bad:
            break;
        case keywordfiles::LineResult::Taken:
            if (collection.add(record)) {
                ++taken;
                return;
            }
            why = QStringLiteral("This key is already associated with an element of this collection");
            break;
        }
        anyBad = true;
        keepLine(line, number, taken);
        logError(why + QStringLiteral("; the line is kept as it stands (line ") + QString::number(number) +
                 QLatin1Char(')'));
    });
    // The records in file order, for the kept lines' places; only when there are kept lines.
    if (!m_keptLines.isEmpty()) {
        m_lineOrder.reserve(taken);
        for (qsizetype i = firstRecord; i < collection.count(); ++i)
            m_lineOrder.append(collection.at(i));
    }
    for (KeptLine &kept : m_keptLines)
        kept.superseded = collection.contains(kept.keyword);
    setStatus(anyBad ? QStringLiteral("Error occur while loading keyword settings") : QString());
}

void clsKeywords::keepLine(QStringView line, qsizetype number, qsizetype after)
{
    const qsizetype separator = line.indexOf(QLatin1Char(';'));
    KeptLine kept;
    kept.bytes = cp1252::encode(line);
    kept.keyword = (separator < 0 ? line : line.first(separator)).toString();
    kept.number = number;
    kept.after = after;
    m_keptLines.append(kept);
}

bool clsKeywords::SaveKeywords(QString *reason, SaveFailureLog log)
{
    BusyScope busy;
    auto fail = [this, reason, log](const QString &description) {
        if (reason)
            *reason = description;
        logSaveFailure(QStringLiteral("clsKeywords_SaveKeywords: "), description, log, m_sLookupFailure);
        return false;
    };
    const QString accounts = AppPaths::current().programFolder() + QStringLiteral("Accounts/");
    if (!QDir().mkpath(accounts))
        return fail(QStringLiteral("Path/File access error: cannot make the Accounts folder"));
    // Nothing is written for a collection that names no account; the levels it names are made.
    if (m_sEngine.isEmpty())
        return true;
    QString error;
    if (!makeAccountFolder(safeFileComponent(m_sEngine) ? accounts + m_sEngine : QString(), &error))
        return fail(error);
    if (m_sAccountName.isEmpty())
        return true;
    if (!makeAccountFolder(accountFolder(), &error))
        return fail(error);

    QByteArray bytes;
    bytes.reserve(m_colKeywords->count() * 96);
    for (const auto &entry : *m_colKeywords)
        keywordfiles::appendLookupLine(bytes, *entry.record);
    if (!writeBytesAtomic(lookupFilePath(), bytes, &error))
        return fail(error);
    m_sLookupFailure.clear();
    return true;
}

void clsKeywords::FillKeywordsLookupValue(bool restoreAll)
{
    WriteLog(QStringLiteral("FillKeywordsValueFromLookup: Number of keywords=") +
             QString::number(m_colKeywords->count()));
    if (m_colKeywords->isEmpty())
        return;

    const QString path = lookupFilePath();
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        bool readFailed = false;
        const QString text = clsFileController().openTextFile(path, &readFailed);
        BusyScope busy;
        setStatus(QStringLiteral("Please wait while loading keywords ..."));
        if (readFailed) {
            WriteLog(QStringLiteral("clsKeywords_FillKeywordsValueFromLookup error: the keyword lookup file could not "
                                    "be read"));
            setStatus(QStringLiteral("Error occur while loading keywords"));
            return;
        }
        const keywordfiles::PositionBids partial = keywordfiles::partialMergeBids(m_sEngine);
        keywordfiles::FieldCache cache;
        keywordfiles::Fields fields;
        forEachLine(text, [&](QStringView line, qsizetype) {
            if (line.isEmpty())
                return;
            keywordfiles::splitFields(line, fields);
            if ((fields.size() != 11 && fields.size() != 9) || fields.at(0).isEmpty())
                return;
            const KeywordPtr record = m_colKeywords->item(fields.at(0).toString());
            if (record)
                keywordfiles::mergeLookupFields(fields, restoreAll, partial, *record, &cache);
        });
    }
    UiServices::current().busy->setBusy(false);
    setStatus(QString());
    WriteLog(QStringLiteral("FillKeywordsValueFromLookup completed"));
}

bool clsKeywords::UpdateObject(const QString &keyword, const QString &fieldName, const QString &value)
{
    const KeywordPtr record = m_colKeywords->item(keyword);
    if (!record)
        return false;
    clsKeyword &r = *record;
    auto is = [&fieldName](QLatin1StringView name) { return fieldName.compare(name, Qt::CaseInsensitive) == 0; };
    if (is(QLatin1StringView("Count")))
        r.setCount(value);
    else if (is(QLatin1StringView("CurBid")))
        r.setCurBid(value);
    else if (is(QLatin1StringView("NextBid")))
        r.setNextBid(value);
    else if (is(QLatin1StringView("1")))
        r.setFirstBid(value);
    else if (is(QLatin1StringView("2")))
        r.setSecondBid(value);
    else if (is(QLatin1StringView("3")))
        r.setThirdBid(value);
    else if (is(QLatin1StringView("4")))
        r.setFourthBid(value);
    else if (is(QLatin1StringView("5")))
        r.setFifthBid(value);
    else if (is(QLatin1StringView("CurPos")))
        r.setCurPos(value);
    else if (is(QLatin1StringView("Status")))
        r.setStatus(value);
    return true;
}

void clsKeywords::CleanBids(const QString &keyword)
{
    const KeywordPtr record = m_colKeywords->item(keyword);
    if (!record)
        return;
    record->setFirstBid(QString());
    record->setSecondBid(QString());
    record->setThirdBid(QString());
    record->setFourthBid(QString());
    record->setFifthBid(QString());
}

QString clsKeywords::EmailMsg() const
{
    using keywordfiles::reportCell;
    if (m_colKeywords->isEmpty())
        return {};
    QString out;
    out += QStringLiteral("Time:  ") + datatext::dateTimeText(Clock::current().now()) + kCrLf;
    out += QStringLiteral("Account Name:  ") + m_sAccountName + kCrLf;
    out += QStringLiteral("Engine Name:  ") + m_sEngine + kCrLf;
    out += kCrLf;
    // The caption cells are as wide as the row cells, except URL: 27 against 30.
    out += reportCell(QStringLiteral("#"), 5) + reportCell(QStringLiteral("Keywords"), 30) +
           reportCell(QStringLiteral("Cur_Bid"), 15) + reportCell(QStringLiteral("Next_Bid"), 9) +
           reportCell(QStringLiteral("1st_Bid"), 9) + reportCell(QStringLiteral("2nd_Bid"), 9) +
           reportCell(QStringLiteral("3rd_Bid"), 9) + reportCell(QStringLiteral("CurPos"), 10) +
           reportCell(QStringLiteral("Status"), 12) + reportCell(QStringLiteral("URL"), 27) + kCrLf;
    out += QString(118, QLatin1Char('=')) + kCrLf;
    int row = 0;
    for (const auto &entry : *m_colKeywords) {
        const clsKeyword &r = *entry.record;
        if (r.CurBid().isEmpty())
            continue;
        ++row;
        out += reportCell(QString::number(row), 5);
        out += reportCell(r.Keyword(), 30);
        out += reportCell(r.CurBid(), 15);
        out += reportCell(r.NextBid(), 9);
        out += reportCell(r.FirstBid(), 9);
        out += reportCell(r.SecondBid(), 9);
        out += reportCell(r.ThirdBid(), 9);
        out += reportCell(r.CurPos(), 10);
        out += reportCell(r.Status(), 12);
        out += r.URL().isEmpty() ? reportCell(QStringLiteral("-"), 30) : reportCell(r.URL(), 30);
        out += kCrLf;
    }
    out += QString(130, QLatin1Char('=')) + kCrLf;
    out += kCrLf;
    return out;
}
