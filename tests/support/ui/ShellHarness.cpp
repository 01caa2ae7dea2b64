#include "ShellHarness.h"

#include "EngineDataFile.h"
#include "data/RegistryAPI.h"
#include "platform/ErrorLog.h"
#include "shell/modStartUp.h"
#include "shell/ui/clsMain.h"
#include "shell/ui/frmMain.h"

#include <QFileInfo>

ShellHarness::ShellHarness(BidWindowFactory *bidWindowFactory)
{
    CorvaneShell::Options options;
    options.services = {&ui.messageBox, &ui.fileDialog, &ui.desktop, &ui.busy, nullptr};
    options.window.dialogs = &dialogs;
    options.window.bidWindows = bidWindowFactory ? bidWindowFactory : &bidWindows;
    options.window.clock = &clock;
    options.window.quit = [this](int code) { quitCodes << code; };
    options.window.trayAvailable = [this] { return trayAvailable; };
    options.window.beep = [this] { ++beeps; };
    options.splashMs = 60000;
    shell = std::make_unique<CorvaneShell>(options);
}

ShellHarness::~ShellHarness()
{
    shell.reset();
    errorlog::close();
}

bool ShellHarness::start()
{
    return modStartUp::Main(*shell, clock);
}

bool ShellHarness::startLater()
{
    recordVersion();
    if (!QFileInfo::exists(env.paths().engineDataPath()))
        EngineDataFile().write();
    return start();
}

void ShellHarness::recordVersion()
{
    CreateRegistryKey(HKEY_CURRENT_USER, regkeys::Version);
    SetRegistryValue(HKEY_CURRENT_USER, regkeys::Version, QStringLiteral("Version"), REG_SZ, QStringLiteral("1.0.0"));
}

void ShellHarness::writeAccountList(const QByteArray &bytes)
{
    writeFileBytes(env.paths().programFolder() + QStringLiteral("Account.vtx"), bytes);
}

void ShellHarness::setPreference(const QString &name, const QString &value)
{
    CreateRegistryKey(HKEY_CURRENT_USER, regkeys::Preference);
    SetRegistryValue(HKEY_CURRENT_USER, regkeys::Preference, name, REG_SZ, value);
}

QString ShellHarness::preference(const QString &name) const
{
    return GetRegistryValue(HKEY_CURRENT_USER, regkeys::Preference, name, REG_SZ, QString());
}

frmMain &ShellHarness::window()
{
    return shell->mainWindow();
}

clsMain &ShellHarness::tree()
{
    return *shell->accountTreeController();
}

QStringList ShellHarness::messageTexts() const
{
    QStringList texts;
    for (const FakeMessageBox::Shown &shown : ui.messageBox.shown)
        texts << shown.text;
    return texts;
}
