#pragma once

#include "ListingRows.h"
#include "data/KeywordCollection.h"
#include "net/FieldCollection.h"
#include "net/pagereading/PageReading.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <memory>

class Clock;
class HttpControl;
class QTimer;
class clsAccount;
class clsConnect;
class ListingTally;
namespace connectortext {
struct BidCell;
}

// What a bid window drives in every engine connector: it sets the account, lends the account's
// keyword records for one action, names the action ("GetBids" or "Update") and calls Prepare.
// About a second later the action runs in blocking HTTP calls; it reports State and Progress
// and ends with exactly one completion event carrying a ConnectorErrorCode and its text.
//
// This class is the frame every engine shares: the delayed start, the dispatch with login
// reuse and the re-read before an update, cancellation, and GetPage/PostToServer with their
// single retry. An engine supplies its keys, texts, GetBids and UpdateBids.
class EngineConnector : public QObject
{
    Q_OBJECT
public:
    static constexpr int DefaultStartIntervalMs = 1000;
    static constexpr int DefaultRequestTimeOutMs = 120000;

    explicit EngineConnector(QObject *parent = nullptr);
    ~EngineConnector() override;
    Q_DISABLE_COPY_MOVE(EngineConnector)

    KeywordCollectionPtr KeywordsCollection() const { return m_keywords; }
    void setKeywordsCollection(const KeywordCollectionPtr &keywords) { m_keywords = keywords; }
    QSharedPointer<clsAccount> Account() const { return m_account; }
    // Also takes the account's engine as the section of the engine data file to read.
    void setAccount(const QSharedPointer<clsAccount> &account);
    QString Action() const { return m_action; }
    void setAction(const QString &action) { m_action = action; }
    bool Cancelled() const { return m_cancelled; }
    QString engineName() const { return m_engineName; }

    // Arms the action named by Action; returns at once.
    void Prepare();
    // Stops the running or armed action; it ends with its completion event and a cancel code.
    void Disconnect();
    // The position look-up of an engine whose connector looks its keywords up itself, through
    // the engine's own results feed: runs synchronously after a Prepare of the action "Lookup"
    // and returns when every keyword is done or the look-up was cancelled. The other engines'
    // look-up goes through the general look-up: here it does nothing.
    virtual void Lookup(const QStringList &keywords);

    // Seams for tests: the start delay, the request deadline and the clock.
    void setStartInterval(int ms);
    void setRequestTimeOut(int ms) { m_requestTimeOutMs = ms; }
    void setClock(const Clock *clock) { m_clock = clock; }
    bool isArmed() const;
    bool isRunning() const { return m_running; }
    // How the engine's working lists were last read, by a read or by an update's read-back: whole;
    // partial (the read succeeded but holds less than the pages show: a listing page it could not
    // reach, or a bid box of a listing in no row it read; keywords it did not list may still be on
    // the engine); or failed.
    enum class ReadOutcome
    {
        Whole,
        Partial,
        Failed,
    };
    ReadOutcome readOutcome() const { return m_readOutcome; }
    bool readPartly() const { return m_readOutcome == ReadOutcome::Partial; }
    HttpControl *httpControl() const { return m_http; }

protected:
    // A release asked for while the action is on the stack waits until the action has ended.
    bool event(QEvent *event) override;

signals:
    void GetBidsCompleted(qint32 lErrorCode, const QString &sErrorDescription);
    void UpdateBidsCompleted(qint32 lErrorCode, const QString &sErrorDescription);
    void State(const QString &sMsg, const QString &sProgress, const QString &sMax);
    void Progress();
    // The account balance an engine reports with its keywords.
    void ShowBalance(const QString &sBal);

protected:
    // The engine's part. Names in log lines are the form name of the engine's connector.
    virtual QString formName() const = 0;
    // Reads the engine's keys of the engine data file into the toolkit and the connector.
    // False (with its log line written) when a key the engine needs is unusable.
    virtual bool readEngineKeys(clsConnect &toolkit, const QString &engineDataFile) = 0;
    virtual QString getBidsStartText() const = 0;
    virtual QString getBidsSuccessText() const = 0;
    virtual QString reReadStartText() const = 0;
    virtual QString progressMaximum() const = 0;
    virtual int loginReuseMinutes() const = 0;
    // The read: sign in and every keyword. False on failure, with a step code set or not.
    virtual bool GetBids() = 0;
    // The update step; ends the action itself through completeUpdate().
    virtual void UpdateBids() = 0;
    // The rows of a read that GetBids took by listRow, once every page is read, under their keys in listing order (a
    // row that names no keyword without key): the engine's lists for its update. Their records went into
    // KeywordsCollection under the same keys.
    virtual void takeListedRows(const FieldCollectionPtr &rows) { Q_UNUSED(rows) }
    // What tells the engine's rows apart in its replies: the name of a row's bid input, unless the
    // engine names its rows otherwise.
    virtual QString rowIdentity(const clsField &row) const { return row.sBidName; }
    // The exact log texts of the frame's procedures (they differ per engine).
    virtual QString prepareLogText() const;
    virtual QString connectLogText() const;
    virtual QString cancelConnectLogText() const;
    virtual QString getPageLogText() const;
    virtual QString postToServerLogText() const;
    // How Action is matched with "GetBids" and "Update": exactly, or without regard to case.
    virtual Qt::CaseSensitivity actionCaseSensitivity() const { return Qt::CaseSensitive; }
    // Whether Prepare arms the start timer for the action: an action the caller runs itself, at
    // once, needs none.
    virtual bool startsOnTimer(const QString &action) const
    {
        Q_UNUSED(action)
        return true;
    }
    // Whether an update signs in and reads again first when the last sign-in is not recent: not
    // for an engine whose every change request signs in by itself.
    virtual bool readsBeforeUpdate() const { return true; }
    // Whether the engine answers with web pages, which GetPage and PostToServer hand over with
    // their comments, scripts and styles blanked (net/HtmlScanner.h); not an XML interface.
    virtual bool readsWebPages() const { return true; }

    // Frame tools for the engines.
    bool GetPage(QString &page, const QString &url);
    QString PostToServer(const QString &url, const QString &body);
    void CancelConnect();
    void setFailure(qint32 code, const QString &text);
    qint32 failureCode() const { return m_failureCode; }
    QString failureText() const { return m_failureText; }
    // The action's completion events; only the first one of an action is raised.
    void completeGetBids(qint32 code, const QString &text);
    void completeUpdate(qint32 code, const QString &text);
    // The ending every engine's update shares: success, cancel, or the failure code with the
    // given default when no step set one.
    void finishUpdate(bool ok, qint32 defaultCode, const QString &defaultText);
    void recordLogin();
    // The read goes on holding less than the pages show (a listing page it cannot reach, bid boxes
    // in no row read); said by the engine's read or by closeListing.
    void markReadPartly();
    // Runs an action that the caller waits for (a look-up) as the running action: no other one is
    // prepared meanwhile, and a release asked for during it waits until it has ended. False, with
    // a log line, when another action is running.
    bool runSynchronousAction(const std::function<void()> &work);

    // Tools the engines share, in EngineConnectorTools.cpp.
    // A key of the engine's section of the engine data file, as it stands now ("" when missing).
    QString engineKey(const char *name) const;
    // A key that must be a 16-bit whole number; false, with the Prepare log line, when it is not.
    bool readWholeNumberKey(const char *name, qint16 &value) const;
    // Reads the eight login form markers of the engine's section into the toolkit, and names the
    // engine to it.
    void readLoginFormMarkers(clsConnect &toolkit) const;
    // Posts the sign-in form with the account's user name and password in place of the values of
    // the two named inputs. A form on a page that came over https is never posted over http: the
    // refused post writes its log line and yields the empty reply, as a failed post would.
    QString PostSignIn(const FieldCollection &loginFields, const QString &actionURL, const QString &userNameField,
                       const QString &passwordField);
    // Writes into the bid input of each row of a page or batch (rows keyed by keyword) what the
    // posting rule (data/KeywordBids.h) posts for its keyword as the keyword stands now: asked right
    // before that page or batch goes out, so that an edit made while the update runs is held
    // against the limit as it is then. A row whose keyword posts nothing keeps the bid it holds;
    // a cap or a keyword kept back gets its log line. The keyword's current bid is not touched: only
    // a reply or a read-back that shows the bid where it went changes it (readReply).
    void EditNewBids(const FieldCollection &batch);
    // The rows from..to-1 of a list, under their keys, for EditNewBids.
    static FieldCollection rowsBetween(const FieldCollection &rows, qsizetype from, qsizetype to);
    // At the start of an update: every keyword whose bid would change but that has no row is on no
    // page read, and the toolkit notes it; nothing of it is posted.
    void noteKeywordsWithoutRow(const FieldCollection &rows) const;
    // Takes a keyword row of the listing page being read: its inputs, the keyword as the row lists
    // it ("" when it names none), and what it shows of the keyword: the bid read (its current and
    // its new bid), its position and the bids of positions 1 to 5 shown, as many as the engine shows.
    // A read files its rows under their keys once every page is read (ListingRows); an update's
    // reply matches them to the rows it posted (readReply). Nothing of the row is kept before then.
    void listRow(const FieldPtr &field, const QString &keyword, const QString &bid, const QString &position,
                 const QStringList &positionBids);
    // The rows taken so far of the listing being read.
    qsizetype listedRowCount() const { return m_listingRows.count(); }
    // Reads the engine's reply to a post of rows (`read` takes the reply as a listing page, or reads
    // the listing again) against the rows posted (`posted`, under the keys of the read that approved
    // their bids), out of all the rows the update posts from (`listed`). A row of the reply is the row
    // posted that the engine names alike (rowIdentity), provided the read listed that row with the
    // text the reply shows. A row so matched takes its values to its key's record, and goes into
    // `renewed` under that key with the reply's inputs.
    // Each bid must show where it was sent: a row posted with a new bid that no reply of the update
    // shows with that bid (as money), and a row of the lists that a reply shows with another bid than
    // the one it was posted or read with, is named in the log and fails the update
    // (everyApprovedBidPosted). A row of the reply that matches none, and a row posted as read that
    // the reply does not show, is logged and keeps nothing. Either makes the lists partial: the next
    // update reads first. No row is keyed again, and no record of another row is touched before its
    // own post.
    bool readReply(const FieldCollection &posted, const FieldCollection &listed, FieldCollection &renewed,
                   const std::function<bool()> &read);
    // Merges a keyword record just read, under its key, into KeywordsCollection. A keyword the
    // keyword files refuse is logged and kept nowhere; its row still counts as read: the engine
    // keeps it as it is. An update's reply only refreshes the record filed under exactly that key:
    // a keyword new since the last read joins the account at the next read (`joins` false).
    void keepKeywordRead(const KeywordPtr &record, bool joins = true);
    // A post of rows the engine did not confirm (no reply, or one without its confirmation): each new
    // bid it carried is named in the log as not known to have landed.
    void postNotConfirmed(const FieldCollection &posted, const QString &why);
    // After an update's posts: every keyword whose new bid the posting rule approves and that stood
    // in no row posted is named in the log, and the update fails with its own text, as it does when a
    // reply showed a bid that did not land (readReply); false then. After posts that failed
    // (`postsWent` false) the keywords are named and the posts' own failure stands.
    bool everyApprovedBidPosted(bool postsWent = true);
    // The update step of the engines that post every row read: the start State, the keywords on no
    // row noted, the engine's posts (each writing its rows' new bids by EditNewBids), the closing
    // State and the completion event. The login time counts from its end, whatever the outcome.
    void runUpdateStep(const QString &sProgress, const QString &sMax, const FieldCollection &rows,
                       const std::function<bool()> &post);
    // The markers of the bid listing page that the engines reading a listing share.
    struct ListingMarkers
    {
        QString sMbFormStart;
        QString sMbFormEnd;
        QString sRowStart;
        QString sRowEnd;
        QString sColumStart;
        QString sColumEnd;
        QString sPageFieldName;
    };
    ListingMarkers readListingMarkers() const;
    // Hands each keyword row of a listing (RowStart to RowEnd), from `at` on, to `take`, which says
    // whether it read the row; the rows read go into the tally of the page's bid boxes, made over the
    // same text. `at` moves past the rows. A row start whose row cannot be cut out ends the walk and
    // makes the read partial: the page shows rows the read could not take.
    void forEachRow(const htmlscan::PageCut &text, qsizetype &at, const ListingMarkers &markers, ListingTally &tally,
                    const std::function<bool(const htmlscan::PageCut &)> &take);
    // Ends the read of a listing page: bid boxes of the listing that stand in no row read (rows the
    // row marker missed, rows the reader could not take) make the read partial, with a log line that
    // names how many. Rows without a bid box (a heading, a totals row) leave none over.
    void closeListing(const ListingTally &tally);
    // Whether a row's bid box is one a browser submits with the bid form the listing page read last
    // holds (findBidForm's form, where the form's start marker opens one): a row whose box no form
    // owns, or another form does, is no bid row; where the marker stands at a form's start tag a
    // browser ignores, no row is. Such a row is logged, and its box makes the read partial. A marker
    // at no form's start tag takes every box.
    bool bidBoxOfTheForm(const connectortext::BidCell &cell, const QString &keyword) const;
    // The bid form of a listing page, a part of the page's one reading: from its start marker to
    // where a browser closes the form, or to the end of the row of the last control it owns, where that
    // lies later. Empty, with the log line, when the page holds none. `form` receives the form
    // element the start marker opens (ListingTally::formOpenedAt).
    htmlscan::PageCut findBidForm(const QString &page, const ListingMarkers &markers, qsizetype *form = nullptr) const;
    // The read after the sign-in of a listing engine: the bid management page, then every page
    // of the listing by readAllPages, each with its State and its step code on failure.
    bool readBidListing(qint32 manageBidsFailed, qint32 listingFailed,
                        const std::function<bool(const QString &)> &readAllPages);
    clsConnect &toolkit() const { return *m_toolkit; }
    // The account's records as the running action found them: a read fills a collection of its own.
    KeywordCollectionPtr accountKeywords() const { return m_accountKeywords; }
    HttpControl &http() const { return *m_http; }
    const Clock &clock() const;
    // "host/path" of an address, for log lines that must not carry a query.
    static QString hostAndPath(const QString &url);

    // The bid form of the listing page being read, in that page's reading (ListingTally::formOpenedAt); none
    // (ListingTally::kNoForm) before one is read.
    qsizetype m_bidForm = -1;

private:
    // A page the engine's reads take (readsWebPages) is read once, as a browser reads it, and kept
    // with its reading; one that cannot be read whole (it ends inside a tag, a comment or a script, or
    // holds what the reading does not model) makes the read partial, with a log line of the procedure
    // naming its address and why.
    void readable(const QString &page, const QString &logText, const QString &address);
    // The engine's read, with the lists it leaves complete only when it read them whole.
    bool readLists();
    void onStartTimer();
    void Connect();
    void connectGetBids();
    void connectUpdate();
    bool isAction(const QString &action, const QString &name) const;
    bool loginIsRecent() const;
    bool transferFailed() const;
    QString transferError() const;

    // Files the rows of the listing just read under their keys, into the records and the engine's
    // lists.
    void fileListedRows();
    // The record of KeywordsCollection filed under exactly this key, or null: a row posts and keeps
    // only its own record, never one whose key differs in case.
    KeywordPtr ownRecord(const QString &key) const;
    // Names a keyword whose bid did not show where it was sent, and fails the update.
    void notLanded(const QString &key, const QString &why);
    // At the end of a failing update, whichever request failed: names every new bid posted that no
    // reply or read-back showed where it went, and that no line has named yet.
    void nameBidsNotShown();

    KeywordCollectionPtr m_keywords;
    // The account's records as the action found them: the keywords a counted key must not take.
    KeywordCollectionPtr m_accountKeywords;
    // The rows of the listing or reply being read.
    ListingRows m_listingRows;
    // The keyword each key of the last read was listed as (key folded): a reply row is the row
    // posted only when it shows that text.
    QHash<QString, QString> m_listedAs;
    // Rows of the read that take over the record of a spelling no longer listed, or one kept aside:
    // (the record's key, the row's key), filed so when the read is merged into the account's records.
    QList<QPair<QString, QString>> m_takenOver;
    // The keys whose rows went out in the running update, and those of them that carried a new bid
    // (with the bid sent).
    QSet<QString> m_carried;
    QMap<QString, QString> m_approved;
    // The keys whose bid the replies of the running update did not show where it was sent, and those
    // of new bids posted that no reply has shown yet (with the line that names each).
    QStringList m_notLanded;
    QHash<QString, QString> m_unshown;
    QSet<QString> m_shown; // the keys whose rows a reply of the running update showed
    QSharedPointer<clsAccount> m_account;
    QString m_engineName;
    QString m_engineDataFile; // as Prepare found it
    QString m_action;
    bool m_cancelled = false;
    bool m_previousCancel = false;
    QDateTime m_lastLogin; // invalid before the first sign-in: never recent
    // Only lists read whole may be posted against by an update.
    ReadOutcome m_readOutcome = ReadOutcome::Failed;
    qint32 m_failureCode = 0;
    QString m_failureText;
    bool m_running = false;
    // Actions are numbered by Prepare; an action's completion is raised once, and only for it.
    quint64 m_actionId = 0;
    quint64 m_runningId = 0;
    quint64 m_completedId = 0;
    bool m_releaseAfterAction = false;
    std::unique_ptr<clsConnect> m_toolkit;
    HttpControl *m_http = nullptr;
    QTimer *m_start = nullptr;
    int m_startIntervalMs = DefaultStartIntervalMs;
    int m_requestTimeOutMs = DefaultRequestTimeOutMs;
    const Clock *m_clock = nullptr;
};
