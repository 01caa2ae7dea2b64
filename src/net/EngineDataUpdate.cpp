#include "EngineDataUpdate.h"

#include "data/modCommon.h"
#include "net/EngineDataDownload.h"
#include "net/frmHTTP.h"
#include "platform/RuntimeError.h"
#include "platform/UiSeams.h"

#include <exception>

const QString EngineDataUpdate::kCaption = QStringLiteral("Update Engine Data");
const QString EngineDataUpdate::kIntroMessage =
    QStringLiteral("This will update your current engine data from our web site. Please ensure you are connected to "
                   "the Internet and then press the 'Start' button. This will take a few minutes depending on "
                   "Internet connection.");
const QString EngineDataUpdate::kWaitMessage =
    QStringLiteral("Please wait while updating your engine data. It will take a few minutes depending on your "
                   "Internet connection .......");
const QString EngineDataUpdate::kConnectStatus = QStringLiteral("Connecting to web server .....");
const QString EngineDataUpdate::kSuccessMessage =
    QStringLiteral("The Engine data file has been downloaded successfully.") + QStringLiteral("\n\n") +
    QStringLiteral("Please make sure to update your engine data file frequently at least once per month by clicking "
                   "the 'File/Update Engine Data' menu item from the menu bar.");
const QString EngineDataUpdate::kErrorMessage =
    QStringLiteral("Error occur when update engine data. If you are connected to the internet through a proxy "
                   "server, please enter your correct 'Proxy Server' address in the 'File/Configuration' window "
                   "then try again. ");
const QString EngineDataUpdate::kStart = QStringLiteral("Start");
const QString EngineDataUpdate::kStop = QStringLiteral("Stop");
const QString EngineDataUpdate::kClose = QStringLiteral("Close");
const QString EngineDataUpdate::kFinish = QStringLiteral("Finish");

EngineDataUpdate::EngineDataUpdate(QObject *parent) : QObject(parent)
{
    m_view.message = kIntroMessage;
    m_view.connectStatus = kConnectStatus;
    m_view.startCaption = kStart;
    m_view.closeCaption = kClose;
}

EngineDataUpdate::~EngineDataUpdate()
{
    if (m_worker)
        m_worker->Unload();
}

void EngineDataUpdate::setWorkerIntervals(int timeOutMs, int retryIntervalMs)
{
    m_workerIntervals = {timeOutMs, retryIntervalMs};
}

void EngineDataUpdate::setMessage(const QString &text, bool red)
{
    m_view.message = text;
    m_view.messageRed = red;
}

void EngineDataUpdate::AutoUpdate()
{
    m_automatic = true;
    DoStart();
}

void EngineDataUpdate::DoStart()
{
    if (m_unloaded)
        return;
    try {
        m_busy = true;
        m_view.startCaption = kStop;
        m_view.progress = 1;
        setMessage(kWaitMessage, false);
        m_view.connectStatus = kConnectStatus;
        m_view.connectStatusVisible = true;
        m_view.closeEnabled = false;
        emit viewChanged();

        if (m_worker)
            m_worker->Unload();
        m_worker = nullptr;
        m_disconnected = false;
        m_worker = enginedata::startDownload(this, m_workerIntervals);
        if (!m_worker)
            ShowUpdateError();
    } catch (const std::exception &) {
        ShowUpdateError();
    }
}

void EngineDataUpdate::ProcessData(int status, const QString &body)
{
    if (m_unloaded)
        return;
    try {
        if (!enginedata::acceptedByUpdate(status, body)) {
            ShowUpdateError();
            return;
        }
        if (!SaveEngineDataFile(body)) {
            ShowUpdateError();
            return;
        }
        m_view.progress = 3;
        m_view.startEnabled = false;
        setMessage(kSuccessMessage, false);
        EndUpdate();
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmUpdateEngines_ProcessData:  ") + errorDescription(e));
    }
}

void EngineDataUpdate::setDisconnected(bool value)
{
    m_disconnected = value;
    if (value)
        EndUpdate();
}

void EngineDataUpdate::cmdStart_Click()
{
    if (m_unloaded || !m_view.startEnabled)
        return;
    if (m_view.startCaption == kStop && m_busy)
        StopUpdate();
    else if (m_view.startCaption == kStart && !m_busy)
        DoStart();
}

void EngineDataUpdate::StopUpdate()
{
    if (!m_worker) {
        EndUpdate();
        return;
    }
    // The worker restores the pointer when its transfer has stopped.
    UiServices::current().busy->setBusy(true);
    m_worker->Disconnect();
}

bool EngineDataUpdate::SaveEngineDataFile(const QString &text)
{
    m_view.progress = 2;
    emit viewChanged();
    return enginedata::SaveEngineDataFile(QStringLiteral("frmUpdateEngines"), text);
}

void EngineDataUpdate::ShowUpdateError()
{
    setMessage(kErrorMessage, true);
    EndUpdate();
}

void EngineDataUpdate::EndUpdate()
{
    if (m_unloaded)
        return;
    if (m_automatic) {
        Unload();
        return;
    }
    m_busy = false;
    m_view.startCaption = kStart;
    m_view.connectStatusVisible = false;
    m_view.closeEnabled = true;
    m_view.closeCaption = kFinish;
    emit viewChanged();
    emit beep();
}

void EngineDataUpdate::Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    if (m_worker)
        m_worker->Unload();
    m_worker = nullptr;
    m_busy = false;
    m_automatic = false;
    emit unloaded();
}
