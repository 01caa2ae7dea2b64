/*
 * Drives the connector frame without any network. Each FakeConnector reads its answers from a
 * shared FakeConnectorScript and writes what it was asked into that same script, so a test can
 * inspect both sides after the connector is gone. factory() hands the session a maker that builds
 * a FakeConnector wherever the program's own maker yields a connector for the engine name. The
 * script's during hook runs inside GetBids, UpdateBids and each Lookup step, before the
 * Cancelled() check, so a test can stop an action mid-call and watch how the frame ends it.
 */
#include "FakeConnector.h"

#include "connectors/ConnectorErrorCode.h"
#include "connectors/ConnectorFactory.h"
#include "data/EngineNames.h"
#include "data/KeywordBids.h"

#include <QTime>

FakeConnector::FakeConnector(std::shared_ptr<FakeConnectorScript> script, bool espotting, QObject *parent)
    : EngineConnector(parent), m_script(std::move(script)), m_espotting(espotting)
{
    // Counts every construction, including connectors the session later releases, so a test can
    // tell how many were made for one script.
    ++m_script->made;
}

std::function<EngineConnector *(const QString &, QObject *)>
FakeConnector::factory(std::shared_ptr<FakeConnectorScript> script, int startIntervalMs)
{
    return [script, startIntervalMs](const QString &engineName, QObject *parent) -> EngineConnector * {
        // Where the program makes a connector, and only there.
        std::unique_ptr<EngineConnector> real(createEngineConnector(engineName, nullptr));
        if (!real)
            return nullptr;
        auto *fake =
            new FakeConnector(script, engineName.compare(engines::Espotting, Qt::CaseInsensitive) == 0, parent);
        fake->setStartInterval(startIntervalMs);
        return fake;
    };
}

void FakeConnector::record(const QString &call)
{
    m_script->journal->append(call);
}

void FakeConnector::during(const QString &action)
{
    if (m_script->during)
        m_script->during(action);
}

bool FakeConnector::readEngineKeys(clsConnect &, const QString &)
{
    record(QStringLiteral("Prepare:") + Action());
    // The prepare is recorded even when it fails, so the journal shows the prepare that the frame
    // then ends with a failure code.
    return !m_script->failPrepare;
}

bool FakeConnector::startsOnTimer(const QString &action) const
{
    // Only an Espotting-mode Lookup skips the timer, because Lookup runs synchronously itself;
    // every other action starts on the timer.
    return !(m_espotting && action == QStringLiteral("Lookup"));
}

bool FakeConnector::GetBids()
{
    record(QStringLiteral("GetBids"));
    during(QStringLiteral("GetBids"));
    // Checked after the hook, so a stop raised there ends the read before any balance or rows are
    // emitted.
    if (Cancelled())
        return false;
    if (!m_script->balance.isEmpty())
        emit ShowBalance(m_script->balance);
    if (m_script->getBidsCode != 0) {
        setFailure(m_script->getBidsCode, m_script->getBidsText);
        return false;
    }
    for (const FakeConnectorScript::Read &read : m_script->keywords) {
        listRow(FieldPtr::create(), read.keyword, read.bid, read.position, read.positionBids);
        emit Progress();
    }
    if (m_script->readPartly)
        markReadPartly();
    // A stop raised while rows were listed turns an otherwise complete read into a failure.
    return !Cancelled();
}

void FakeConnector::UpdateBids()
{
    record(QStringLiteral("UpdateBids"));
    during(QStringLiteral("UpdateBids"));
    QList<QPair<QString, QString>> handed;
    QList<QPair<QString, QString>> changed;
    if (const KeywordCollectionPtr keywords = KeywordsCollection()) {
        for (const auto &entry : *keywords) {
            const clsKeyword &k = *entry.record;
            handed.append({k.Keyword(), k.NewBid()});
            if (const keywordbids::Post post = keywordbids::toPost(k); post.kind == keywordbids::Post::Kind::Posted)
                changed.append({k.Keyword(), post.text});
        }
    }
    // Each update's hand-over is recorded before cancellation or failure is checked, while posted
    // grows only on success.
    m_script->handed.append(handed);
    if (Cancelled()) {
        finishUpdate(false, ConnectorErrorCode::UpdateFailed, ConnectorErrorCode::updateFailedText());
        return;
    }
    if (m_script->updateCode != 0) {
        setFailure(m_script->updateCode, m_script->updateText);
        finishUpdate(false, ConnectorErrorCode::UpdateFailed, ConnectorErrorCode::updateFailedText());
        return;
    }
    m_script->posted.append(changed);
    // All three exits pass finishUpdate the same code and text; only the success flag differs.
    finishUpdate(true, ConnectorErrorCode::UpdateFailed, ConnectorErrorCode::updateFailedText());
}

void FakeConnector::Lookup(const QStringList &keywords)
{
    // Outside Espotting mode a look-up does nothing and records nothing.
    if (!m_espotting)
        return;
    runSynchronousAction([&] {
        record(QStringLiteral("Lookup:") + keywords.join(QLatin1Char('|')));
        for (const QString &keyword : keywords) {
            during(QStringLiteral("Lookup"));
            // Stopping leaves the current keyword and every later one out of lookedUp.
            if (Cancelled())
                break;
            const KeywordPtr record = KeywordsCollection() ? KeywordsCollection()->item(keyword) : KeywordPtr();
            if (record) {
                const auto values = m_script->lookupValues.value(keyword);
                // Empty scripted values leave the record's value as it was, so a keyword without
                // scripted values gets only the status.
                if (!values.curBid.isEmpty())
                    record->setCurBid(values.curBid);
                if (!values.curPos.isEmpty())
                    record->setCurPos(values.curPos);
                if (!values.nextBid.isEmpty())
                    record->setNextBid(values.nextBid);
                record->setStatus(QStringLiteral("09:00:00"));
            }
            // Appended whether or not the collection holds the keyword.
            m_script->lookedUp.append(keyword);
            emit Progress();
        }
    });
}
