#pragma once

#include "bidmanager/KeywordDialogs.h"

#include <QPointer>
#include <QWidget>

// The keyword commands' dialogs as the bid window shows them, each modal over the window: the
// add-keywords dialog, the keyword suggestion window and the keyword strategy dialog.
class QtKeywordDialogs final : public KeywordDialogs
{
public:
    explicit QtKeywordDialogs(QWidget *parent) : m_parent(parent) {}

    AddKeywordsResult addKeywords() override;
    bool buildKeywords(clsKeywords &keywords, const std::shared_ptr<const clsEngine> &engine) override;
    bool keywordStrategy(const KeywordStrategyRequest &request) override;

private:
    QPointer<QWidget> m_parent;
};
