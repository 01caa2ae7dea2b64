#pragma once

#include "EngineConnector.h"
#include "net/FieldCollection.h"

#include <QString>

#include <optional>

// The Sprinks connector: signs in through the login form (or finds the engine still holding the
// session; an account without balance is refused), reads the listing page by page by its page
// number, and updates the bids with one post per listing page to the bid management address,
// reading each reply again. Every address and marker comes from the engine's section of the
// engine data file.
class frmConnectSprinks final : public EngineConnector
{
    Q_OBJECT
public:
    // Sprinks' step codes.
    static constexpr qint32 EmptyLoginPage = 200102;
    static constexpr qint32 NoLoginPage = 200103;
    static constexpr qint32 ZeroBalance = 200104;
    static constexpr qint32 LoginRefused = 200105;
    static constexpr qint32 ManageBidsFailed = 200106;
    static constexpr qint32 ListingFailed = 200107;
    static constexpr int LoginReuseMinutes = 13;

    explicit frmConnectSprinks(QObject *parent = nullptr);
    ~frmConnectSprinks() override;
    Q_DISABLE_COPY_MOVE(frmConnectSprinks)

    // The row fields of the last read, for tests.
    const FieldCollection &rowFields() const { return *m_colFields; }

protected:
    QString formName() const override { return QStringLiteral("frmConnectSprinks"); }
    bool readEngineKeys(clsConnect &toolkit, const QString &engineDataFile) override;
    QString getBidsStartText() const override { return QStringLiteral("Retrieve Keyword Bid data from Sprinks"); }
    QString getBidsSuccessText() const override { return QStringLiteral("Retrieve keyword bid data successfully."); }
    QString reReadStartText() const override { return QStringLiteral("Update Bids in Sprinks -Connecting... "); }
    QString progressMaximum() const override { return QStringLiteral("20"); }
    int loginReuseMinutes() const override { return LoginReuseMinutes; }
    bool GetBids() override;
    void takeListedRows(const FieldCollectionPtr &rows) override { m_colFields = rows; }
    void UpdateBids() override;
    Qt::CaseSensitivity actionCaseSensitivity() const override { return Qt::CaseInsensitive; }

private:
    bool signIn(const QString &loginPage);
    bool GetAllPageKeywordBids(const QString &page);
    // The text of the pager's last link; nothing when the page has no pager.
    std::optional<QString> GetNumberOfPages(const QString &page) const;
    // The highest listing page above 1 that a page links by its page number, 0 when it links none.
    static int furthestPageLinked(const QString &page);
    bool GetPageKeywordBids(const QString &page, const QString &pageNumber);
    // A heading row after the first: its column names, no bid input.
    bool isHeadingRow(const htmlscan::PageCut &row) const;
    // Reads a keyword row into the lists; false when it yields no keyword or no bid input.
    bool RetrieveKeywordAndField(htmlscan::PageCut row, const QString &pageNumber);
    bool SentBidsToServer();

    QString m_sLoginURL;
    QString m_sLoginUserNameField;
    QString m_sLoginPasswordField;
    ListingMarkers m_listing;
    QString m_sSelectPageStart;
    QString m_sSelectPageEnd;
    QString m_sPageNumInforStart;
    QString m_sPageNumInforEnd;

    // The row fields of the last read, each with the number of the listing page it came from;
    // an update that reuses the login posts them.
    FieldCollectionPtr m_colFields = FieldCollectionPtr::create();
};
