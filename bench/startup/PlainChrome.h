#pragma once

#include "frame/MainMenus.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>

// The baseline of the start-up benchmarks: a main window with the program's chrome built plainly,
// as any Qt program would: the seven menus of their items (and the submenu), a toolbar of the
// same buttons with the style's icons, the five status panels, and a splitter holding the tree
// and an MDI area.
struct PlainTree
{
    QStringList engines;
    QList<QStringList> accounts; // per engine
};

// `size`: the program's first window size, so both paint as many pixels.
inline QMainWindow *plainMainWindow(const PlainTree &tree, QSize size)
{
    auto *window = new QMainWindow;
    window->resize(size);
    QHash<QString, QMenu *> menus;
    for (const menus::MenuSpec &spec : menus::menuSpecs()) {
        QMenu *menu = nullptr;
        if (spec.inMenuBar)
            menu = window->menuBar()->addMenu(spec.caption);
        else if (QMenu *parent = menus.value(spec.parentArray))
            menu = parent->addMenu(spec.caption);
        else
            menu = new QMenu(spec.caption, window);
        menus.insert(spec.itemArray, menu);
        for (const menus::MenuItemSpec &item : spec.items) {
            if (item.caption == QLatin1String("-"))
                menu->addSeparator();
            else
                menu->addAction(item.caption)->setShortcut(QKeySequence(item.shortcut));
        }
    }
    QToolBar *toolbar = window->addToolBar(QStringLiteral("Toolbar"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    const QIcon icon = window->style()->standardIcon(QStyle::SP_FileIcon);
    for (const menus::ToolbarButtonSpec &spec : menus::toolbarSpecs()) {
        if (spec.isSeparator()) {
            toolbar->addSeparator();
            continue;
        }
        QAction *action = toolbar->addAction(icon, spec.caption);
        action->setToolTip(spec.tip);
        if (!spec.entries.isEmpty()) {
            auto *menu = new QMenu(window);
            for (const menus::ToolbarEntrySpec &entry : spec.entries)
                menu->addAction(entry.text);
            action->setMenu(menu);
            if (auto *button = qobject_cast<QToolButton *>(toolbar->widgetForAction(action)))
                button->setPopupMode(QToolButton::MenuButtonPopup);
        }
    }
    for (const menus::PanelSpec &panel : menus::panelSpecs()) {
        auto *label = new QLabel(panel.key);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        window->statusBar()->addWidget(label, panel.widthTwips == 0 ? 1 : 0);
    }
    auto *splitter = new QSplitter(window);
    auto *view = new QTreeWidget(splitter);
    view->setHeaderHidden(true);
    auto *root = new QTreeWidgetItem(QStringList{QStringLiteral("Account")});
    QStringList engines = tree.engines;
    std::sort(engines.begin(), engines.end());
    for (const QString &engine : engines) {
        auto *node = new QTreeWidgetItem(root, QStringList{engine});
        QStringList names = tree.accounts.value(tree.engines.indexOf(engine));
        std::sort(names.begin(), names.end());
        for (const QString &name : names)
            new QTreeWidgetItem(node, QStringList{name});
    }
    view->addTopLevelItem(root);
    view->expandAll();
    splitter->addWidget(view);
    splitter->addWidget(new QMdiArea(splitter));
    splitter->setSizes({124, 636});
    window->setCentralWidget(splitter);
    return window;
}
