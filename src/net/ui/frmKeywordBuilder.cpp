/*
 * A dialog that fetches keyword suggestions for a chosen service and keyword, lists them with
 * their counts, and lets the user add selected rows to the keyword collection or delete them.
 * Prepare fills the service box, the keyword history and the list, the list coming from a cache
 * file named after the current service and keyword. cmdGet starts a clsKeywordBuilder request that
 * is handed this dialog to write rows, progress and status into; DownLoadCompleted then stores the
 * rows in the cache. While m_busy holds, the inputs are locked and Get turns into Stop, whose
 * disconnect a timer polls. The keyword history is written back only by DoOK.
 */
#include "frmKeywordBuilder.h"

#include "data/clsKeyword.h"
#include "data/clsKeywords.h"
#include "data/modCommon.h"
#include "data/ui/CenterForm.h"
#include "net/SuggestionFiles.h"
#include "net/clsKeywordBuilder.h"
#include "platform/AppPaths.h"
#include "platform/RuntimeError.h"
#include "platform/UiSeams.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <exception>

// The button's text doubles as its state: cmdGet_Click compares it with kGet and kStop to decide
// whether to start or stop.
const QString frmKeywordBuilder::kGet = QStringLiteral("&Get...");
const QString frmKeywordBuilder::kStop = QStringLiteral("S&top");
const QString frmKeywordBuilder::kDownloadCompleted = QStringLiteral(" Download completed.");
const QString frmKeywordBuilder::kDownloadFailed = QStringLiteral(" Download failed.");
const QString frmKeywordBuilder::kStopped = QStringLiteral("Stop.");

namespace {
const QString &title()
{
    return clsKeywordBuilder::kTitle;
}

// With autoDefault off, no button becomes the dialog's default, so Enter in the keyword box does
// not press one.
QPushButton *makeButton(QWidget *parent, const char *name, const QString &text, const QString &tip)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(tip);
    button->setAutoDefault(false);
    return button;
}
} // namespace

frmKeywordBuilder::frmKeywordBuilder(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmKeywordBuilder"));
    setWindowTitle(title());

    lblEngine = new QLabel(QStringLiteral("Select an engine:"), this);
    lblEngine->setObjectName(QStringLiteral("lblEngine"));
    cboEngine = new QComboBox(this);
    cboEngine->setObjectName(QStringLiteral("cboEngine"));
    cboEngine->setEditable(false);

    lblKeyword = new QLabel(QStringLiteral("Enter a  keyword:"), this);
    lblKeyword->setObjectName(QStringLiteral("lblKeyword"));
    cboKeyword = new QComboBox(this);
    cboKeyword->setObjectName(QStringLiteral("cboKeyword"));
    auto *keywordEdit = new QLineEdit(cboKeyword);
    keywordEdit->setObjectName(QStringLiteral("cboKeywordEdit"));
    // Connected before the box connects its own handler, which may match the typed text to an
    // entry and report it as activated.
    connect(keywordEdit, &QLineEdit::editingFinished, this, [this] { m_finishingEdit = true; });
    cboKeyword->setLineEdit(keywordEdit);
    // This second handler runs after the box's own, so m_finishingEdit is true only while the box
    // handles the finished edit; the activated handler below skips activations in that window.
    connect(keywordEdit, &QLineEdit::editingFinished, this, [this] { m_finishingEdit = false; });
    // Enter does not add typed text to the history; DoGet adds it when a request starts.
    cboKeyword->setInsertPolicy(QComboBox::NoInsert);
    // Typed text stays as typed: no completion from the history.
    cboKeyword->setCompleter(nullptr);
    // The filter catches Delete in the edit, where it removes the picked history entry.
    keywordEdit->installEventFilter(this);

    cmdGet = makeButton(this, "cmdGet", kGet, QStringLiteral("Get keywords"));

    lvwKeywords = new QTreeWidget(this);
    lvwKeywords->setObjectName(QStringLiteral("lvwKeywords"));
    lvwKeywords->setRootIsDecorated(false);
    lvwKeywords->setUniformRowHeights(true);
    lvwKeywords->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvwKeywords->setSortingEnabled(false);
    // The filter on the list itself catches Delete, which runs DoDelete.
    lvwKeywords->installEventFilter(this);
    // The columns follow the list's own width, which the layout sets only after the window's resize.
    lvwKeywords->viewport()->installEventFilter(this);

    cmdAddToList = makeButton(this, "cmdAddToList", QStringLiteral("&Add to List"),
                              QStringLiteral("Add selected keywords to the Project"));
    cmdDelete = makeButton(this, "cmdDelete", QStringLiteral("&Delete"), QStringLiteral("Delete keywords"));
    cmdClose = makeButton(this, "cmdClose", QStringLiteral("&Close"), QStringLiteral("Close"));

    stbStatus = new QStatusBar(this);
    stbStatus->setObjectName(QStringLiteral("stbStatus"));
    stbStatus->setSizeGripEnabled(false);
    lblStatusPanel = new QLabel(stbStatus);
    lblStatusPanel->setObjectName(QStringLiteral("Status"));
    stbStatus->addWidget(lblStatusPanel, 1);
    pbrSearch = new QProgressBar(stbStatus);
    pbrSearch->setObjectName(QStringLiteral("pbrSearch"));
    pbrSearch->setTextVisible(false);
    pbrSearch->setMaximum(kProgressMaximum);
    pbrSearch->setValue(0);
    stbStatus->addPermanentWidget(pbrSearch);

    tmrDisconnect = new QTimer(this);
    tmrDisconnect->setObjectName(QStringLiteral("tmrDisconnect"));
    // The timer runs only while a stop waits for the request to let go; it is started by
    // StopRetrieval and stopped by onDisconnectTick or DownLoadCompleted.
    tmrDisconnect->setInterval(kDisconnectPollMs);

    auto *boxes = new QGridLayout;
    boxes->addWidget(lblEngine, 0, 0);
    boxes->addWidget(cboEngine, 0, 1);
    boxes->addWidget(lblKeyword, 1, 0);
    boxes->addWidget(cboKeyword, 1, 1);
    boxes->addWidget(cmdGet, 1, 2);
    boxes->setColumnStretch(1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdAddToList);
    buttons->addWidget(cmdDelete);
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addWidget(lvwKeywords, 1);
    layout->addLayout(buttons);
    layout->addWidget(stbStatus);
    resize(480, 420);

    connect(cmdGet, &QPushButton::clicked, this, &frmKeywordBuilder::cmdGet_Click);
    connect(cmdAddToList, &QPushButton::clicked, this, &frmKeywordBuilder::DoADDToList);
    connect(cmdDelete, &QPushButton::clicked, this, &frmKeywordBuilder::DoDelete);
    connect(cmdClose, &QPushButton::clicked, this, &frmKeywordBuilder::DoOK);
    connect(tmrDisconnect, &QTimer::timeout, this, &frmKeywordBuilder::onDisconnectTick);
    // Choosing another service shows its cached list for the keyword already in the box.
    connect(cboEngine, &QComboBox::activated, this, [this] { RefreshKeywordList(); });
    // Typing makes the text a new keyword, which DoGet will then add to the history.
    connect(keywordEdit, &QLineEdit::textEdited, this, [this] { m_keywordPicked = false; });
    // A keyword chosen from the history is marked as picked, and its cached list is shown.
    // Activations raised while an edit finishes are skipped, so pressing Enter after typing does
    // not count as picking.
    connect(cboKeyword, &QComboBox::activated, this, [this] {
        if (m_finishingEdit)
            return;
        m_keywordPicked = true;
        RefreshKeywordList();
    });

    InitListView();
}

frmKeywordBuilder::~frmKeywordBuilder()
{
    // The children go after this part of the window: the keyword box's edit, losing its focus
    // then, must not call back into it.
    for (QObject *source : std::initializer_list<QObject *>{cboKeyword->lineEdit(), cboKeyword, cboEngine}) {
        source->disconnect(this);
        source->removeEventFilter(this);
    }
    lvwKeywords->removeEventFilter(this);
    lvwKeywords->viewport()->removeEventFilter(this);
    m_EngineObject = nullptr;
    // dropRequest detaches a live request so it no longer writes into this dialog.
    dropRequest();
}

// Two columns, keyword then count, matching the text(0) and text(1) that rows() and DoADDToList
// read.
void frmKeywordBuilder::InitListView()
{
    clearRows();
    lvwKeywords->setColumnCount(2);
    lvwKeywords->setHeaderLabels({QStringLiteral("Keywords"), QStringLiteral("Count")});
}

void frmKeywordBuilder::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    CenterForm(this);
}

void frmKeywordBuilder::setDisconnectPollMs(int ms)
{
    tmrDisconnect->setInterval(ms);
}

// The order matters: the list comes from a cache file named by the current service and keyword, so
// both boxes are filled before RefreshKeywordList reads it.
void frmKeywordBuilder::Prepare()
{
    PopulateEngine();
    PopulateKeywordComBo();
    RefreshKeywordList();
}

// --- what a request writes ---

void frmKeywordBuilder::setProgress(int value)
{
    pbrSearch->setValue(value);
}

QString frmKeywordBuilder::statusText() const
{
    return lblStatusPanel->text();
}

void frmKeywordBuilder::setStatusText(const QString &text)
{
    lblStatusPanel->setText(text);
}

// Rows are keyed "Key" + keyword in m_rowKeys. A keyword already listed is refused with false,
// which PopulateListView logs; a cache holding "shoes" twice lists it once.
bool frmKeywordBuilder::addListItem(const QString &keyword, const QString &count)
{
    const QString key = QStringLiteral("Key") + keyword;
    if (m_rowKeys.contains(key))
        return false;
    auto *item = new QTreeWidgetItem(lvwKeywords, QStringList{keyword, count});
    m_rowKeys.insert(key, item);
    return true;
}

// Reads back every row in list order as keyword and count, the form that saveCache stores.
QList<suggestions::Suggestion> frmKeywordBuilder::rows() const
{
    QList<suggestions::Suggestion> out;
    out.reserve(lvwKeywords->topLevelItemCount());
    for (int i = 0; i < lvwKeywords->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = lvwKeywords->topLevelItem(i);
        out.append(suggestions::Suggestion{item->text(0), item->text(1)});
    }
    return out;
}

// The key map and the widget are cleared together; a key left behind would make addListItem refuse
// that keyword later.
void frmKeywordBuilder::clearRows()
{
    m_rowKeys.clear();
    lvwKeywords->clear();
}

void frmKeywordBuilder::enableRowButtons()
{
    const bool any = lvwKeywords->topLevelItemCount() > 0;
    cmdAddToList->setEnabled(any);
    cmdDelete->setEnabled(any);
}

// --- services, history and cache ---

void frmKeywordBuilder::PopulateEngine()
{
    cboEngine->clear();
    const QString path = AppPaths::current().engineDataPath();
    if (!QFileInfo::exists(path)) {
        WriteLog(QStringLiteral("frmKeywordBulider_PopulateEngine:  - "));
        return;
    }
    cboEngine->addItems(suggestions::readServiceNames(path));
    if (cboEngine->count() > 0)
        cboEngine->setCurrentIndex(0);
}

// An absent history leaves the box as it is. Otherwise the first entry is shown and counts as
// picked, so a Get with it adds no duplicate entry.
void frmKeywordBuilder::PopulateKeywordComBo()
{
    try {
        const std::optional<QStringList> entries = suggestions::readHistory();
        if (!entries)
            return;
        cboKeyword->addItems(*entries);
        if (cboKeyword->count() > 0) {
            cboKeyword->setCurrentIndex(0);
            m_keywordPicked = true;
        }
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmKeywordBulider_PopulateKeywordComBo: ") + errorDescription(e));
    }
}

// The path may be empty; callers treat that as nothing to read or write.
QString frmKeywordBuilder::cacheFile() const
{
    return suggestions::cacheFilePath(cboEngine->currentText(), cboKeyword->currentText());
}

// The list is always rebuilt from the cache: rows not stored are gone, and with no cache file the
// list stays empty with the row buttons off.
void frmKeywordBuilder::RefreshKeywordList()
{
    clearRows();
    const QString path = cacheFile();
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        PopulateListView(path);
        if (lvwKeywords->topLevelItemCount() > 0)
            lvwKeywords->setCurrentItem(lvwKeywords->topLevelItem(0));
    }
    enableRowButtons();
}

void frmKeywordBuilder::PopulateListView(const QString &path)
{
    try {
        // A duplicate keyword is logged and skipped rather than ending the load.
        for (const suggestions::Suggestion &row : suggestions::readCache(path)) {
            if (!addListItem(row.keyword, row.count))
                WriteLog(QStringLiteral("addListItem_Error: Key is not unique in collection: ") + row.keyword);
        }
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmKeywordBuilder_PopulateListView: ") + errorDescription(e));
    }
}

bool frmKeywordBuilder::SaveListView()
{
    try {
        // Nothing is stored without both a service and a keyword; false then tells
        // DownLoadCompleted the rows were not saved.
        if (cboEngine->currentText().isEmpty() || cboKeyword->currentText().isEmpty())
            return false;
        // A service or keyword that cannot be a file name has its list shown, never stored.
        const QString path = cacheFile();
        if (path.isEmpty())
            return false;
        return suggestions::saveCache(path, rows());
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmKeywordBuilder_SaveListView error:  ") + errorDescription(e));
        return false;
    }
}

// Writes every entry of the keyword box in its current order, so entries removed with Delete drop
// out of the history.
void frmKeywordBuilder::SaveComboBox()
{
    try {
        QStringList entries;
        for (int i = 0; i < cboKeyword->count(); ++i)
            entries.append(cboKeyword->itemText(i));
        suggestions::saveHistory(entries);
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmKeywordBuilder_SaveComboBox:  ") + errorDescription(e));
    }
}

// --- a request ---

void frmKeywordBuilder::cmdGet_Click()
{
    try {
        if (cmdGet->text() == kGet && !m_busy)
            DoGet();
        else if (cmdGet->text() == kStop && m_busy && !tmrDisconnect->isActive())
            StopRetrieval();
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmKeywordBuilder_cmdGet_Click error:  ") + errorDescription(e));
    }
}

void frmKeywordBuilder::DoGet()
{
    try {
        const QString keyword = cboKeyword->currentText();
        if (keyword.isEmpty()) {
            showMessage(title(), QStringLiteral("Please enter a Keyword."), MsgIcon::Exclamation);
            cboKeyword->setFocus();
            return;
        }
        const QString service = cboEngine->currentText();
        if (service.isEmpty()) {
            showMessage(title(), QStringLiteral("Please select a Search Engine."), MsgIcon::Exclamation);
            cboEngine->setFocus();
            return;
        }
        SetBusyState();
        // Only a typed keyword is added to the history; one picked from it is already there.
        if (!m_keywordPicked)
            cboKeyword->addItem(keyword);
        clearRows();
        // Any earlier request is dropped first, so only one request at a time writes into this
        // dialog.
        dropRequest();
        m_request = new clsKeywordBuilder(this);
        m_request->setWorkerIntervals(m_workerIntervals);
        m_request->setEngineName(service);
        m_request->setKeyword(keyword);
        m_request->setFormKeywordBuilder(this);
        m_request->Connect();
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmKeywordBuilder_DoGet: ") + errorDescription(e));
        // Only a failure after SetBusyState needs undoing; the early returns above never set
        // m_busy.
        if (m_busy) {
            dropRequest();
            SetIdleState(kDownloadFailed);
        }
    }
}

// Disconnect only asks the request to stop. The timer then polls Disconnected, and
// onDisconnectTick ends the stop and clears the busy indicator set here.
void frmKeywordBuilder::StopRetrieval()
{
    UiServices::current().busy->setBusy(true);
    if (m_request)
        m_request->Disconnect();
    tmrDisconnect->start();
}

void frmKeywordBuilder::onDisconnectTick()
{
    try {
        // With no request at all, the stop counts as done on the first tick.
        if (m_request && !m_request->Disconnected())
            return;
        tmrDisconnect->stop();
        SetIdleState(kStopped);
        // A stopped request wrote nothing: the list is the one stored before it.
        RefreshKeywordList();
        UiServices::current().busy->setBusy(false);
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmKeywordBuilder_tmrDisconnect_Timer error:  ") + errorDescription(e));
    }
}

void frmKeywordBuilder::DownLoadCompleted(bool ok)
{
    try {
        // Stops the poll in case a stop was under way when the download ended.
        tmrDisconnect->stop();
        if (ok) {
            SetIdleState(QString());
            // A stored list is reloaded from the cache, so the rows shown are the rows saved.
            if (SaveListView())
                RefreshKeywordList();
            else
                enableRowButtons(); // unstored rows stay listed
        } else {
            // The stored list stays as it was, and is what the window shows.
            SetIdleState(kDownloadFailed);
            RefreshKeywordList();
        }
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmKeywordBuilder_DownLoadCompleted error:  ") + errorDescription(e));
    }
}

void frmKeywordBuilder::SetBusyState()
{
    cmdAddToList->setEnabled(false);
    cmdDelete->setEnabled(false);
    cmdClose->setEnabled(false);
    // The rows of the request are stored under the service and keyword it was made for.
    cboEngine->setEnabled(false);
    cboKeyword->setEnabled(false);
    cmdGet->setText(kStop);
    m_busy = true;
}

void frmKeywordBuilder::SetIdleState(const QString &text)
{
    cmdAddToList->setEnabled(true);
    cmdDelete->setEnabled(true);
    cmdClose->setEnabled(true);
    cboEngine->setEnabled(true);
    cboKeyword->setEnabled(true);
    cmdGet->setText(kGet);
    pbrSearch->setValue(0);
    // Only a kRetrieving status is replaced with the outcome: an empty text gives
    // kDownloadCompleted, and any other text is shown as given. Any other status is cleared.
    // SetIdleState(QString()) during retrieval shows " Download completed.".
    if (statusText() == clsKeywordBuilder::kRetrieving)
        setStatusText(text.isEmpty() ? kDownloadCompleted : text);
    else
        setStatusText(QString());
    m_busy = false;
}

void frmKeywordBuilder::dropRequest()
{
    if (!m_request)
        return;
    // Detached from the dialog first, so nothing the request does from here on writes into it.
    m_request->setFormKeywordBuilder(nullptr);
    m_request->CloseHTTPForm();
    // Its reply may still be on the stack (a message box's loop): it goes later, on its own.
    m_request->setParent(nullptr);
    m_request->deleteLater();
    m_request = nullptr;
}

// --- the list and the keyword box ---

void frmKeywordBuilder::DoADDToList()
{
    try {
        QList<const QTreeWidgetItem *> selected;
        for (int i = 0; i < lvwKeywords->topLevelItemCount(); ++i) {
            if (lvwKeywords->topLevelItem(i)->isSelected())
                selected.append(lvwKeywords->topLevelItem(i));
        }
        if (selected.isEmpty())
            return;
        if (!m_keywordsObject) {
            WriteLog(QStringLiteral("frmKeywordBuilder_DoADDToList error:  no keyword collection"));
            return;
        }
        int added = 0;
        for (const QTreeWidgetItem *item : selected) {
            const QString keyword = item->text(0);
            const QString count = item->text(1);
            // Where UpdateObject reports false, a new record marked as added locally is added
            // instead.
            if (!m_keywordsObject->UpdateObject(keyword, QStringLiteral("Count"), count)) {
                auto record = KeywordPtr::create();
                record->setKeyword(keyword);
                record->setCount(count);
                record->setSource(KeywordSource::AddedLocally);
                // Refused when the keyword files could not hold it: not counted.
                if (!m_keywordsObject->AddKeyword(record))
                    continue;
            }
            ++added;
        }
        // Set whenever any row was selected, even if none ended up counted; with three selected
        // and one refused, the message reports 2.
        m_AddToList = true;
        showMessage(title(),
                    QString::number(added) + QStringLiteral(" selected Keywords have been added to the Account."),
                    MsgIcon::Exclamation);
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmKeywordBuilder_DoADDToList error:  ") + errorDescription(e));
    }
}

void frmKeywordBuilder::DoDelete()
{
    try {
        const MsgAnswer answer =
            showMessage(title(), QStringLiteral("Are you sure you want to remove selected Keywords?"),
                        MsgIcon::Question, MsgButtons::YesNo, MsgAnswer::Yes);
        if (answer == MsgAnswer::Yes) {
            // Removed from the end, so the position kept is that of the first selected row.
            int lastRemoved = 0; // 1-based
            for (int i = lvwKeywords->topLevelItemCount() - 1; i >= 0; --i) {
                QTreeWidgetItem *item = lvwKeywords->topLevelItem(i);
                if (!item->isSelected())
                    continue;
                m_rowKeys.remove(QStringLiteral("Key") + item->text(0));
                delete lvwKeywords->takeTopLevelItem(i);
                lastRemoved = i + 1;
            }
            const int remaining = lvwKeywords->topLevelItemCount();
            if (remaining > 0 && lastRemoved > 0) {
                // Five rows with 0-based rows 1 and 3 selected give lastRemoved 2 and three
                // remaining, so row 1, the one after the first removed, becomes current. If the
                // first removed was at or past the new end, the top row is chosen.
                const int select = remaining > lastRemoved ? lastRemoved - 1 : 0;
                lvwKeywords->clearSelection();
                lvwKeywords->setCurrentItem(lvwKeywords->topLevelItem(select));
            }
        }
        // The cache is rewritten even on No, with the list unchanged.
        SaveListView();
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmKeywordBuilder_DoDelete error:  ") + errorDescription(e));
    }
}

// Only an entry picked from the history is removed; with typed text, the edit is just cleared.
void frmKeywordBuilder::deleteHistoryEntry()
{
    const int index = cboKeyword->currentIndex();
    if (m_keywordPicked && index >= 0) {
        // The history file follows when the window closes.
        cboKeyword->removeItem(index);
        cboKeyword->setCurrentIndex(-1);
        m_keywordPicked = false;
    }
    cboKeyword->clearEditText();
}

bool frmKeywordBuilder::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched == lvwKeywords->viewport()) {
        // Three quarters for the keyword, the rest for the count, less room for a scroll bar.
        const int width = static_cast<QResizeEvent *>(event)->size().width();
        // A 400-pixel viewport gives 278 and 100. qMax keeps narrow widths from going negative, so
        // 20 pixels gives 0 and 5.
        lvwKeywords->setColumnWidth(0, qMax(0, width * 3 / 4 - 22));
        lvwKeywords->setColumnWidth(1, qMax(0, width / 4));
    }
    const auto *key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent *>(event) : nullptr;
    // The keypad flag is masked off, so the keypad's Delete key counts too, while any other
    // modifier makes the key pass through.
    if (key && key->key() == Qt::Key_Delete && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (watched == lvwKeywords) {
            // As the Delete button: not while a request fills the list.
            if (!m_busy)
                DoDelete();
            // Consumed even while busy, so the list never receives the key.
            return true;
        }
        if (watched == cboKeyword->lineEdit()) {
            deleteHistoryEntry();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// --- closing ---

void frmKeywordBuilder::DoOK()
{
    try {
        UiServices::current().busy->setBusy(true);
        SaveComboBox();
        done(QDialog::Accepted);
        UiServices::current().busy->setBusy(false);
    } catch (const std::exception &e) {
        UiServices::current().busy->setBusy(false);
        WriteLog(QStringLiteral("frmKeywordBuilder_DoOK: ") + errorDescription(e));
    }
}

// Escape and the window's close button come here: refused while a request runs, otherwise handled
// as Close, so the history is saved either way.
void frmKeywordBuilder::reject()
{
    if (m_busy)
        return;
    DoOK();
}
