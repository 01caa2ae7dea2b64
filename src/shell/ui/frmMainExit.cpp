// Leaving the program: the close box, File > Exit, the desktop's session end and the termination
// signals, which all end in Unload.
#include "frmMain.h"

#include "data/SettingKeys.h"
#include "data/modCommon.h"
#include "frame/BidWindow.h"
#include "platform/ErrorLog.h"
#include "platform/RuntimeError.h"
#include "shell/MainFormPlacement.h"
#include "shell/UnsavedEditsText.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QSessionManager>

namespace {

const QString kExitTitle = QStringLiteral("Exit Tesmarin");

} // namespace

void frmMain::closeEvent(QCloseEvent *event)
{
    // The window goes only through Unload, which ends the program.
    event->ignore();
    try {
        if (QueryUnload(true))
            Unload();
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmMain_QueryUnload error: ") + errorDescription(e));
    }
}

void frmMain::onSessionEnd(QSessionManager &manager)
{
    sessionEnd({manager.allowsInteraction(), [&manager] { manager.release(); }, [&manager] { manager.cancel(); }});
}

void frmMain::sessionEnd(const SessionEnd &end)
{
    try {
        const bool goOn = QueryUnload(end.interaction);
        if (end.interaction && end.release)
            end.release();
        if (!goOn) {
            if (!m_bUnloading && end.cancel)
                end.cancel();
            return;
        }
        Unload();
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmMain_QueryUnload error: ") + errorDescription(e));
    }
}

bool frmMain::QueryUnload(bool interactionAllowed)
{
    // A request while the user is being asked, or after the closing was accepted, is ignored; a
    // termination is not a request (Terminate).
    if (m_bAsking || m_bUnloading)
        return false;
    m_bAsking = true;
    const bool goOn = !interactionAllowed || userLetsGo();
    m_bAsking = false;
    // A termination that came while the user was asked has ended the program meanwhile.
    if (!goOn || m_bUnloading)
        return false;
    if (!interactionAllowed)
        editsSavedOrLost();
    leave();
    return true;
}

bool frmMain::userLetsGo()
{
    const auto yes = [this](const QString &text, MsgIcon icon) {
        return showMessage(kExitTitle, text, icon, MsgButtons::YesNo, MsgAnswer::Yes) == MsgAnswer::Yes &&
               !m_bUnloading;
    };
    if (!yes(QStringLiteral("Are you sure you want to exit?"), MsgIcon::Question))
        return false;
    if (BidWindow *hidden = m_scheduler.hiddenWindow(); hidden && hidden->Online()) {
        if (!yes(QStringLiteral("Auto bidding is currently running, do you want to cancel the AutoBid and close the "
                                "program?"),
                 MsgIcon::Information))
            return false;
    }
    // What is typed in an open cell is part of the edits. A text the grid refuses is told as after
    // Return, and the user stays to put it right.
    if (BidWindow *shown = m_frmBid.data(); shown && !shown->commitEdit())
        return false;
    // Saved while the user can still choose: nothing has been ended yet if they choose to stay.
    return editsSavedOrGivenUp();
}

bool frmMain::editsSavedOrGivenUp()
{
    BidWindow *shown = m_frmBid.data();
    QString why;
    if (!shown || shown->saveEdits(&why))
        return true;
    const QSharedPointer<clsAccount> account = shown->Account();
    // An edit lost here is often a lowered limit, which scheduled runs would bid past after a
    // restart: staying is the default.
    if (showMessage(kExitTitle,
                    unsavededits::notSaved(account.data(), why) +
                        QStringLiteral("\n\nDo you want to exit anyway and lose these changes?"),
                    MsgIcon::Exclamation, MsgButtons::YesNo, MsgAnswer::No) != MsgAnswer::Yes ||
        m_bUnloading)
        return false;
    WriteLog(QStringLiteral("frmMain_QueryUnload: ") + unsavededits::lostAtExit(account.data(), why));
    return true;
}

void frmMain::editsSavedOrLost()
{
    BidWindow *shown = m_frmBid.data();
    if (!shown)
        return;
    // Nobody is asked about a text the grid refuses: it cannot be saved.
    shown->commitEdit();
    QString why;
    // The reason is news only once: a run may have waited for this save for hours.
    if (shown->saveEdits(&why, SaveFailureLog::WhenNew))
        return;
    WriteLog(QStringLiteral("frmMain_QueryUnload: ") + unsavededits::lostAtExit(shown->Account().data(), why));
}

void frmMain::leave()
{
    // From here on nothing may start: no tick, no follow-up of a run that ends now.
    m_bUnloading = true;
    m_scheduler.shutDown();
    if (BidWindow *running = m_scheduler.hiddenWindow(); running && running->Online())
        running->Disconnect();
}

bool frmMain::Terminate(const QString &signalName)
{
    // Before the window is shown there is nothing of the user's to save.
    if (!m_bShown)
        return false;
    if (m_bUnloading)
        return true;
    WriteLog(QStringLiteral("frmMain_Terminate: ") + signalName +
             QStringLiteral(" received; the changes are saved and the program ends without asking"));
    // The sender waits only a short time, and nobody may be there to answer.
    closeOpenBoxes();
    editsSavedOrLost();
    leave();
    Unload();
    return true;
}

void frmMain::closeOpenBoxes()
{
    UiServices::current().messageBox->endAsking();
    // The dialogs of commands close as their Cancel would; each one's loop ends as the stack
    // unwinds to it.
    QList<QPointer<QDialog>> open;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QDialog *>(window); dialog && dialog->isVisible() && dialog->isModal())
            open.append(dialog);
    }
    for (const QPointer<QDialog> &dialog : std::as_const(open)) {
        if (dialog)
            dialog->reject();
    }
}

void frmMain::releaseBidWindow(QPointer<BidWindow> &window)
{
    if (BidWindow *w = window.data()) {
        window.clear();
        // It may be on the stack of a nested loop.
        w->deleteLater();
    }
}

void frmMain::Unload()
{
    m_bUnloading = true;
    try {
        // A window that never showed has no placement of its own to keep.
        if (m_bShown && !isMinimized()) {
            preferencekeys::write(preferencekeys::MainFormPos, mainwindow::mainFormPosText(geometry()));
            preferencekeys::write(preferencekeys::URLBoxStatus,
                                  m_bURLBoxCollapsed ? QStringLiteral("True") : QStringLiteral("False"));
        }
        m_oEngine.reset();
        m_scheduler.releaseHiddenWindow();
        releaseBidWindow(m_frmBid);
        m_selection->forgetLastNode();
        errorlog::close();
        unloadTrayIcon();
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmMain_unLoad_error: ") + errorDescription(e));
    }
    hide();
    if (m_services.quit)
        m_services.quit(0);
    else
        QCoreApplication::exit(0);
}
