#pragma once

#include "bidmanager/KeywordDialogs.h"

#include <QList>

#include <functional>
#include <memory>

// The bid window's keyword dialogs answered by the test: each records how it was opened and
// answers through its function, or as a dialog left with Cancel when the test set none.
// `whileOpen` runs in each before it answers, as the program's timers would in a modal dialog.
class FakeKeywordDialogs final : public KeywordDialogs
{
public:
    AddKeywordsResult addKeywords() override
    {
        ++addCalls;
        open();
        return addResult;
    }
    bool buildKeywords(clsKeywords &keywords, const std::shared_ptr<const clsEngine> &) override
    {
        ++buildCalls;
        open();
        return build ? build(keywords) : false;
    }
    bool keywordStrategy(const KeywordStrategyRequest &request) override
    {
        strategyRequests.append(request);
        open();
        return strategy ? strategy(request) : true;
    }

    std::function<void()> whileOpen;

    AddKeywordsResult addResult;
    int addCalls = 0;
    std::function<bool(clsKeywords &)> build;
    int buildCalls = 0;
    std::function<bool(const KeywordStrategyRequest &)> strategy; // returns Cancelled
    QList<KeywordStrategyRequest> strategyRequests;

private:
    void open()
    {
        if (whileOpen)
            whileOpen();
    }
};
