#pragma once

#include "EngineConnector.h"
#include "clsPage.h"
#include "net/FieldCollection.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The FindWhat connector: signs in on the advertiser pages, goes to the Account Manager, lists
// the account's web sites over the Account Manager's pages, and reads every keyword page of
// every site into the account's keyword records; the update posts each page's bid form back,
// checks the engine's confirmation and reads every page again. Every address and marker comes
// from the "FindWhat" section of the engine data file.
class frmConnectFindWhat final : public EngineConnector
{
    Q_OBJECT
public:
    // FindWhat's step codes.
    static constexpr qint32 LoginPageFailed = 200102;
    static constexpr qint32 LoginFailed = 200103;
    static constexpr qint32 AccountManagerFailed = 200104;
    static constexpr qint32 WebSiteFailed = 200105;
    static constexpr qint32 ReReadPageFailed = 200202;
    static constexpr qint32 ReReadParseFailed = 200203;
    static constexpr qint32 PageBeforePostFailed = 200204;
    static constexpr qint32 ReReadFailed = 200205;
    static constexpr int LoginReuseMinutes = 13;

    explicit frmConnectFindWhat(QObject *parent = nullptr);
    ~frmConnectFindWhat() override;
    Q_DISABLE_COPY_MOVE(frmConnectFindWhat)

    // The working lists of the last read, for tests.
    const QList<PagePtr> &pages() const { return m_colPages; }
    const FieldCollection &inputs() const { return *m_colFields; }
    FieldPtr firstPageInput() const { return m_oFirstPageField; }

protected:
    QString formName() const override { return QStringLiteral("frmConnectFindWhat"); }
    bool readEngineKeys(clsConnect &toolkit, const QString &engineDataFile) override;
    QString getBidsStartText() const override;
    QString getBidsSuccessText() const override;
    QString reReadStartText() const override;
    QString progressMaximum() const override { return QStringLiteral("20"); }
    int loginReuseMinutes() const override { return LoginReuseMinutes; }
    bool GetBids() override;
    // The keyword rows join the additional rows the pages put into the lists.
    void takeListedRows(const FieldCollectionPtr &rows) override;
    // A row's inputs are numbered by its place on the page; the keyword's id in its first hidden
    // input is what the engine knows it by.
    QString rowIdentity(const clsField &row) const override
    {
        return row.sFieldValue.isEmpty() ? row.sBidName : row.sFieldValue;
    }
    void UpdateBids() override;
    QString prepareLogText() const override;

private:
    enum class ParseResult
    {
        Parsed,
        NoKeywordForm,
        Failed,
    };

    // Sign-in and page discovery.
    QString GetManageBidsURL(const QString &page) const;
    std::optional<QStringList> GetEveryWebSiteURLs(const QString &page) const;
    bool GetWebSiteKeywordBid(QString page);
    QString GetMaxKeywordPerPage(const QString &page) const;
    // The listing pages' addresses; page links without an address are passed over and counted
    // in skipped.
    QStringList GetEveryPageURLs(const QString &page, qsizetype &skipped) const;
    // The number after "Page 1 of " and before the next "(" in the page's text as it shows;
    // nothing when the page has none.
    static std::optional<int> pageCountOf(const QString &page);

    // The bid table and the update.
    ParseResult GetPageKeywordBids(const QString &page);
    // Reads a keyword row into the lists and the page; false when it yields no keyword or no bid input.
    bool RetrieveKeywordAndField(htmlscan::PageCut row, clsPage &page);
    bool SentBidsToServer();
    bool GetBidsAfterUpdate();
    FieldPtr inputOf(const htmlscan::PageCut &fieldText) const;

    // The keys of the engine data file.
    QString m_sLoginURL;
    QString m_sLoginPasswordField;
    QString m_sLoginUserNameField;
    QString m_sTabTableStart;
    QString m_sTableEnd;
    QString m_sColumStart;
    QString m_sColumEnd;
    QString m_sWebSiteProfileTableStart;
    QString m_sWebSiteProfileTableEnd;
    QString m_sRowStart;
    QString m_sRowEnd;
    QString m_sKeywordPerPageStart;
    QString m_sKeywordPerPageEnd;
    qint16 m_iDisplayMaxNum = 0;
    QString m_sPageTableStart;
    QString m_sKeywordFormStart;
    QString m_sKeywordFormEnd;
    QString m_sKeywordBidTableStart;
    QString m_sKeywordBidTableEnd;
    QString m_sKeywordBidRowEnd;
    QString m_sOptionTagStart;
    QString m_sOptionTagEnd;
    QString m_sAdditionKeywordStart;
    QString m_sAdditionKeywordEnd;
    QString m_sLastFieldsStart;

    // The working lists of the last read; an update that reuses the login posts against them.
    QList<PagePtr> m_colPages;
    FieldCollectionPtr m_colFields = FieldCollectionPtr::create();
    FieldPtr m_oFirstPageField;
    bool m_bFirstPage = false;
    qint16 m_iSitePageCount = 1;
};
