#pragma once

#include "platform/DocumentOpener.h"

#include <QList>
#include <QUrl>

#include <functional>

// A document opener whose verdict the test gives: every open waits, as the desktop's opener
// does, until the test ends it with `fail` (no program took it); installed for its lifetime.
class FakeDocumentOpener final : public DocumentOpener
{
public:
    FakeDocumentOpener() { DocumentOpener::install(this); }
    ~FakeDocumentOpener() override { DocumentOpener::install(nullptr); }
    FakeDocumentOpener(const FakeDocumentOpener &) = delete;
    FakeDocumentOpener &operator=(const FakeDocumentOpener &) = delete;

    void open(const QUrl &url, std::function<void()> failed) override
    {
        opened.append(url);
        pending.append(std::move(failed));
    }
    // The opener of the open at `index` ends with a failure.
    void fail(qsizetype index = 0)
    {
        if (const std::function<void()> failed = pending.value(index))
            failed();
    }

    QList<QUrl> opened;
    QList<std::function<void()>> pending;
};
