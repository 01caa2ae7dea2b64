#pragma once

#include "EngineConnector.h"
#include "net/FieldCollection.h"

#include <QString>

// The Kanoodle connector: signs in through the login form (or finds the engine still holding the
// session), switches the bid listing to its largest page size, walks the listing pages by posts
// of the page input, reads every keyword row into the account's keyword records, and updates the
// bids by posting the whole bid form page by page, reading each reply again. Every address and
// marker comes from the engine's section of the engine data file.
class frmConnectKanoodle final : public EngineConnector
{
    Q_OBJECT
public:
    // Kanoodle's step codes.
    static constexpr qint32 NoLoginPage = 200102;
    static constexpr qint32 NoLoginForm = 200103;
    static constexpr qint32 LoginRefused = 200104;
    static constexpr qint32 LoginFailed = 200105;
    static constexpr qint32 ManageBidsFailed = 200106;
    static constexpr qint32 ListingFailed = 200107;
    static constexpr int LoginReuseMinutes = 60;

    explicit frmConnectKanoodle(QObject *parent = nullptr);
    ~frmConnectKanoodle() override;
    Q_DISABLE_COPY_MOVE(frmConnectKanoodle)

    // The working lists of the last read, for tests.
    const FieldCollection &rowFields() const { return *m_colFields; }
    const FieldCollection &pageFields() const { return *m_colPageFields; }
    int keywordSize() const { return m_iKeywordSize; }

protected:
    QString formName() const override { return QStringLiteral("frmConnectKanoodle"); }
    bool readEngineKeys(clsConnect &toolkit, const QString &engineDataFile) override;
    QString getBidsStartText() const override { return QStringLiteral("Connect to Kanoodle"); }
    QString getBidsSuccessText() const override
    {
        return QStringLiteral("Keyword bid data has been successfully retrieved");
    }
    QString reReadStartText() const override { return QStringLiteral("Connect to from Kanoodle"); }
    QString progressMaximum() const override { return QStringLiteral("12"); }
    int loginReuseMinutes() const override { return LoginReuseMinutes; }
    bool GetBids() override;
    void takeListedRows(const FieldCollectionPtr &rows) override { m_colFields = rows; }
    void UpdateBids() override;
    QString connectLogText() const override;
    Qt::CaseSensitivity actionCaseSensitivity() const override { return Qt::CaseInsensitive; }

private:
    bool GetAllPageKeywordBids(QString page);
    int FindNumberPages(const QString &page) const;
    bool GetPageKeywordBids(const QString &page, bool firstPage);
    // Reads a keyword row into the lists; false when it yields no keyword or no bid input.
    bool RetrieveKeywordAndField(htmlscan::PageCut row);
    bool SentBidsToServer();
    // Posts a body of the listing walk; a post without reply is sent once more.
    QString postListing(const QString &url, const QString &body);

    // The keys read once per action.
    ListingMarkers m_listing;
    QString m_sAddKeywordPortStart;
    qint16 m_iDefaultKeywordSize = 0;

    // The working lists of the last read; an update that reuses the login posts against them.
    FieldCollectionPtr m_colFields = FieldCollectionPtr::create();
    FieldCollectionPtr m_colPageFields = FieldCollectionPtr::create();
    // Keywords per listing page of those lists.
    int m_iKeywordSize = 0;
};
