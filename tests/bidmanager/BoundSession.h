#pragma once

#include "EngineDataFile.h"
#include "FakeUi.h"
#include "TestEnvironment.h"
#include "bidmanager/BidSession.h"
#include "data/EngineNames.h"
#include "data/clsAccount.h"
#include "data/clsKeywords.h"

#include <QStringList>

// A bid session bound to the FindWhat account "acme", whose stored keywords each have the upper
// limit "1", the lower limit "0.10" and a URL; the change flags clear.
struct BoundSession
{
    explicit BoundSession(const QStringList &keywords, const QString &lastPosition = QStringLiteral("10"))
    {
        data.set(engines::FindWhat, "MinBid", "0.10");
        data.set(engines::FindWhat, "LastPosition", lastPosition);
        data.write();
        clsKeywords k;
        k.setEngine(engines::FindWhat);
        k.setAccountName("acme");
        for (const QString &name : keywords) {
            auto r = KeywordPtr::create();
            r->setKeyword(name);
            r->setMaxBid("1");
            r->setMinBid("0.10");
            r->setURL("www.acme.example");
            k.AddKeyword(r);
        }
        if (!k.SaveKeywordsSetting(0, 0, QString()) || !k.SaveKeywords())
            qFatal("keyword files not written");
        auto a = QSharedPointer<clsAccount>::create();
        a->setEngine(engines::FindWhat);
        a->setAccountName("acme");
        session.setAccount(a);
        session.Form_Load();
        session.setSettingsChanged(false);
        session.setKeywordsChanged(false);
    }

    TestEnvironment env;
    FakeUi ui;
    EngineDataFile data;
    BidSession session;
};
