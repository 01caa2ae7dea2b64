#pragma once

#include <QString>

// Where the program keeps its files. Computed once at start-up from the XDG locations; tests
// point it at a temporary folder by setting XDG_DATA_HOME/XDG_CONFIG_HOME or test mode.
class AppPaths final
{
public:
    static AppPaths fromStandardPaths();
    // Builds the three folders under the given data and config roots.
    static AppPaths underRoots(const QString &dataRoot, const QString &configRoot);

    // The process-wide paths; computed from the standard paths on first use.
    static const AppPaths &current();
    static void setCurrent(const AppPaths &paths);

    // Creates the folders with mode 0700. False when one cannot be made.
    bool ensureFolders() const;

    // All three end in "/".
    const QString &programFolder() const { return m_programFolder; }
    const QString &windowsFolder() const { return m_windowsFolder; }
    const QString &configFolder() const { return m_configFolder; }

    QString errorLogPath() const { return m_programFolder + QStringLiteral("Error.log"); }
    QString registryPath() const { return m_configFolder + QStringLiteral("registry.ini"); }
    QString secretKeyPath() const { return m_configFolder + QStringLiteral("secret.key"); }
    QString engineDataPath() const { return m_windowsFolder + QStringLiteral("qrveng.dat"); }

private:
    QString m_programFolder;
    QString m_windowsFolder;
    QString m_configFolder;
};
