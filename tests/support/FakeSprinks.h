#pragma once

#include "FakeAdvertiserSite.h"

#include <QList>
#include <QPair>
#include <QString>

class EngineDataFile;

// A simulated Sprinks advertiser site for the connector's tests: the sign-in page (or, for a
// session it still holds, the page that offers "View Sprinks Account Information"), the listing
// by page number with its pager and bid form, and the bid post per listing page, which applies
// the bids of that page's rows, records them and shows the page again.
namespace fakesprinks {

using Keyword = fakesite::Keyword;
using Update = fakesite::Update;
using Fault = fakesite::Fault;

enum class Route
{
    Login,     // GET /login
    LoginPost, // POST /login/submit
    Listing,   // GET /bids, "?page=n" for the pages after the first
    Update,    // POST /bids
};

enum class ZeroBalance
{
    None,
    OnLoginPage,  // the login page (and the page of a held session) reports it
    OnLoginReply, // the reply to the sign-in reports it
};

QList<QPair<QString, QString>> engineKeys(const QString &baseUrl);

class Server final : public fakesite::AdvertiserSite
{
public:
    Server();
    ~Server() override;
    Q_DISABLE_COPY_MOVE(Server)

    void writeInto(EngineDataFile &file) const;
    void setFault(Route route, const Fault &fault) { setRouteFault(int(route), fault); }

    void setPageSize(int size);
    void setZeroBalance(ZeroBalance where);
    // The pager ends with a "Next" link instead of the last page's number.
    void setPagerEndsWithNext(bool on);
    // The pager's word "Pages:" in a division of its own inside the pager's division.
    void setPagerLabel(bool on);

private:
    FakeHttpResponse serve(int routeNumber, const FakeHttpRequest &request) override;
    QByteArray listingPageLocked(int page) const;

    int m_pageSize = 3;
    ZeroBalance m_zeroBalance = ZeroBalance::None;
    bool m_pagerEndsWithNext = false;
    bool m_pagerLabel = false;
};

} // namespace fakesprinks
