#include "frmAutoBid.h"

#include "KeywordGridDelegate.h"
#include "KeywordGridView.h"
#include "QtKeywordDialogs.h"
#include "RankingList.h"
#include "bidmanager/BidSession.h"
#include "bidmanager/KeywordGridModel.h"
#include "data/modCommon.h"
#include "platform/RuntimeError.h"
#include "platform/UiSeams.h"

#include <QEvent>
#include <QHeaderView>
#include <QMenu>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The part of the grid's width the columns leave free, as the grid has always left it.
constexpr int kWidthMargin = 17;

// A heading wider than its column's share keeps its whole text; the width it takes comes out of
// the Keyword column, then URL, as far as their own headings let them. (A deviation from the
// shares alone, which cut "UpperLimit" and "LowerLimit" in any window a 1280-pixel screen holds.)
void keepHeadingsWhole(const QHeaderView *header, std::array<int, kBidGridColumnCount> &widths)
{
    const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 2;
    const auto needs = [&](BidGridColumn column) {
        return header->fontMetrics().horizontalAdvance(columnKey(column)) + margins;
    };
    int extra = 0;
    for (int key = 0; key < kBidGridColumnCount; ++key) {
        const auto column = BidGridColumn(key);
        if (column == BidGridColumn::Keyword || column == BidGridColumn::URL || column == BidGridColumn::Status)
            continue;
        if (widths[size_t(key)] < needs(column)) {
            extra += needs(column) - widths[size_t(key)];
            widths[size_t(key)] = needs(column);
        }
    }
    for (const BidGridColumn column : {BidGridColumn::Keyword, BidGridColumn::URL}) {
        int &width = widths[size_t(column)];
        const int given = std::min(extra, std::max(0, width - needs(column)));
        width -= given;
        extra -= given;
    }
}
} // namespace

frmAutoBid::frmAutoBid(BidSession &session, QWidget *parent)
    : QWidget(parent), m_session(&session), m_dialogs(std::make_unique<QtKeywordDialogs>(this))
{
    setObjectName(QStringLiteral("frmAutoBid"));
    setWindowTitle(session.Caption());

    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setObjectName(QStringLiteral("picSpliterHorizon"));
    m_splitter->setChildrenCollapsible(false);

    m_grdBidsManage = new KeywordGridView(m_splitter);
    m_grdBidsManage->setObjectName(QStringLiteral("grdBidsManage"));
    KeywordGridModel &model = session.grid();
    m_grdBidsManage->setModel(&model);
    // The grid's selection is the model's own, so a window without a view has one too.
    QItemSelectionModel *made = m_grdBidsManage->selectionModel();
    m_grdBidsManage->setSelectionModel(model.selectionModel());
    delete made;
    m_delegate = new KeywordGridDelegate(m_grdBidsManage);
    m_grdBidsManage->setItemDelegate(m_delegate);
    m_grdBidsManage->setColumnHidden(int(BidGridColumn::Status), true);
    QHeaderView *header = m_grdBidsManage->horizontalHeader();
    model.setShadeColor(header->palette().color(QPalette::Button));
    applyColumnOrder();

    m_lvwRanking = new RankingList(m_splitter);
    m_splitter->addWidget(m_grdBidsManage);
    m_splitter->addWidget(m_lvwRanking);
    m_splitter->setStretchFactor(0, 4);
    m_splitter->setStretchFactor(1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);

    session.setKeywordDialogs(m_dialogs.get());
    session.setViewActivity([this] {
        // A refused text is being told, and its editor opens again with it.
        if (m_refusing)
            return BidWindow::Activity::Dialog;
        return m_grdBidsManage->isEditing() ? BidWindow::Activity::Editing : BidWindow::Activity::AtRest;
    });
    m_grdBidsManage->viewport()->installEventFilter(this);

    connect(&session, &BidSession::captionChanged, this, &QWidget::setWindowTitle);
    connect(&session, &BidSession::rankingRequested, this, &frmAutoBid::showRanking);
    connect(&session, &BidSession::rankingCleared, this, [this] { m_lvwRanking->ShowKeywordRanking({}, {}); });
    connect(&session, &BidSession::rowShown, this, [this](int row) {
        if (QAbstractItemModel *m = m_grdBidsManage->model())
            m_grdBidsManage->scrollTo(m->index(row, 0));
    });
    connect(&model, &KeywordGridModel::columnOrderChanged, this, &frmAutoBid::applyColumnOrder);
    connect(header, &QHeaderView::sectionMoved, this, &frmAutoBid::grdBidsManage_AfterMoveColumn);
    connect(m_delegate, &KeywordGridDelegate::refused, this, &frmAutoBid::editRefused);
    connect(m_grdBidsManage, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (m_session)
            m_session->grdBidsManage_DblClick(index.row(), index.column());
    });
    connect(m_grdBidsManage, &KeywordGridView::keyDown, this, [this](int key) {
        if (m_session)
            m_session->grdBidsManage_KeyDown(key);
    });
    connect(m_grdBidsManage, &KeywordGridView::rightButtonReleased, this, [this](const QPoint &at) {
        if (m_keywordsMenu)
            m_keywordsMenu->popup(at);
    });
    connect(m_grdBidsManage, &KeywordGridView::mouseMoved, this, &frmAutoBid::grdBidsManage_MouseMove);
    connect(m_grdBidsManage, &KeywordGridView::editorClosed, this, [this] {
        if (m_session && !m_refusing)
            m_session->viewCameToRest();
    });
}

frmAutoBid::~frmAutoBid()
{
    detach();
}

void frmAutoBid::setKeywordsMenu(QMenu *menu)
{
    m_keywordsMenu = menu;
}

QMenu *frmAutoBid::keywordsMenu() const
{
    return m_keywordsMenu.data();
}

void frmAutoBid::showRanking(const QString &keyword, const QString &url)
{
    if (!m_session)
        return;
    m_lvwRanking->setEngineName(m_session->EngineName());
    m_lvwRanking->setAccountName(m_session->AccountName());
    m_lvwRanking->ShowKeywordRanking(keyword, url);
}

void frmAutoBid::applyColumnOrder()
{
    const auto *model = qobject_cast<const KeywordGridModel *>(m_grdBidsManage->model());
    if (!model)
        return;
    const ColumnOrder &order = model->columnOrder();
    QHeaderView *header = m_grdBidsManage->horizontalHeader();
    m_applyingOrder = true;
    for (int position = 0; position < kBidGridColumnCount; ++position) {
        for (int key = 0; key < kBidGridColumnCount; ++key) {
            if (order[size_t(key)] == position && header->visualIndex(key) != position)
                header->moveSection(header->visualIndex(key), position);
        }
    }
    m_applyingOrder = false;
}

void frmAutoBid::grdBidsManage_AfterMoveColumn()
{
    auto *model = qobject_cast<KeywordGridModel *>(m_grdBidsManage->model());
    if (m_applyingOrder || !model)
        return;
    ColumnOrder order{};
    const QHeaderView *header = m_grdBidsManage->horizontalHeader();
    for (int key = 0; key < kBidGridColumnCount; ++key)
        order[size_t(key)] = header->visualIndex(key);
    model->setColumnOrder(order);
}

void frmAutoBid::Resize()
{
    try {
        std::optional<std::array<int, kBidGridColumnCount>> widths =
            columnWidths(m_grdBidsManage->viewport()->width() - kWidthMargin);
        if (!widths)
            return;
        keepHeadingsWhole(m_grdBidsManage->horizontalHeader(), *widths);
        for (int key = 0; key < kBidGridColumnCount; ++key) {
            if (key != int(BidGridColumn::Status))
                m_grdBidsManage->setColumnWidth(key, (*widths)[size_t(key)]);
        }
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("Resize_Error: ") + errorDescription(e));
    }
}

void frmAutoBid::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // The ranking list starts at four fifths of the height.
    const int height = m_splitter->height();
    if (height > 0)
        m_splitter->setSizes({height * 4 / 5, height - height * 4 / 5});
    Resize();
}

bool frmAutoBid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grdBidsManage->viewport() && event->type() == QEvent::Resize)
        Resize();
    return QWidget::eventFilter(watched, event);
}

void frmAutoBid::editRefused(const QPersistentModelIndex &index, const QString &text, const QString &message)
{
    // One message for one refusal, however many ways Qt closed the editor.
    if (m_refusing)
        return;
    m_refusing = true;
    // Told and reopened once the editor has closed: a message box inside Qt's commit would run
    // the event loop in the middle of it.
    QMetaObject::invokeMethod(
        this,
        [this, index, text, message] {
            const QPointer<frmAutoBid> self(this);
            showMessage(m_session ? m_session->Caption() : windowTitle(), message, MsgIcon::Information,
                        MsgButtons::Ok);
            if (!self)
                return;
            m_refusing = false;
            if (!m_session)
                return;
            if (!index.isValid()) {
                m_session->viewCameToRest();
                return;
            }
            m_delegate->setReopenText(index, text);
            m_grdBidsManage->setCurrentIndex(index);
            m_grdBidsManage->edit(index);
        },
        Qt::QueuedConnection);
}

bool frmAutoBid::commitEdit()
{
    // A refusal is raised, and told later, from inside the commit.
    m_grdBidsManage->commitEditor();
    return !m_refusing;
}

void frmAutoBid::grdBidsManage_MouseMove()
{
    if (m_session)
        UiServices::current().busy->setBusy(m_session->Online());
}

void frmAutoBid::detach()
{
    if (m_session) {
        m_session->setViewActivity({});
        disconnect(m_session, nullptr, this, nullptr);
        disconnect(&m_session->grid(), nullptr, this, nullptr);
        if (m_session->keywordDialogs() == m_dialogs.get())
            m_session->setKeywordDialogs(nullptr);
    }
    m_session = nullptr;
    m_grdBidsManage->setModel(nullptr);
}
