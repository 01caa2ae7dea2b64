#pragma once

#include "platform/UiSeams.h"

#include <QHash>
#include <QMainWindow>

class QLabel;
class QProgressBar;
class QTreeWidget;
class QTreeWidgetItem;

// The main window: the account tree on the left and the status bar with its keyed panels.
class frmMain final : public QMainWindow, public MainWindowPort
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmMain)

public:
    explicit frmMain(QWidget *parent = nullptr);

    void setPanelText(const QString &key, const QString &text) override;
    QString panelText(const QString &key) const override;
    void setProgressMaximum(int maximum) override;
    void setProgressValue(int value) override;
    int progressMaximum() const override;
    int progressValue() const override;
    void setMenuItemEnabled(const QString &menu, int index, bool enabled) override;
    void setToolbarButtonEnabled(const QString &key, bool enabled) override;
    bool addTreeNode(const QString &parentKey, const QString &key, const QString &text,
                     const QString &imageKey) override;
    bool hasTreeNode(const QString &key) const override;

    QTreeWidget *accountTree() const { return m_tree; }

private:
    QTreeWidget *m_tree = nullptr;
    QProgressBar *m_progress = nullptr;
    QHash<QString, QLabel *> m_panels;
    QHash<QString, QTreeWidgetItem *> m_nodes;
};
