#pragma once

#include "net/FormKeywordBuilder.h"
#include "net/KeywordSuggestions.h"
#include "net/clsKeywordBuilder.h"
#include "net/frmHTTP.h"

#include <QDialog>
#include <QHash>
#include <QPointer>

class clsEngine;
class clsKeywords;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

// The "Keyword Builder" window: the user picks a suggestion service and types a keyword, gets
// related search terms with their counts, and adds the chosen ones to the account's keywords.
// Every list received is kept in a cache file per service and keyword, the typed keywords in a
// history file.
//
// The bid window uses it in this order:
//
//     frmKeywordBuilder window(parent);
//     window.setKeywordsObject(keywords); // the account's collection; suggestions are added to it
//     window.setEngineObject(engine);     // the engine table, held until the window goes
//     window.Prepare();
//     window.exec();                      // Close hides the window, which ends the modal show
//     if (window.AddToList())             // keywords were added (source 1) or their Count set
//         ... redraw the keyword grid; the collection is saved by its owner, never here.
class frmKeywordBuilder final : public QDialog, public FormKeywordBuilder
{
    Q_OBJECT
public:
    static const QString kGet;
    static const QString kStop;
    static const QString kDownloadCompleted;
    static const QString kDownloadFailed;
    static const QString kStopped;
    static constexpr int kDisconnectPollMs = 1000;
    static constexpr int kProgressMaximum = 3;

    explicit frmKeywordBuilder(QWidget *parent = nullptr);
    ~frmKeywordBuilder() override;
    Q_DISABLE_COPY_MOVE(frmKeywordBuilder)

    clsKeywords *keywordsObject() const { return m_keywordsObject; }
    void setKeywordsObject(clsKeywords *keywords) { m_keywordsObject = keywords; }
    void setEngineObject(clsEngine *engine) { m_EngineObject = engine; }
    // Fills the service list, the keyword history and the list of the first service and keyword.
    void Prepare();
    // True once the user has used Add to List.
    bool AddToList() const { return m_AddToList; }

    // What a request writes into the window.
    void setProgress(int value) override;
    QString statusText() const override;
    void setStatusText(const QString &text) override;
    bool addListItem(const QString &keyword, const QString &count) override;
    void DownLoadCompleted(bool ok) override;

    bool busy() const { return m_busy; }
    clsKeywordBuilder *request() const { return m_request; }
    // The rows of the list, in list order.
    QList<suggestions::Suggestion> rows() const;
    // Tests shorten the stop poll and the workers' intervals.
    void setDisconnectPollMs(int ms);
    void setWorkerIntervals(const frmHTTP::Intervals &intervals) { m_workerIntervals = intervals; }

protected:
    void showEvent(QShowEvent *event) override;
    // The close box and Escape: refused while a request runs, else Close.
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void cmdGet_Click();
    void DoGet();
    void StopRetrieval();
    void onDisconnectTick();
    void SetBusyState();
    void SetIdleState(const QString &text);
    void RefreshKeywordList();
    void PopulateEngine();
    void PopulateKeywordComBo();
    void PopulateListView(const QString &path);
    bool SaveListView();
    void SaveComboBox();
    void DoADDToList();
    void DoDelete();
    void DoOK();
    void InitListView();
    void clearRows();
    void enableRowButtons();
    void deleteHistoryEntry();
    void dropRequest();
    QString cacheFile() const;

    clsKeywords *m_keywordsObject = nullptr;
    clsEngine *m_EngineObject = nullptr;
    bool m_AddToList = false;
    QPointer<clsKeywordBuilder> m_request;
    bool m_busy = false;
    // Whether the keyword box shows an entry picked from the history rather than typed text.
    bool m_keywordPicked = false;
    // Set while the keyword box's edit ends: the box then matches typed text to an entry itself,
    // which is no pick by the user.
    bool m_finishingEdit = false;
    QHash<QString, QTreeWidgetItem *> m_rowKeys; // "Key" + keyword
    frmHTTP::Intervals m_workerIntervals;

    QLabel *lblEngine = nullptr;
    QComboBox *cboEngine = nullptr;
    QLabel *lblKeyword = nullptr;
    QComboBox *cboKeyword = nullptr;
    QPushButton *cmdGet = nullptr;
    QTreeWidget *lvwKeywords = nullptr;
    QPushButton *cmdAddToList = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdClose = nullptr;
    QStatusBar *stbStatus = nullptr;
    QLabel *lblStatusPanel = nullptr;
    QProgressBar *pbrSearch = nullptr;
    QTimer *tmrDisconnect = nullptr;
};
