// The keyword commands of the bid window (Keywords menu, the grid's popup menu, its Delete key and
// double-click): adding typed, imported, pasted or suggested keywords, deleting local ones,
// copying, exporting, and the strategy dialog of the selected rows. None of them sends anything to
// the engine; the keyword files take the changes at the next save point.
#include "BidSession.h"

#include "KeywordDialogs.h"
#include "KeywordGridModel.h"
#include "KeywordImport.h"

#include "data/KeywordSource.h"
#include "data/clsFileController.h"
#include "data/clsKeywords.h"
#include "data/modCommon.h"
#include "platform/RuntimeError.h"
#include "platform/UiSeams.h"

#include <QPointer>
#include <QSet>

namespace {

// A command whose dialog runs the event loop: a binding asked for meanwhile waits for it to end,
// and the command learns whether the session itself went meanwhile.
class DialogScope final
{
public:
    DialogScope(BidSession *session, int &depth) : m_session(session), m_depth(&depth) { ++depth; }
    ~DialogScope()
    {
        if (m_session)
            --*m_depth;
    }
    Q_DISABLE_COPY_MOVE(DialogScope)

    bool gone() const { return m_session.isNull(); }

private:
    QPointer<BidSession> m_session;
    int *m_depth;
};

QString refusedDeletionText(const QStringList &keywords)
{
    return QStringLiteral("You are not allowed to delete the keywords: ") + QStringLiteral("' ") +
           keywords.join(QStringLiteral(", ")) + QStringLiteral(" '") +
           QStringLiteral(" from the screen. You have to delete it from your search engine account.") +
           QStringLiteral("\r\n") +
           QStringLiteral("If you don't want to optimize this keyword, simply un-check the 'Optimize' box.");
}

} // namespace

void BidSession::KeywordsSetting()
{
    DialogScope scope(this, m_commandDepth);
    try {
        const QList<int> rows = m_grid->selectedRows();
        // The menu item is offered only while the window is idle; the grid's double-click is held
        // to the same rule, so no strategy changes under a running update.
        if (rows.isEmpty() || !m_dialogs || !m_oKeywords || Online())
            return;
        KeywordStrategyRequest request;
        request.LastPos = m_iLastPosition;
        request.EngineMin = m_sEngineMinBid;
        request.KeywordObjects = m_oKeywords;
        for (int row : rows)
            request.settingKeywords.append(m_grid->keywordText(row));
        const bool cancelled = m_dialogs->keywordStrategy(request);
        if (scope.gone() || cancelled)
            return;
        RefreshSelectedKeywords();
        m_bSettingsChanged = true;
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmAutoBid_KeywordsSetting error: ") + errorDescription(e));
    }
}

void BidSession::DeleteKeywords()
{
    DialogScope scope(this, m_commandDepth);
    try {
        if (!m_grid->hasSelection() || !m_colKeywords)
            return;
        const MsgAnswer answer = showMessage(QStringLiteral("Delete Keyword"),
                                             QStringLiteral("Are you sure you want to delete selected Keyword(s)?"),
                                             MsgIcon::Question, MsgButtons::YesNo, MsgAnswer::Yes);
        if (scope.gone() || answer != MsgAnswer::Yes || !m_colKeywords)
            return;

        // Only keywords added here go; the engine's own are named and kept. Every record is found
        // before anything is removed, so a row without its record removes nothing.
        const QList<int> selected = m_grid->selectedRows();
        QList<int> removed;
        QSet<const clsKeyword *> records;
        records.reserve(selected.size());
        QStringList refused;
        for (int row : selected) {
            const KeywordPtr record = rowRecord(row);
            if (record->source() == KeywordSource::AddedLocally) {
                removed.append(row);
                records.insert(record.data());
            } else {
                refused.append(record->Keyword());
            }
        }
        if (!removed.isEmpty()) {
            m_colKeywords->removeIf([&records](const clsKeyword &k) { return records.contains(&k); });
            m_grid->removeKeywordRows(removed);
            // The row the ranking list showed may have gone, or moved up.
            m_lShownRow = -1;
        }
        if (!refused.isEmpty()) {
            showMessage(QStringLiteral("Delete Keywords"), refusedDeletionText(refused), MsgIcon::Exclamation);
            if (scope.gone())
                return;
        }
        if (!removed.isEmpty()) {
            // The row that followed the last one deleted, else the first when the end went.
            const int next = removed.last() - int(removed.size() - 1);
            const int last = m_grid->keywordRowCount() - 1;
            const int select = next <= last ? next : (last >= 0 ? 0 : -1);
            if (select >= 0) {
                m_grid->selectRows({select});
                emit rowShown(select);
            } else {
                m_grid->selectionModel()->clearSelection();
            }
        }
        UpdateUI();
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmAutoBid_DeleteKeywords error :  ") + errorDescription(e));
    }
}

void BidSession::CopyKeywords()
{
    try {
        const QList<int> rows = m_grid->selectedRows();
        if (rows.isEmpty() || m_grid->keywordRowCount() == 0)
            return;
        QStringList texts;
        texts.reserve(rows.size());
        for (int row : rows)
            texts.append(m_grid->keywordText(row));
        // Kept across bindings, so keywords of one account can be pasted into another.
        m_colKeywordClipboard = texts;
        // Paste follows the menus' one rule: not while the account's keywords are locked.
        UpdateUI();
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmAuto_CopyKeywords error :  ") + errorDescription(e));
    }
}

void BidSession::PasteKeywords()
{
    if (m_colKeywordClipboard && !m_colKeywordClipboard->isEmpty())
        AddKeywordColToGrid(*m_colKeywordClipboard);
    UpdateUI();
}

void BidSession::AddKeywordColToGrid(const QStringList &texts)
{
    try {
        if (!m_oKeywords)
            return;
        QList<KeywordPtr> added;
        for (const QString &text : texts) {
            try {
                // A part of blanks alone names no keyword.
                if (text.trimmed().isEmpty())
                    continue;
                auto record = KeywordPtr::create();
                record->setKeyword(text);
                record->setSource(KeywordSource::AddedLocally);
                // Skips a keyword the account has in any letter case, and refuses one the keyword
                // files cannot store.
                if (m_oKeywords->AddKeyword(record))
                    added.append(record);
            } catch (const std::exception &e) {
                WriteLog(QStringLiteral("frmAutoBid_AddKeywordColToGrid error: ") + errorDescription(e));
            }
        }
        if (!added.isEmpty()) {
            m_grid->AddNewRows(added);
            const int last = m_grid->keywordRowCount() - 1;
            m_grid->selectRows({last});
            emit rowShown(last);
        }
        UpdateUI();
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmAutoBid_AddKeywordColToGrid error: ") + errorDescription(e));
    }
}

void BidSession::AddKeywords()
{
    DialogScope scope(this, m_commandDepth);
    try {
        if (!m_dialogs)
            return;
        const AddKeywordsResult result = m_dialogs->addKeywords();
        if (scope.gone())
            return;
        QStringList texts;
        switch (result.ActionType) {
        case AddKeywordsAction::Typed:
            texts = keywordimport::typedKeywords(result.NewKeywords);
            break;
        case AddKeywordsAction::Import: {
            const QString text = keywordimport::readImportFile(result.ImportFileName);
            if (scope.gone())
                return;
            texts = keywordimport::importedKeywords(text, result.Separetor);
            break;
        }
        default:
            return; // cancelled or closed
        }
        AddKeywordColToGrid(texts);
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmAutoBid_AddKeywords:  ") + errorDescription(e));
    }
}

void BidSession::BuildKeyword()
{
    DialogScope scope(this, m_commandDepth);
    try {
        // The suggestion window works on the collection as stored: pending edits are written
        // first (a flag stays set only when its save failed).
        SavePending();
        if (m_dialogs && m_oKeywords) {
            const QSharedPointer<clsKeywords> keywords = m_oKeywords;
            const bool added = m_dialogs->buildKeywords(*keywords, m_oEngine);
            if (scope.gone())
                return;
            if (added)
                PopulateKeywords();
        }
        UpdateUI();
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmAutoBid_BuildKeyword:  ") + errorDescription(e));
    }
}

void BidSession::Exportkeywords()
{
    DialogScope scope(this, m_commandDepth);
    try {
        if (m_grid->selectedRows().isEmpty() || m_grid->keywordRowCount() == 0)
            return;
        clsFileController files;
        const QString name =
            files.GetFileName(1, QStringLiteral("Text files (*.txt)|*.txt|All Files (*.*)|*.*"), QString());
        if (scope.gone() || name.isEmpty())
            return;
        QString text;
        for (int row : m_grid->selectedRows())
            text += m_grid->keywordText(row) + QStringLiteral("\r\n");
        files.saveTextFile(name, text);
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmAutoBid_Exportkeywords error:  ") + errorDescription(e));
    }
}
