#include "QtKeywordDialogs.h"

#include "frmAddkeywords.h"
#include "frmKeywordSetting.h"

#include "data/clsEngine.h"
#include "net/ui/frmKeywordBuilder.h"

// The dialogs are made on the heap and released later: the window they belong to may go while
// they run their event loop.

AddKeywordsResult QtKeywordDialogs::addKeywords()
{
    QPointer<frmAddkeywords> dialog = new frmAddkeywords(m_parent);
    dialog->setNewKeywords(QString());
    dialog->Prepare();
    dialog->exec();
    if (!dialog)
        return {};
    const AddKeywordsResult result = dialog->result();
    dialog->deleteLater();
    return result;
}

bool QtKeywordDialogs::buildKeywords(clsKeywords &keywords, const std::shared_ptr<const clsEngine> &engine)
{
    // Held here while the window shows, whatever its owner binds meanwhile.
    const std::shared_ptr<const clsEngine> table = engine;
    QPointer<frmKeywordBuilder> window = new frmKeywordBuilder(m_parent);
    window->setKeywordsObject(&keywords);
    // The window only holds the table for its caller; it never changes it.
    window->setEngineObject(const_cast<clsEngine *>(table.get()));
    window->Prepare();
    window->exec();
    if (!window)
        return false;
    const bool added = window->AddToList();
    window->deleteLater();
    return added;
}

bool QtKeywordDialogs::keywordStrategy(const KeywordStrategyRequest &request)
{
    return showKeywordSettingDialog(request, m_parent);
}
