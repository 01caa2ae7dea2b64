#pragma once

#include "platform/AppPaths.h"

#include <QString>
#include <QTemporaryDir>

// A fresh program folder, machine-wide folder, config folder and settings store for one test:
// everything the program writes goes under a temporary folder removed afterwards.
class TestEnvironment final
{
public:
    TestEnvironment();
    ~TestEnvironment();
    Q_DISABLE_COPY_MOVE(TestEnvironment)

    const AppPaths &paths() const { return m_paths; }
    QString root() const { return m_dir.path(); }
    QString errorLog() const; // the log's text so far
    bool isValid() const { return m_dir.isValid(); }

private:
    QTemporaryDir m_dir;
    AppPaths m_paths;
};

// Writes bytes to a file, making its folders.
bool writeFileBytes(const QString &path, const QByteArray &bytes);
QByteArray readFileBytes(const QString &path);
