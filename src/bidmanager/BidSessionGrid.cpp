// The keyword grid's events: an accepted edit written into its keyword, the ranking list that
// follows the selection, the double-click on a keyword and the Delete key.
#include "BidSession.h"

#include "BidOptimiser.h"
#include "KeywordGridModel.h"

#include "data/modCommon.h"
#include "frame/MainMenus.h"
#include "platform/RuntimeError.h"

KeywordPtr BidSession::rowRecord(int row) const
{
    const QString keyword = m_grid->keywordText(row);
    const KeywordPtr record = m_colKeywords ? m_colKeywords->item(keyword) : KeywordPtr();
    if (!record)
        throw RuntimeError(5, QStringLiteral("frmAutoBid"),
                           QStringLiteral("Invalid procedure call or argument: the keyword \"") + keyword +
                               QStringLiteral("\" is not in the keyword list"));
    return record;
}

void BidSession::grdBidsManage_AfterEdit(int row, int column)
{
    try {
        const KeywordPtr record = rowRecord(row);
        const auto key = BidGridColumn(column);
        applyCellEdit(*record, key, m_grid->cellText(row, key), m_iLastPosition, m_sEngineName);
        m_bSettingsChanged = true;
        // A new bid typed in only changes its own colour; any other edit may change the row's
        // new bid, so the selected rows are recomputed.
        if (key == BidGridColumn::NewBid)
            m_optimiser->HighLightNewBid(row);
        else
            RefreshSelectedKeywords();
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmAutoBid_grdBidsManage_AfterEdit error: ") + errorDescription(e));
    }
}

void BidSession::grdBidsManage_AfterSelChange()
{
    try {
        const int row = m_grid->firstSelectedRow();
        if (row < 0)
            return;
        // Extending a selection downwards keeps the list; another first row, or a selection made
        // by a refill, shows that row's results.
        if (m_lShownRow < 0 || row != m_lShownRow || m_grid->isPopulating())
            emit rankingRequested(m_grid->keywordText(row), m_grid->cellText(row, BidGridColumn::URL));
        m_lShownRow = row;
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmAutoBid_grdBidsManage_AfterSelChange:  ") + errorDescription(e));
    }
}

void BidSession::grdBidsManage_DblClick(int row, int column)
{
    try {
        // Like the menu item, the strategy dialog waits for the run to end.
        if (Online() || row < 0 || column != int(BidGridColumn::Keyword) || keywordsLocked())
            return;
        KeywordsSetting();
        runDeferredReset();
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmAutoBid_grdBidsManage_DblClick error ") + errorDescription(e));
    }
}

void BidSession::grdBidsManage_KeyDown(int key)
{
    // Like the menu item, deleting waits for the run to end.
    if (key == Qt::Key_Delete && !Online() && !keywordsLocked())
        mnuKeywordsItemClick(menus::KeywordsDelete);
}
