#pragma once

#include "EngineConnector.h"
#include "net/FieldCollection.h"

#include <QString>

// The Xuppa(Bay9) connector: signs in through the login form, walks the bid management pages by
// their ">Next" link, reads every keyword row into the account's keyword records, and posts the
// new bids of all rows in batches to the bid-update address on the advertiser host, a setting.
// The other addresses and the markers come from the engine's section of the engine data file.
class frmConnectXuppa final : public EngineConnector
{
    Q_OBJECT
public:
    // Xuppa's step codes.
    static constexpr qint32 LoginPageUnavailable = 200102;
    static constexpr qint32 NoLoginPage = 200103;
    static constexpr qint32 NoLoginForm = 200104;
    static constexpr qint32 LoginRefused = 200105;
    static constexpr qint32 LoginFailed = 200106;
    static constexpr qint32 BidPageFailed = 200107;
    static constexpr qint32 WalkFailed = 200108;
    static constexpr int LoginReuseMinutes = 60;

    // The advertiser host of the bid update: a string value under the registry key Setting.
    static inline const QString AdvertiserHostSetting = QStringLiteral("XuppaAdvertiserHost");
    static inline const QString DefaultAdvertiserHost = QStringLiteral("https://advertiser.xuppa.example");
    static inline const QString BidUpdatePath = QStringLiteral("/account_manage/text.cgi#show_bid");

    explicit frmConnectXuppa(QObject *parent = nullptr);
    ~frmConnectXuppa() override;
    Q_DISABLE_COPY_MOVE(frmConnectXuppa)

    // The working lists of the last read, for tests.
    const FieldCollection &rowFields() const { return *m_colFields; }
    const FieldCollection &hiddenFields() const { return *m_colHiddenFields; }

protected:
    QString formName() const override { return QStringLiteral("frmConnectXuppa"); }
    bool readEngineKeys(clsConnect &toolkit, const QString &engineDataFile) override;
    QString getBidsStartText() const override { return QStringLiteral("Connect to Xuppa"); }
    QString getBidsSuccessText() const override { return QStringLiteral("Retrieve keyword bid data successfully."); }
    QString reReadStartText() const override { return QStringLiteral("Update Bids in Xuppa... "); }
    QString progressMaximum() const override { return QStringLiteral("12"); }
    int loginReuseMinutes() const override { return LoginReuseMinutes; }
    bool GetBids() override;
    void takeListedRows(const FieldCollectionPtr &rows) override { m_colFields = rows; }
    void UpdateBids() override;
    QString connectLogText() const override;
    Qt::CaseSensitivity actionCaseSensitivity() const override { return Qt::CaseInsensitive; }

private:
    bool GetAllPageKeywordBids(QString page);
    // The address of the page's "Next" link; "" when the page has none.
    static QString nextPageLink(const QString &page);
    bool GetPageKeywordBids(const QString &page, bool firstPage);
    // Reads a keyword row into the lists; false when it yields no keyword or no bid input.
    bool RetrieveKeywordAndField(htmlscan::PageCut row);
    bool SentBidsToServer();
    // The listing read again after the posts, held against the rows posted.
    bool readBack(const FieldCollection &posted);
    // The first bid page: ManageBidsURL from its first keyword, MaxKeywordSize keywords a page.
    QString firstBidPageAddress() const;

    ListingMarkers m_listing;
    qint16 m_iDefaultKeywordSize = 0;

    // The working lists of the last read; an update that reuses the login posts them.
    FieldCollectionPtr m_colFields = FieldCollectionPtr::create();
    FieldCollectionPtr m_colHiddenFields = FieldCollectionPtr::create();
};
