#pragma once

#include <QPersistentModelIndex>
#include <QPointer>
#include <QWidget>

#include <memory>

class BidSession;
class KeywordGridDelegate;
class KeywordGridView;
class QMenu;
class QSplitter;
class QtKeywordDialogs;
class RankingList;

// The bid window of the account shown: the keyword grid (a view of the session's grid model and
// its selection) above the ranking list, which starts at four fifths of the height. It shows,
// edits and delegates; the logic is the session's.
//
// The grid: whole rows selected, movable columns in the user's order (kept by the model), Status
// hidden, the read-only columns shaded, column widths shared out on resize. Edits go through the
// delegate's checks, and a refused text is shown in a message box titled with the window's caption
// and put back into a reopened editor. A double-click on a keyword opens its strategy dialog, the
// Delete key deletes, a right click pops up the main window's Keywords menu, and the pointer over
// the grid is busy while a run goes on.
class frmAutoBid final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmAutoBid)

public:
    explicit frmAutoBid(BidSession &session, QWidget *parent = nullptr);
    ~frmAutoBid() override;

    KeywordGridView *grid() const { return m_grdBidsManage; }
    KeywordGridDelegate *delegate() const { return m_delegate; }
    RankingList *ranking() const { return m_lvwRanking; }
    QSplitter *splitter() const { return m_splitter; }

    // The main window's Keywords menu, which a right click on the grid pops up.
    void setKeywordsMenu(QMenu *menu);
    QMenu *keywordsMenu() const;

    // Shares the grid's width out among its columns (`Resize`).
    void Resize();

    // Lets go of the session before it goes: the grid shows nothing from then on.
    void detach();

    // A refused cell text is being told, and its editor is to open again with it.
    bool refusing() const { return m_refusing; }
    // Takes the text of an open cell editor as Return would; false when it is refused (told, and
    // put back into a reopened editor) or a refusal is being told.
    bool commitEdit();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showRanking(const QString &keyword, const QString &url);
    // The model's column order onto the header (`FormatGridFixRow`).
    void applyColumnOrder();
    // The header's order into the model (`grdBidsManage_AfterMoveColumn`).
    void grdBidsManage_AfterMoveColumn();
    void editRefused(const QPersistentModelIndex &index, const QString &text, const QString &message);
    void grdBidsManage_MouseMove();

    QPointer<BidSession> m_session;
    QSplitter *m_splitter = nullptr;
    KeywordGridView *m_grdBidsManage = nullptr;
    KeywordGridDelegate *m_delegate = nullptr;
    RankingList *m_lvwRanking = nullptr;
    QPointer<QMenu> m_keywordsMenu;
    std::unique_ptr<QtKeywordDialogs> m_dialogs;
    bool m_applyingOrder = false;
    bool m_refusing = false;
    bool m_shown = false;
};
