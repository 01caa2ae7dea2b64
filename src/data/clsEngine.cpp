#include "clsEngine.h"

#include "platform/RuntimeError.h"

std::optional<QStringList> clsEngine::GetEngineNameCol() const
{
    if (m_engines.isEmpty())
        return std::nullopt;
    QStringList names;
    for (const EngineRecord &e : m_engines)
        names.append(e.EngineName);
    return names;
}

int clsEngine::GetEngineIndex(const QString &engineName) const
{
    for (qsizetype i = 0; i < m_engines.size(); ++i) {
        if (m_engines.at(i).EngineName == engineName)
            return int(i + 1);
    }
    return 0;
}

const EngineRecord &clsEngine::record(int index) const
{
    if (index < 1 || index > m_engines.size())
        throw RuntimeError(9, QStringLiteral("clsEngine"), QStringLiteral("Subscript out of range"));
    return m_engines.at(index - 1);
}

QString clsEngine::GetPostString(int, const QString &) const
{
    return {};
}
QString clsEngine::GetSubmitMethod(int index) const
{
    return record(index).SubmitMethod;
}
QString clsEngine::GetURL(const QString &, const QString &) const
{
    return {};
}
QString clsEngine::GetEngineURL(int index) const
{
    return record(index).EngineURL;
}
QString clsEngine::GetLoginURL(int index) const
{
    return record(index).LoginURL;
}
QString clsEngine::GetResultStartString(int index) const
{
    return record(index).ResultStartString;
}
QString clsEngine::GetResultEndString(int index) const
{
    return record(index).ResultEndString;
}
QString clsEngine::GetBeginTitle(int index) const
{
    return record(index).BeginTitle;
}
QString clsEngine::GetEndTitle(int index) const
{
    return record(index).EndTitle;
}
QString clsEngine::GetBeginURL(int index) const
{
    return record(index).BeginURL;
}
QString clsEngine::GetEndURL(int index) const
{
    return record(index).EndURL;
}
QString clsEngine::GetBeginURL2(int index) const
{
    return record(index).BeginURL2;
}
QString clsEngine::GetEndURL2(int index) const
{
    return record(index).EndURL2;
}
QString clsEngine::GetBeginPrice(int index) const
{
    return record(index).BeginPrice;
}
QString clsEngine::GetEndPrice(int index) const
{
    return record(index).EndPrice;
}
QString clsEngine::GetSectionStart(int index) const
{
    return record(index).SectionStart;
}
QString clsEngine::GetSectionEnd(int index) const
{
    return record(index).SectionEnd;
}

void clsEngine::loadEngineData(bool &ok)
{
    ok = false;
    m_engines.clear();
}

QList<EngineSwitch> clsEngine::PopulateAllEngine(bool *ok)
{
    if (ok)
        *ok = false;
    return {};
}

bool clsEngine::Savesetting(const QList<EngineSwitch> &)
{
    return false;
}

QString clsEngine::overtureSecureHost()
{
    return QStringLiteral("secure.overture.com");
}
QString clsEngine::undoOvertureLoginFixup(const QString &loginURL)
{
    return loginURL;
}
QString clsEngine::engineDataFilePath()
{
    return {};
}
QString clsEngine::missingFileMessage()
{
    return {};
}
