#pragma once

#include "KeywordCollection.h"
#include "SaveFailureLog.h"
#include "clsKeyword.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

// The keywords of one account on one engine, with the account's two keyword files:
// KeywordsSetting.dat (the strategies) and Keywords.dat (the last looked-up market values),
// both in Accounts/<engine>/<account>/ of the program folder. Status texts go to the main
// window's "Description" panel.
class clsKeywords final
{
public:
    clsKeywords();
    Q_DISABLE_COPY_MOVE(clsKeywords)

    QString Engine() const { return m_sEngine; }
    void setEngine(const QString &engine) { m_sEngine = engine; }
    QString AccountName() const { return m_sAccountName; }
    void setAccountName(const QString &accountName) { m_sAccountName = accountName; }

    // The collection itself, shared, not a copy.
    KeywordCollectionPtr Keywords() const { return m_colKeywords; }
    qint32 Count() const { return qint32(m_colKeywords->count()); }

    // Adds the record at the end under its Keyword. A key already present (in any letter case)
    // adds nothing and reports nothing. A keyword the keyword files cannot store is refused with a
    // log line (see refusesKeyword). True when the record was taken.
    bool AddKeyword(const KeywordPtr &record);
    // True, with AddKeyword's log line, for a keyword the keyword files cannot store: ";", CR or LF
    // in it, another control character (below U+0020, and U+007F), or a character Windows-1252 has
    // no byte for. Every path that takes a keyword into a collection refuses it alike.
    static bool refusesKeyword(const QString &keyword);

    // Fills empty limits, URL, AutoBid and NewBid of the records from the defaults and writes
    // the settings file whole. False on failure (logged as `log` says, status text shown, old file
    // kept), with why in `reason`.
    bool SaveKeywordsSetting(float defaultMaxBid, float defaultMinBid, const QString &defaultURL,
                             QString *reason = nullptr, SaveFailureLog log = SaveFailureLog::Always);
    // Writes the lookup file whole. False on failure (logged as `log` says, old file kept), with why
    // in `reason`.
    bool SaveKeywords(QString *reason = nullptr, SaveFailureLog log = SaveFailureLog::Always);
    // Sets one look-up field by name ("Count", "CurBid", "NextBid", "1" to "5", "CurPos",
    // "Status", any case). False when the keyword is not in the collection.
    bool UpdateObject(const QString &keyword, const QString &fieldName, const QString &value);
    // The fixed-width keyword table of the report mail; "" for an empty collection.
    QString EmailMsg() const;
    // Reads the settings file into new records. A line that cannot be read is logged and kept as it
    // stands, to be written back in its place by the next save, unless a record has its keyword
    // by then (or had it when the file was read): a key is never stored twice.
    void LoadKeywordsetting(float defaultMaxBid, float defaultMinBid, const QString &defaultURL);
    // Merges the lookup file into the records held: everything with restoreAll, otherwise only
    // the values the engine's get-bids does not supply.
    void FillKeywordsLookupValue(bool restoreAll);
    // Empties the five position bids of the keyword's record.
    void CleanBids(const QString &keyword);

    // A read of the engine did not list these records: they leave the collection, but their
    // settings stay, each as a kept line of the settings file in its record's place, until the
    // keyword comes back or the file is read again. They stand aside in the collection
    // (KeywordCollection::setAside), where a read of a listing finds them by their keys: a row of
    // their spelling takes its record back whole. Call before removing them.
    void keepUnlisted(const QList<KeywordPtr> &records);
    // Gives a record that joins the collection under a key that one set aside has (in any case) the
    // settings kept for it, and forgets them so that the line is written once: a keyword the user
    // adds again, or one an engine that reads no listing names again. `fromEngine`: the engine's
    // read listed it and supplied its URL (and, for Overture, its bid type), which then stand.
    bool takeKeptSettings(clsKeyword &record, bool fromEngine);
    // How many keywords' settings are kept for keywords the engine does not list.
    qsizetype keptUnlistedCount() const { return m_colKeywords->asideRecords().size(); }
    // Delete Account: the kept lines go with the account. They are the settings file's lines
    // whose keyword the lookup file (written from the collection at the same save points) does not
    // hold. Nothing changes without a lookup file. False when the settings file could not be
    // rewritten.
    static bool dropKeptLines(const QString &engine, const QString &accountName);

    // Accounts/<engine>/<account>/ in the program folder, ending in "/"; "" when the engine or
    // account name is refused as a file name.
    QString accountFolder() const;
    QString settingsFilePath() const;
    QString lookupFilePath() const;

private:
    // A line of the settings file that could not be read into a record.
    struct KeptLine
    {
        QByteArray bytes;        // as read, without its line end
        QString keyword;         // its first field
        qsizetype number = 0;    // its line number in the file as last read or written
        qsizetype after = 0;     // how many lines of m_lineOrder stand before it
        bool superseded = false; // a record had its keyword when the file was read
        KeywordPtr record;       // set for the record of a keyword the engine no longer lists
    };
    // `after`: how many records of the file stand before the line.
    void keepLine(QStringView line, qsizetype number, qsizetype after);

    // Lines of the settings file that could not be read, in file order, and the records of the
    // file in file order, so each kept line goes back in its place. Both empty when no line is kept.
    QList<KeptLine> m_keptLines;
    QList<KeywordPtr> m_lineOrder;
    // The reason of each file's last failed save, "" once a save of it worked: a failure that only
    // repeats it is news to nobody (SaveFailureLog::WhenNew).
    QString m_sSettingsFailure;
    QString m_sLookupFailure;
    // Set when an existing settings file could not be read: saving over it would lose it.
    bool m_bSettingsUnreadable = false;
    QString m_sEngine;
    QString m_sAccountName;
    KeywordCollectionPtr m_colKeywords;
};
