#pragma once

#include "bidmanager/KeywordDialogs.h"
#include "bidmanager/KeywordStrategy.h"
#include "data/clsKeywords.h"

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

    // The strategy dialog as the user leaves it: every setting of `keyword` shown, its upper limit
    // typed over, OK (cancelled when the dialog's checks refuse it).
    static std::function<bool(const KeywordStrategyRequest &)>
    upperLimitTyped(const QString &keyword, const QString &limit, const QString &engine)
    {
        return [=](const KeywordStrategyRequest &request) {
            using namespace keywordstrategy;
            const KeywordPtr record = request.KeywordObjects->Keywords()->item(keyword);
            Population p = populateStrategyForm(keyword, record.get(), request.LastPos, 1);
            UpdateUI(p.form);
            p.form.option = AllSettings;
            cboSelectItem_Click(p.form);
            p.form.maxBid = limit;
            const StrategyCheck check = validateStrategy(p.form, request.EngineMin, request.LastPos, true);
            if (check.finding || !check.preserve)
                return true;
            p.form.preserve = *check.preserve;
            saveStrategy(p.form, request.settingKeywords, request.KeywordObjects->Keywords().get(), engine);
            return false;
        };
    }

private:
    void open()
    {
        if (whileOpen)
            whileOpen();
    }
};
