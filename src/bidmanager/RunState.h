#pragma once

#include <QObject>
#include <QString>

// Where a bid window's run stands.
enum class ConnectState : qint32
{
    Idle = 0,          // nothing runs; get-bids and look-up may start
    RankingSearch = 1, // a clsRanking look-up runs
    ConnectorBusy = 2, // a connector action runs (get-bids, update, Espotting's look-up)
};

// What follows a get-bids; read only when the get-bids ends.
enum class BidAction : qint32
{
    None = 0,
    LoadKeywords = 1, // Keywords menu "Load Keyword"
    GetBids = 2,      // Manual Bids "Get Bids"
    AutoBid = 3,      // a full run, interactive or unattended
};

// What follows a look-up; read only when the look-up ends or is cancelled.
enum class LookupAction : qint32
{
    None = 0,
    RefreshSelected = 1, // refresh the selected grid rows
    LookupReport = 2,    // unattended look-up-only run: report, then Completed
    AfterGetBids = 3,    // full run: optimise, then update
    AfterUpdate = 4,     // repaint, or Completed when unattended
};

// A completion event of the connector or of the look-up, waiting to be handled.
struct RunEvent
{
    enum Kind
    {
        GetBidsCompleted,
        UpdateBidsCompleted,
        LookupCompleted,
        LookupCancelled,
    };
    Kind kind = GetBidsCompleted;
    const QObject *source = nullptr; // the connector or look-up that raised it (identity only)
    qint32 code = 0;
    QString text;
};
