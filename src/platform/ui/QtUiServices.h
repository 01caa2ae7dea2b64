#pragma once

#include "platform/DocumentOpener.h"
#include "platform/UiSeams.h"

#include <QList>
#include <QPointer>

class QMessageBox;
class QWidget;

// The widget implementations of the UI seams, installed by the shell at start-up.
class QtMessageBox final : public MessageBoxService
{
public:
    explicit QtMessageBox(QWidget *parent = nullptr) : m_parent(parent) {}
    MsgAnswer show(const QString &title, const QString &text, MsgIcon icon, MsgButtons buttons,
                   MsgAnswer defaultButton) override;
    void endAsking() override;
    void setParent(QWidget *parent) { m_parent = parent; }

private:
    QWidget *m_parent = nullptr;
    // The boxes shown now, innermost last.
    QList<QPointer<QMessageBox>> m_open;
    bool m_ended = false;
};

class QtFileDialog final : public FileDialogService
{
public:
    QString getOpenFileName(const QString &folder, const QString &filter, int *filterIndex) override;
    QString getSaveFileName(const QString &folder, const QString &defaultName, const QString &filter,
                            int *filterIndex) override;

    // "Text files (*.txt)|*.txt|All Files (*.*)|*.*" as Qt name filters.
    static QStringList toNameFilters(const QString &filter);
};

// Hands files to the desktop's opener program ("xdg-open"), which ends non-zero when no program
// handles the file. The opener runs on its own; its end is awaited by a signal, never by blocking
// the window. Web addresses go to Qt's opener.
class QtDesktop final : public DesktopService, public DocumentOpener
{
public:
    explicit QtDesktop(QString opener = QStringLiteral("xdg-open")) : m_opener(std::move(opener)) {}
    // Qt's opener: true once the opener program was started, whatever it then finds.
    bool openUrl(const QUrl &url) override;
    void open(const QUrl &url, std::function<void()> failed) override;

private:
    QString m_opener;
};

class QtBusyPointer final : public BusyPointer
{
public:
    void setBusy(bool busy) override;
};
