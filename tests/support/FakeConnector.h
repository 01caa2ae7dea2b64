#pragma once

#include "connectors/EngineConnector.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// What a FakeConnector reads and answers, and what it records. Shared, so that it outlives the
// connector (a session releases its connector when it unloads) and a test can script the next
// connector before the session makes it.
struct FakeConnectorScript
{
    struct Read
    {
        QString keyword;
        QString bid;
        QString position;
        QStringList positionBids; // the bids of positions 1 to 5
    };
    struct LookupValues
    {
        QString curBid;
        QString curPos;
        QString nextBid;
    };

    // A get-bids reads these keywords, in this order, and ends with the code (0: success).
    QList<Read> keywords;
    qint32 getBidsCode = 0;
    QString getBidsText;
    // The read succeeds but says it passed over listing pages it could not reach.
    bool readPartly = false;
    // An update ends with this code (0: success: the engine takes the new bids).
    qint32 updateCode = 0;
    QString updateText;
    // Prepare finds the engine's keys unusable: the frame then ends the action with 200200 or
    // 200300.
    bool failPrepare = false;
    // Raised by ShowBalance at the start of a get-bids when not empty.
    QString balance;
    // The Espotting mode's look-up writes these values into the records of the keywords named.
    QHash<QString, LookupValues> lookupValues;
    // Called inside an action ("GetBids", "UpdateBids", and "Lookup" before each keyword), where a
    // test stops it as a user's Stop inside a blocking call would.
    std::function<void(const QString &action)> during;

    // Every call, in order: "Prepare:<action>", "GetBids", "UpdateBids", "Lookup:<kw>|<kw>...".
    // A test may share the list with other recorders to see what came after what.
    std::shared_ptr<QStringList> journal = std::make_shared<QStringList>();
    // Every update: every keyword handed over with its new bid, in collection order.
    QList<QList<QPair<QString, QString>>> handed;
    // The bids the engine took: the keywords of successful updates that the connectors' posting
    // rule posts, with the bid as posted.
    QList<QPair<QString, QString>> posted;
    // The keywords the Espotting mode looked up.
    QStringList lookedUp;
    // The connectors made for this script.
    int made = 0;

    int count(const QString &call) const { return int(journal->count(call)); }
};

// An engine connector without HTTP, scripted through the frame's virtuals: the frame's timer,
// completion events, cancellation and failure codes are the real ones. In Espotting mode it also
// looks keywords up itself, synchronously, as that engine's connector does.
class FakeConnector final : public EngineConnector
{
public:
    FakeConnector(std::shared_ptr<FakeConnectorScript> script, bool espotting, QObject *parent = nullptr);

    // A connector factory for a bid session: a FakeConnector (Espotting mode for "Espotting")
    // wherever the program would make a connector, none elsewhere; start interval as given.
    static std::function<EngineConnector *(const QString &, QObject *)>
    factory(std::shared_ptr<FakeConnectorScript> script, int startIntervalMs = 0);

    void Lookup(const QStringList &keywords) override;

protected:
    QString formName() const override { return QStringLiteral("FakeConnector"); }
    bool readEngineKeys(clsConnect &toolkit, const QString &engineDataFile) override;
    QString getBidsStartText() const override { return QStringLiteral("Connect to the engine"); }
    QString getBidsSuccessText() const override
    {
        return QStringLiteral("Keyword bid data has been successfully retrieved");
    }
    QString reReadStartText() const override { return {}; }
    QString progressMaximum() const override { return QStringLiteral("6"); }
    int loginReuseMinutes() const override { return 0; }
    bool GetBids() override;
    void UpdateBids() override;
    bool startsOnTimer(const QString &action) const override;
    bool readsBeforeUpdate() const override { return false; }

private:
    void record(const QString &call);
    void during(const QString &action);

    std::shared_ptr<FakeConnectorScript> m_script;
    bool m_espotting = false;
};
