#include "AccountTreeNodes.h"

#include "data/modCommon.h"
#include "platform/UiSeams.h"

bool AddNewNode(const QString &parentKey, const QString &key, const QString &text, const QString &imageKey)
{
    return AddNewNode(*UiServices::current().mainWindow, parentKey, key, text, imageKey);
}

bool AddNewNode(MainWindowPort &port, const QString &parentKey, const QString &key, const QString &text,
                const QString &imageKey)
{
    MainWindowPort *window = &port;
    if (window->hasTreeNode(key)) {
        WriteLog(AddNewNodeKeyTaken);
        return false;
    }
    if (!window->hasTreeNode(parentKey)) {
        WriteLog(QStringLiteral("modCommon_AddNewNodeError: Element not found"));
        return false;
    }
    if (!window->addTreeNode(parentKey, key, text, imageKey)) {
        WriteLog(QStringLiteral("modCommon_AddNewNodeError: Element not found"));
        return false;
    }
    return true;
}
