#include "UnattendedHost.h"

#include "bidmanager/BidSession.h"
#include "bidmanager/RunController.h"
#include "data/clsAccount.h"
#include "data/clsEngine.h"

#include <QSignalSpy>

UnattendedHost::UnattendedHost(QObject *parent) : QObject(parent)
{
    m_release.setSingleShot(true);
    m_release.setInterval(ReleaseDelayMs);
    connect(&m_release, &QTimer::timeout, this, [this] {
        if (BidSession *session = m_session.data())
            session->deleteLater();
        m_released = true;
        emit sessionReleased();
    });
}

UnattendedHost::~UnattendedHost()
{
    delete m_session.data();
}

BidSession &UnattendedHost::create(const std::function<void(BidSession &)> &setup)
{
    auto *session = new BidSession;
    m_session = session;
    session->setSchedle(true);
    // Heard as it is raised, so the journal shows what came after it.
    connect(session, &BidSession::Completed, this, [this] {
        ++m_completions;
        journal->append(QStringLiteral("Completed"));
        if (m_completions == 1)
            m_release.start();
    });
    if (setup)
        setup(*session);
    return *session;
}

void UnattendedHost::start(const QSharedPointer<clsAccount> &account, std::shared_ptr<const clsEngine> engine,
                           int startMs)
{
    BidSession &session = m_session ? *m_session : create();
    session.setEngineObject(std::move(engine));
    session.setAccount(account);
    session.Form_Load();
    session.run().unattendedRun().schedulerTimer().setInterval(startMs);
    session.run().unattendedRun().setSchedulerTimerEnabled(true);
}

bool UnattendedHost::waitReleased(int timeoutMs)
{
    if (m_released)
        return true;
    QSignalSpy spy(this, &UnattendedHost::sessionReleased);
    return spy.wait(timeoutMs) || m_released;
}

BidSession *UnattendedHost::session() const
{
    return m_session.data();
}
