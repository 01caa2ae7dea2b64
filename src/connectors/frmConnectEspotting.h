#pragma once

#include "EngineConnector.h"
#include "data/KeywordBids.h"

#include <QString>
#include <QStringList>

// The Espotting connector: talks to the engine's XML advertiser interface instead of its web
// pages. There is no sign-in page and no engine data key: every request carries the partner
// identifier and the account's credentials. "GetBids" posts for the balance (raised as
// ShowBalance) and for every keyword with its bid and listing address; "Update" sends one change
// request per keyword whose new bid differs, at once, without a re-read. The same connector
// looks the account's keywords up on the engine's XML search feed (Lookup).
//
// The interface host and the partner identifier are settings, read by Prepare.
class frmConnectEspotting final : public EngineConnector
{
    Q_OBJECT
public:
    // Espotting's step codes.
    static constexpr qint32 LoginRefused = 200102;
    static constexpr qint32 NoReply = 200103;

    static inline const QString XmlHostSetting = QStringLiteral("EspottingXMLHost");
    static inline const QString PartnerIdSetting = QStringLiteral("EspottingPartnerId");
    static inline const QString DefaultXmlHost = QStringLiteral("https://xml.espotting.example");
    static inline const QString DefaultPartnerId = QStringLiteral("6053");

    static inline const QString BalancePath = QStringLiteral("/addwords/BalanceRetrieval.asp");
    static inline const QString KeywordsPath = QStringLiteral("/addwords/keywordRetrieval.asp");
    static inline const QString ChangeBidPath = QStringLiteral("/addwords/change_bid.asp");
    static inline const QString FeedPath = QStringLiteral("/search/xml/results.asp");
    // The look-up writes its result files into this folder of Results, whatever the account's
    // engine is called.
    static inline const QString ResultsFolder = QStringLiteral("Espotting");

    explicit frmConnectEspotting(QObject *parent = nullptr);
    ~frmConnectEspotting() override;
    Q_DISABLE_COPY_MOVE(frmConnectEspotting)

    // The text of the first accountBalance element of a balance reply; "" when there is none.
    QString GetAccountBalance(const QString &xml) const;
    // Looks every keyword up on the search feed, one request each, into its record and its result
    // file. Synchronous; stops when cancelled. Needs a Prepare and the keyword records.
    void Lookup(const QStringList &keywords) override;

protected:
    QString formName() const override { return QStringLiteral("frmConnectEspotting"); }
    bool readEngineKeys(clsConnect &toolkit, const QString &engineDataFile) override;
    QString getBidsStartText() const override { return QStringLiteral("Connect to Espotting"); }
    QString getBidsSuccessText() const override
    {
        return QStringLiteral("Keyword bid data has been successfully retrieved");
    }
    // Never used: an update runs at once.
    QString reReadStartText() const override { return {}; }
    QString progressMaximum() const override { return QStringLiteral("6"); }
    int loginReuseMinutes() const override { return 0; }
    bool GetBids() override;
    void UpdateBids() override { UpdateBidX(); }
    QString connectLogText() const override;
    bool startsOnTimer(const QString &action) const override;
    bool readsBeforeUpdate() const override { return false; }
    bool readsWebPages() const override { return false; }

private:
    // The credentials every request carries, encoded for a form post or a query.
    QString credentials(bool forQuery) const;
    bool GetListingResults(const QString &xml);
    void UpdateBidX();
    // Sends the change request of one keyword; true when the engine took it.
    bool sendChange(const KeywordPtr &keyword, const keywordbids::Post &post, const QString &credentialQuery);
    void ProcessLookupResult(const QString &reply, const QString &keyword);
    void writeResultFile(const QString &keyword, const QByteArray &bytes) const;

    // Read by Prepare.
    QString m_xmlHost;
    QString m_partnerId;
    bool m_prepared = false;
};
