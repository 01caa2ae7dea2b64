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
const QString kCrLf = QStringLiteral("\r\n");
const QString kDescription = QStringLiteral("Description");

void setStatus(const QString &text)
{
    UiServices::current().mainWindow->setPanelText(kDescription, text);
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
    if (keyword.contains(QLatin1Char(';')) || keyword.contains(QLatin1Char('\r')) ||
        keyword.contains(QLatin1Char('\n'))) {
        WriteLog(
            QStringLiteral("clsKeywords_AddKeyword error: a keyword holding \";\" or a line break cannot be "
                           "stored: ") +
            QString(keyword).replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        return true;
    }
    // The files are in Windows-1252: a character it has no byte for would come back as "?",
    // making another keyword of it, or one keyword of two.
    const bool lost = std::any_of(keyword.cbegin(), keyword.cend(),
                                  [](QChar c) { return c != QLatin1Char('?') && cp1252::toByte(c) == '?'; });
    if (lost)
        WriteLog(QStringLiteral("clsKeywords_AddKeyword error: a keyword holding a character outside the "
                                "Windows-1252 code page cannot be stored: ") +
                 keyword);
    return lost;
}

bool clsKeywords::AddKeyword(const KeywordPtr &record)
{
    if (!record || refusesKeyword(record->Keyword()))
        return false;
    return m_colKeywords->add(record);
}

bool clsKeywords::SaveKeywordsSetting(float defaultMaxBid, float defaultMinBid, const QString &defaultURL)
{
    BusyScope busy;
    setStatus(QStringLiteral("Please wait while saving keyword settings ..."));
    auto fail = [](const QString &description) {
        WriteLog(QStringLiteral("clsKeywords_SaveKeywordsSetting: ") + description);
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

    QList<KeptLine> stillKept;
    QList<KeywordPtr> order;
    QList<qsizetype> dropped;
    qsizetype lineNumber = 0;
    QByteArray bytes;
    bytes.reserve(m_colKeywords->count() * 128);
    auto writeKept = [&](const QList<qsizetype> &indexes) {
        for (qsizetype i : indexes) {
            KeptLine kept = m_keptLines.at(i);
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

    const QString hi = datatext::floatText(defaultMaxBid);
    const QString lo = datatext::floatText(defaultMinBid);
    writeKept(keptFirst);
    for (const auto &entry : *m_colKeywords) {
        clsKeyword &r = *entry.record;
        keywordfiles::fillSettingsGaps(r, hi, lo, defaultURL);
        keywordfiles::appendSettingsLine(bytes, r);
        ++lineNumber;
        if (keptAfter.isEmpty())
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
    m_bSettingsUnreadable = false;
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
    // The kept lines are those of the file as last read.
    m_keptLines.clear();
    m_lineOrder.clear();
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
                m_lineOrder.append(record);
                return;
            }
            why = QStringLiteral("This key is already associated with an element of this collection");
            break;
        }
        anyBad = true;
        keepLine(line, number);
        logError(why + QStringLiteral("; the line is kept as it stands (line ") + QString::number(number) +
                 QLatin1Char(')'));
    });
    if (m_keptLines.isEmpty())
        m_lineOrder.clear();
    for (KeptLine &kept : m_keptLines)
        kept.superseded = collection.contains(kept.keyword);
    setStatus(anyBad ? QStringLiteral("Error occur while loading keyword settings") : QString());
}

void clsKeywords::keepLine(QStringView line, qsizetype number)
{
    const qsizetype separator = line.indexOf(QLatin1Char(';'));
    KeptLine kept;
    kept.bytes = cp1252::encode(line);
    kept.keyword = (separator < 0 ? line : line.first(separator)).toString();
    kept.number = number;
    kept.after = m_lineOrder.size();
    m_keptLines.append(kept);
}

bool clsKeywords::SaveKeywords()
{
    BusyScope busy;
    auto fail = [](const QString &description) {
        WriteLog(QStringLiteral("clsKeywords_SaveKeywords: ") + description);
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
