#include "frmMain.h"

#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <QTreeWidget>

frmMain::frmMain(QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Corvane"));
    resize(1000, 700);

    m_tree = new QTreeWidget(this);
    m_tree->setHeaderHidden(true);
    auto *root = new QTreeWidgetItem(m_tree, {QStringLiteral("Accounts")});
    root->setExpanded(true);
    m_nodes.insert(QStringLiteral("Root"), root);
    setCentralWidget(m_tree);

    for (const char *key : {"Description", "Progress", "Balance", "KeywordCount", "AutoRun"}) {
        const QString name = QString::fromLatin1(key);
        if (name == QLatin1String("Progress")) {
            m_progress = new QProgressBar(this);
            m_progress->setRange(0, 100);
            m_progress->setValue(0);
            m_progress->setTextVisible(false);
            statusBar()->addWidget(m_progress, 1);
        }
        auto *label = new QLabel(this);
        label->setObjectName(name);
        statusBar()->addWidget(label, name == QLatin1String("Description") ? 3 : 1);
        m_panels.insert(name, label);
    }
}

void frmMain::setPanelText(const QString &key, const QString &text)
{
    if (QLabel *label = m_panels.value(key))
        label->setText(text);
}

QString frmMain::panelText(const QString &key) const
{
    const QLabel *label = m_panels.value(key);
    return label ? label->text() : QString();
}

void frmMain::setProgressMaximum(int maximum)
{
    // Lowering the maximum below the value would reset the bar; keep the value in range instead.
    if (m_progress->value() > maximum)
        m_progress->setValue(maximum);
    m_progress->setMaximum(maximum);
}

void frmMain::setProgressValue(int value)
{
    m_progress->setValue(qBound(m_progress->minimum(), value, m_progress->maximum()));
}

int frmMain::progressMaximum() const
{
    return m_progress->maximum();
}

int frmMain::progressValue() const
{
    return qMax(0, m_progress->value());
}

void frmMain::setMenuItemEnabled(const QString &, int, bool)
{
    // The menus arrive with the full main window.
}

void frmMain::setToolbarButtonEnabled(const QString &, bool) {}

bool frmMain::addTreeNode(const QString &parentKey, const QString &key, const QString &text, const QString &)
{
    QTreeWidgetItem *parent = m_nodes.value(parentKey);
    if (!parent || m_nodes.contains(key))
        return false;
    auto *item = new QTreeWidgetItem(parent, {text});
    item->setData(0, Qt::UserRole, key);
    m_nodes.insert(key, item);
    parent->sortChildren(0, Qt::AscendingOrder);
    item->setExpanded(true);
    m_tree->setCurrentItem(item);
    return true;
}

bool frmMain::hasTreeNode(const QString &key) const
{
    return m_nodes.contains(key);
}
