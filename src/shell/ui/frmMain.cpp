#include "frmMain.h"

#include "AccountTreeWidget.h"
#include "ShellImages.h"
#include "bidmanager/KeywordGridRules.h"
#include "data/EngineNames.h"
#include "data/modCommon.h"
#include "frame/BidWindow.h"
#include "frame/MainMenus.h"
#include "platform/RuntimeError.h"
#include "shell/LeftPaneLayout.h"
#include "shell/ShellDialogs.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QSessionManager>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>

namespace {

int toPixels(int twips)
{
    return int(std::lround(double(twips) / mainwindow::kTwipsPerPixel));
}

QRect toPixels(const QRect &twips)
{
    return QRect(toPixels(twips.x()), toPixels(twips.y()), toPixels(twips.width()), toPixels(twips.height()));
}

// The left pane's first width: the longest engine name fits in the account tree (an engine's node
// is two indentation steps in, after its icon, with room for a vertical scroll bar) and the
// competitor list's caption fits beside its arrow button; never narrower than the design's pane.
int firstPaneWidth(const QTreeWidget &tree, const QLabel &urlCaption)
{
    const QFontMetrics names(tree.font());
    int longest = 0;
    for (const QString &engine : engines::bidManaged())
        longest = std::max(longest, names.horizontalAdvance(engine));
    constexpr int kItemSpacing = 12; // between icon and text, and the item's own margins
    const int treeWidth = 2 * tree.indentation() + tree.iconSize().width() + kItemSpacing + longest +
                          2 * tree.frameWidth() + tree.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &tree);
    // The tree is 25 twips narrower than the pane, the caption 300.
    return std::max({treeWidth + toPixels(25), urlCaption.sizeHint().width() + toPixels(300), toPixels(1860)});
}

// The first window width: a bid window's grid, maximised beside the left pane, gives most columns
// 1/17 of its width, so the widest of their headings decides. Never wider than a screen of 1280
// pixels, never narrower than the design's 760.
int firstWindowWidth(const QWidget &window, int paneWidth)
{
    const QFontMetrics headings(window.font());
    int widest = 0;
    for (int key = 0; key < kBidGridColumnCount; ++key) {
        const auto column = BidGridColumn(key);
        if (column != BidGridColumn::Keyword && column != BidGridColumn::URL && column != BidGridColumn::Status)
            widest = std::max(widest, headings.horizontalAdvance(columnKey(column)));
    }
    const int section = widest + 2 * window.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &window) + 4;
    // The grid's margin for its scroll bar (17) and the frames of the MDI area, bid window and grid.
    constexpr int kGridFrames = 17 + 24;
    const int width = paneWidth + toPixels(50) + 17 * section + kGridFrames;
    return std::clamp(width, 760, 1270);
}

void setCaptionColours(QLabel *label)
{
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Dark));
    palette.setColor(QPalette::WindowText, palette.color(QPalette::HighlightedText));
    label->setPalette(palette);
}

} // namespace

frmMain::frmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Vantor Corvane"));
    setWindowIcon(shellimages::programIcon());
    // The program ends through Unload only, never because its last window was closed.
    QApplication::setQuitOnLastWindowClosed(false);

    buildMenus();
    buildToolbar();
    buildLeftPane();
    buildStatusBar();
    m_selection = std::make_unique<MainWindowSelection>(*this, *m_tree, *m_lvwURLs);
    m_fileCommands = std::make_unique<MainWindowFileCommands>(*this, *m_selection, m_scheduler);
    setServices({});

    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, &frmMain::onSessionEnd);
}

frmMain::~frmMain() = default;

void frmMain::setServices(const Services &services)
{
    m_services = services;
    static NoBidWindows noBidWindows;
    Scheduler::Inputs inputs;
    inputs.accounts = [this] { return accountNodes(); };
    inputs.bidWindows = m_services.bidWindows ? m_services.bidWindows : &noBidWindows;
    inputs.window = this;
    inputs.clock = m_services.clock;
    inputs.engine = [this] { return std::shared_ptr<const clsEngine>(m_oEngine); };
    inputs.interactiveWindow = [this] { return m_frmBid.data(); };
    m_scheduler.setInputs(std::move(inputs));
}

// ---------------------------------------------------------------------------------------------
// Building the window

void frmMain::buildMenus()
{
    for (const menus::MenuSpec &spec : menus::menuSpecs()) {
        auto *menu = new QMenu(spec.caption, this);
        menu->setObjectName(spec.name);
        const QString array = spec.itemArray;
        QList<QAction *> actions;
        for (int i = 0; i < spec.items.size(); ++i) {
            const menus::MenuItemSpec &item = spec.items[i];
            const int index = i + 1;
            QAction *action = nullptr;
            if (item.caption == QLatin1String("-")) {
                action = menu->addSeparator();
            } else {
                action = menu->addAction(item.caption);
                if (!item.shortcut.isEmpty())
                    action->setShortcut(QKeySequence(item.shortcut, QKeySequence::PortableText));
                if (array == menus::ViewItems) {
                    action->setCheckable(true);
                    // The check marks are the Show command's to set: undo Qt's own toggle first.
                    connect(action, &QAction::triggered, this, [this, action, index](bool checked) {
                        {
                            const QSignalBlocker blocker(action);
                            action->setChecked(!checked);
                        }
                        runMenuCommand(menus::ViewItems, index);
                    });
                } else {
                    connect(action, &QAction::triggered, this, [this, array, index] { runMenuCommand(array, index); });
                }
            }
            action->setObjectName(array + QString::number(index));
            actions.append(action);
        }
        m_menus.insert(array.toLower(), menu);
        m_menuItems.insert(array.toLower(), actions);
    }
    for (const menus::MenuSpec &spec : menus::menuSpecs()) {
        QMenu *menu = m_menus.value(spec.itemArray.toLower());
        if (!spec.parentArray.isEmpty()) {
            // The submenu takes the place of its parent item, which keeps its index.
            QAction *placeholder = menuItem(spec.parentArray, spec.parentIndex);
            QMenu *parentMenu = m_menus.value(spec.parentArray.toLower());
            QAction *opener = parentMenu->insertMenu(placeholder, menu);
            opener->setText(placeholder->text());
            opener->setObjectName(placeholder->objectName());
            parentMenu->removeAction(placeholder);
            placeholder->deleteLater();
            m_menuItems[spec.parentArray.toLower()][spec.parentIndex - 1] = opener;
        } else if (spec.inMenuBar) {
            menuBar()->addMenu(menu);
        }
    }
}

void frmMain::buildToolbar()
{
    m_toolbar = addToolBar(QStringLiteral("tlbToolbar"));
    m_toolbar->setObjectName(QStringLiteral("tlbToolbar"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setIconSize(QSize(16, 16));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolbar->setContextMenuPolicy(Qt::PreventContextMenu);
    for (const menus::ToolbarButtonSpec &spec : menus::toolbarSpecs()) {
        if (spec.isSeparator()) {
            m_toolbar->addSeparator();
            continue;
        }
        auto *button = new QToolButton(m_toolbar);
        button->setObjectName(spec.key);
        button->setText(spec.caption);
        button->setToolTip(spec.tip);
        button->setIcon(shellimages::imgEnable(spec.image));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        const QString key = spec.key;
        connect(button, &QToolButton::clicked, this, [this, key] { tlbToolbar_ButtonClick(key); });
        if (!spec.entries.isEmpty()) {
            auto *dropDown = new QMenu(button);
            QList<QAction *> entries;
            for (int i = 0; i < spec.entries.size(); ++i) {
                QAction *entry = dropDown->addAction(spec.entries[i].text);
                entry->setObjectName(spec.entries[i].key);
                const int position = i + 1;
                connect(entry, &QAction::triggered, this,
                        [this, key, position] { tlbToolbar_ButtonMenuClick(key, position); });
                entries.append(entry);
            }
            button->setMenu(dropDown);
            button->setPopupMode(QToolButton::MenuButtonPopup);
            m_toolbarEntries.insert(key.toLower(), entries);
        }
        m_toolbar->addWidget(button);
        m_buttons.insert(key.toLower(), button);
    }
    resetPointerOver(m_toolbar);
}

void frmMain::buildLeftPane()
{
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("picSpliterVertical"));
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setHandleWidth(toPixels(50));
    m_splitter->setStyleSheet(QStringLiteral("QSplitter::handle { background: palette(button); }"
                                             "QSplitter::handle:pressed { background: palette(dark); }"));

    m_picLeft = new QWidget(m_splitter);
    m_picLeft->setObjectName(QStringLiteral("picLeft"));
    m_picLeft->setMinimumWidth(toPixels(mainwindow::kMinLeftPaneTwips) + 1);

    m_lblProjectTitle = new QLabel(QStringLiteral("  Account"), m_picLeft);
    m_lblProjectTitle->setObjectName(QStringLiteral("lblProjectTitle"));
    setCaptionColours(m_lblProjectTitle);

    m_tree = new AccountTreeWidget(m_picLeft);
    m_tree->addNode(QString(), QStringLiteral("Root"), QStringLiteral("Account"), QStringLiteral("RootAccount"));
    m_tree->node(QStringLiteral("Root"))->setExpanded(true);

    m_lblURLs = new QLabel(QStringLiteral("Competitor Watch URL"), m_picLeft);
    m_lblURLs->setObjectName(QStringLiteral("lblURLs"));
    m_lblURLs->setFont(QFont(QStringLiteral("Arial"), 8));
    setCaptionColours(m_lblURLs);

    m_cmdArrow = new QToolButton(m_picLeft);
    m_cmdArrow->setObjectName(QStringLiteral("cmdArrow"));
    m_cmdArrow->setAutoRaise(true);
    connect(m_cmdArrow, &QToolButton::clicked, this, [this] { cmdArrow_Click(); });

    m_lvwURLs = new QTreeWidget(m_picLeft);
    m_lvwURLs->setObjectName(QStringLiteral("lvwURLs"));
    m_lvwURLs->setRootIsDecorated(false);
    m_lvwURLs->setColumnCount(1);
    m_lvwURLs->setHeaderLabels({QStringLiteral("URLS")});
    m_lvwURLs->headerItem()->setData(0, Qt::UserRole, QStringLiteral("Key=URLs"));
    m_lvwURLs->header()->setStretchLastSection(false);

    m_mdi = new QMdiArea(m_splitter);
    m_mdi->setObjectName(QStringLiteral("MDIClient"));
    m_mdi->setBackground(m_mdi->palette().brush(QPalette::Mid));

    m_splitter->addWidget(m_picLeft);
    m_splitter->addWidget(m_mdi);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    // Larger than the design's 1860 twips and 760 x 525 pixels: at those sizes engine names, the
    // competitor caption and the grid's headings were cut.
    const int pane = firstPaneWidth(*m_tree, *m_lblURLs);
    // 680 high: with its title bar the window stays below the top when centred on a screen 800 high.
    resize(firstWindowWidth(*this, pane), 680);
    m_splitter->setSizes({pane, width() - pane});
    setCentralWidget(m_splitter);

    // Its controls are laid out by rule whenever it changes size (installed once they all exist).
    m_picLeft->installEventFilter(this);
    for (QWidget *w : {static_cast<QWidget *>(m_picLeft), static_cast<QWidget *>(m_lblProjectTitle),
                       static_cast<QWidget *>(m_lblURLs), static_cast<QWidget *>(m_cmdArrow)})
        resetPointerOver(w);
    resetPointerOver(m_tree->viewport());
    // A move with a button held over the tree's frame resets it too.
    m_tree->installEventFilter(this);
    resetPointerOver(m_lvwURLs->viewport());
    resetPointerOver(m_mdi->viewport());
    setArrowPicture();
}

void frmMain::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("stbStatus"));
    bar->setSizeGripEnabled(false);
    for (const menus::PanelSpec &spec : menus::panelSpecs()) {
        auto *label = new QLabel(bar);
        label->setObjectName(spec.key);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        const bool first = &spec == &menus::panelSpecs().constFirst();
        if (first)
            label->setMinimumWidth(toPixels(spec.widthTwips));
        else
            label->setFixedWidth(toPixels(spec.widthTwips));
        if (spec.key == QLatin1String("Progress")) {
            auto *layout = new QHBoxLayout(label);
            layout->setContentsMargins(2, 2, 2, 2);
            m_progress = new QProgressBar(label);
            m_progress->setObjectName(QStringLiteral("pbrSearch"));
            m_progress->setRange(0, 100);
            m_progress->setValue(0);
            m_progress->setTextVisible(false);
            layout->addWidget(m_progress);
        }
        bar->addWidget(label, first ? 1 : 0);
        m_panels.insert(spec.key.toLower(), label);
    }
    resetPointerOver(bar);
}

void frmMain::resetPointerOver(QWidget *widget)
{
    widget->setMouseTracking(true);
    widget->installEventFilter(this);
}

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove)
        UiServices::current().busy->setBusy(false);
    if (watched == m_picLeft && event->type() == QEvent::Resize)
        resizeControl();
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Layout

void frmMain::resizeControl()
{
    if (!m_picLeft)
        return;
    try {
        const int widthTwips = m_picLeft->width() * mainwindow::kTwipsPerPixel;
        const int heightTwips = m_picLeft->height() * mainwindow::kTwipsPerPixel;
        const mainwindow::LeftPaneLayout l = mainwindow::resizeControl(widthTwips, heightTwips, m_bURLBoxCollapsed);
        m_lblProjectTitle->setGeometry(toPixels(l.title));
        m_cmdArrow->setGeometry(toPixels(l.arrow));
        m_lblURLs->setGeometry(toPixels(l.urlTitle));
        m_tree->setGeometry(toPixels(l.tree));
        m_lvwURLs->setGeometry(toPixels(l.urlList));
        m_lvwURLs->setVisible(l.urlList.height() > 0);
        if (m_bLoaded && m_lvwURLs->columnCount() > 0)
            m_lvwURLs->setColumnWidth(0, toPixels(l.urlColumnWidth));
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmMain_resizeControl error : ") + errorDescription(e));
    }
}

void frmMain::setArrowPicture()
{
    m_cmdArrow->setArrowType(m_bURLBoxCollapsed ? Qt::UpArrow : Qt::DownArrow);
}

void frmMain::cmdArrow_Click()
{
    try {
        m_bURLBoxCollapsed = !m_bURLBoxCollapsed;
        setArrowPicture();
        resizeControl();
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("FrmMain_cmdArrow_Click error:  ") + errorDescription(e));
    }
}

// ---------------------------------------------------------------------------------------------
// MainWindowPort

QLabel *frmMain::panel(const QString &key) const
{
    return m_panels.value(key.toLower());
}

void frmMain::setPanelText(const QString &key, const QString &text)
{
    QLabel *label = panel(key);
    if (!label)
        return;
    label->setText(text);
    // A panel of fixed width keeps its design width until a text needs more ("Next AutoBid: " and
    // a time, a large balance, a large desktop font): then it grows to show the text whole. It
    // never shrinks back, so the bar does not jump as the texts change.
    if (label->minimumWidth() == label->maximumWidth() && label->sizeHint().width() > label->maximumWidth())
        label->setFixedWidth(label->sizeHint().width());
}

QString frmMain::panelText(const QString &key) const
{
    const QLabel *label = panel(key);
    return label ? label->text() : QString();
}

void frmMain::setPanelVisible(const QString &key, bool visible)
{
    if (QLabel *label = panel(key))
        label->setVisible(visible);
}

void frmMain::setProgressMaximum(int maximum)
{
    // Lowering the maximum below the value would reset the bar; keep the value in range instead.
    const int value = progressValue();
    const int minimum = qMin(m_progress->minimum(), maximum);
    m_progress->setRange(minimum, maximum);
    m_progress->setValue(qBound(minimum, value, maximum));
}

void frmMain::setProgressMinimum(int minimum)
{
    const int value = progressValue();
    const int maximum = qMax(m_progress->maximum(), minimum);
    m_progress->setRange(minimum, maximum);
    m_progress->setValue(qBound(minimum, value, maximum));
}

void frmMain::setProgressValue(int value)
{
    m_progress->setValue(qBound(m_progress->minimum(), value, m_progress->maximum()));
}

int frmMain::progressMaximum() const
{
    return m_progress->maximum();
}

int frmMain::progressMinimum() const
{
    return m_progress->minimum();
}

int frmMain::progressValue() const
{
    // A reset bar reports one below its minimum.
    return qMax(m_progress->minimum(), m_progress->value());
}

void frmMain::setProgressVisible(bool visible)
{
    m_progress->setVisible(visible);
}

QMenu *frmMain::menu(const QString &itemArray) const
{
    return m_menus.value(itemArray.toLower());
}

QAction *frmMain::menuItem(const QString &itemArray, int index) const
{
    const QList<QAction *> actions = m_menuItems.value(itemArray.toLower());
    return index >= 1 && index <= actions.size() ? actions[index - 1] : nullptr;
}

QToolButton *frmMain::toolbarButton(const QString &key) const
{
    return m_buttons.value(key.toLower());
}

QAction *frmMain::toolbarEntry(const QString &buttonKey, int position) const
{
    const QList<QAction *> entries = m_toolbarEntries.value(buttonKey.toLower());
    return position >= 1 && position <= entries.size() ? entries[position - 1] : nullptr;
}

void frmMain::setMenuItemEnabled(const QString &menu, int index, bool enabled)
{
    if (QAction *action = menuItem(menu, index))
        action->setEnabled(enabled);
}

void frmMain::setMenuItemChecked(const QString &menu, int index, bool checked)
{
    QAction *action = menuItem(menu, index);
    if (!action)
        return;
    const QSignalBlocker blocker(action);
    action->setCheckable(true);
    action->setChecked(checked);
}

void frmMain::setToolbarButtonEnabled(const QString &key, bool enabled)
{
    if (QToolButton *button = toolbarButton(key))
        button->setEnabled(enabled);
}

void frmMain::setToolbarEntryEnabled(const QString &buttonKey, int position, bool enabled)
{
    if (QAction *entry = toolbarEntry(buttonKey, position))
        entry->setEnabled(enabled);
}

QString frmMain::selectedNodeKey() const
{
    return m_tree->selectedKey();
}

QString frmMain::selectedNodeText() const
{
    const QTreeWidgetItem *item = m_tree->currentItem();
    return item ? item->text(0) : QString();
}

void frmMain::setTreeIdle(bool idle)
{
    m_tree->setProperty("idle", idle);
}

bool frmMain::addTreeNode(const QString &parentKey, const QString &key, const QString &text, const QString &imageKey)
{
    if (parentKey.isEmpty())
        return false;
    QTreeWidgetItem *item = m_tree->addNode(parentKey, key, text, imageKey);
    if (!item)
        return false;
    item->setExpanded(true);
    m_tree->selectQuietly(item);
    return true;
}

bool frmMain::hasTreeNode(const QString &key) const
{
    return m_tree->node(key) != nullptr;
}

// ---------------------------------------------------------------------------------------------
// ShellWindowPort

void frmMain::releaseInteractiveBidWindow()
{
    releaseBidWindow(m_frmBid);
}

void frmMain::setEngineTable(std::shared_ptr<clsEngine> engine)
{
    m_oEngine = std::move(engine);
}

void frmMain::triggerMenuItem(const QString &itemArray, int index)
{
    if (QAction *action = menuItem(itemArray, index))
        action->trigger();
}

void frmMain::popUpMenu(const QString &itemArray, const QPoint &globalPosition)
{
    if (QMenu *popup = menu(itemArray))
        popup->popup(globalPosition);
}

void frmMain::closeWindow()
{
    close();
}

void frmMain::beep()
{
    if (m_services.beep)
        m_services.beep();
    else
        QApplication::beep();
}

WaitBox *frmMain::convertSettingBox() const
{
    return m_services.convertSettingBox;
}
