// The main window's commands: the menus, the toolbar and the Help commands carried out here; the
// File commands and the selection's have classes of their own, and the bid window's commands are
// handed to it by index.
#include "frmMain.h"

#include "data/DealerSettings.h"
#include "data/DocumentOpening.h"
#include "data/modCommon.h"
#include "frame/BidWindow.h"
#include "frame/MainMenus.h"
#include "platform/AppPaths.h"
#include "platform/DocumentOpener.h"
#include "platform/RuntimeError.h"
#include "shell/HelpFile.h"
#include "shell/ShellDialogs.h"
#include "shell/ToolbarCommands.h"

#include <QAction>
#include <QFileInfo>
#include <QStandardPaths>

// ---------------------------------------------------------------------------------------------
// Dispatch

void frmMain::runMenuCommand(const QString &itemArray, int index)
{
    // No failure leaves a menu or toolbar handler.
    try {
        using namespace menus;
        auto is = [&itemArray](const QString &name) { return itemArray.compare(name, Qt::CaseInsensitive) == 0; };
        if (is(FileItems))
            m_fileCommands->mnuFileItems_Click(index);
        else if (is(KeywordsItem))
            mnuKeywordsItem_Click(index);
        else if (is(ViewItems))
            mnuViewItems_Click(index);
        else if (is(URLItems))
            mnuURLItems_Click(index);
        else if (is(RunItems))
            mnuRunItems_Click(index);
        else if (is(RunMenuBidsItems))
            mnuRunMenuBidsItems_Click(index);
        else if (is(ReportItems))
            mnuReportItems_Click(index);
        else if (is(HelpItems))
            mnuHelpItems_Click(index);
        else if (is(OpenPageItem))
            m_selection->mnuOpenPageItem_Click(index);
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmMain_") + itemArray + QStringLiteral("_Click error: ") + errorDescription(e));
    }
}

void frmMain::tlbToolbar_ButtonClick(const QString &key)
{
    const mainwindow::MenuCommand command = mainwindow::toolbarFaceCommand(key);
    if (command.index > 0)
        runMenuCommand(command.menu, command.index);
}

void frmMain::tlbToolbar_ButtonMenuClick(const QString &buttonKey, int position)
{
    const mainwindow::MenuCommand command = mainwindow::toolbarEntryCommand(buttonKey, position, selectedNodeKey());
    if (command.index > 0)
        runMenuCommand(command.menu, command.index);
}

void frmMain::mnuKeywordsItem_Click(int index)
{
    if (m_frmBid)
        m_frmBid->mnuKeywordsItemClick(index);
}

void frmMain::mnuViewItems_Click(int index)
{
    QAction *clicked = menuItem(menus::ViewItems, index);
    if (!m_frmBid || !clicked || clicked->isChecked())
        return; // the list shown already: not refilled
    for (int i = 1; i <= 2; ++i)
        setMenuItemChecked(menus::ViewItems, i, i == index);
    m_frmBid->ShowButtonItemsClick(index);
}

void frmMain::mnuRunItems_Click(int index)
{
    // Item 2 only opens the "Manual Bids" submenu.
    if (m_frmBid && index != 2)
        m_frmBid->mnuRunItemsClick(index);
}

void frmMain::mnuRunMenuBidsItems_Click(int index)
{
    if (m_frmBid)
        m_frmBid->mnuRunMenuBidsItemsClick(index);
}

void frmMain::mnuReportItems_Click(int index)
{
    if (m_frmBid)
        m_frmBid->mnuReportItemsClick(index);
}

void frmMain::mnuURLItems_Click(int index)
{
    switch (index) {
    case 1:
        m_selection->EditURLs();
        break;
    case 2:
        m_selection->ShowURLPosition();
        break;
    case 3:
        m_selection->openCompetitorSite();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Help menu

void frmMain::mnuHelpItems_Click(int index)
{
    switch (index) {
    case 1: {
        const QString programFolder = AppPaths::current().programFolder();
        const QString shipped = installFolder();
        const QString file = mainwindow::locateHelpFile(programFolder, shipped);
        if (!file.isEmpty()) {
            OpenDocument(file, 1, OpenFailure{QStringLiteral("Help Contents"), noProgramForFile(file)});
        } else {
            // Named where the program ships it.
            const QString expected = (shipped.isEmpty() ? programFolder : shipped) + mainwindow::HelpFileName;
            showMessage(QStringLiteral("Help Contents"),
                        QStringLiteral("Cannot find the '") + expected +
                            QStringLiteral("' Help file. Please check to see that the file exists on your disk. If it "
                                           "doesn't, you need to reinstall it."),
                        MsgIcon::Information, MsgButtons::Ok);
        }
        break;
    }
    case 3:
        OpenDocument(DealerSettings::global().SupportURL().toString(), 1);
        break;
    case 4:
        OpenDocument(DealerSettings::global().DealerURL().toString(), 1);
        break;
    case 6:
        dialogs().showAbout();
        break;
    default:
        break;
    }
}
