#include "clsKeyword.h"

#include "modCommon.h"
#include "platform/AppPaths.h"
#include "platform/SafeFileComponent.h"
#include "platform/TextFile.h"

#include <QFileInfo>

QString clsKeyword::resultFilePath(const QString &engineName, const QString &keyword)
{
    if (!safeFileComponent(engineName))
        return {};
    const QString name = keywordFileComponent(keyword);
    if (name.isEmpty())
        return {};
    return AppPaths::current().programFolder() + QStringLiteral("Results/") + engineName + QLatin1Char('/') + name +
           QStringLiteral(".dat");
}

void clsKeyword::ChangeURL(const QString &url, const QString &engineName)
{
    m_sURL = url;
    if (url.isEmpty())
        return;
    const QString path = resultFilePath(engineName, m_sKeyword);
    if (path.isEmpty()) {
        WriteLog(QStringLiteral("clsKeyword_ChangeURL error: the keyword or engine name is no file name - URL: ") +
                 url);
        return;
    }
    if (!QFileInfo::exists(path))
        return;
    const TextReadResult file = readTextFile(path);
    if (!file.ok) {
        WriteLog(QStringLiteral("clsKeyword_ChangeURL error: ") + file.error + QStringLiteral(" - URL: ") + url);
        return;
    }
    int position = 1;
    bool found = false;
    for (const QString &line : splitNonEmptyLines(file.text)) {
        const QStringList fields = line.split(QStringLiteral(";#"));
        if (fields.size() != 3)
            continue;
        if (fields.at(0).contains(url, Qt::CaseInsensitive)) {
            if (!found) {
                m_sCurBid = fields.at(2);
                m_sCurPos = QString::number(position);
                found = true;
            }
        } else if (found) {
            m_sNextBid = fields.at(2);
            break;
        }
        ++position;
    }
}
