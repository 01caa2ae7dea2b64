#include "EngineDataFile.h"

#include "TestEnvironment.h"
#include "data/EngineNames.h"
#include "platform/AppPaths.h"
#include "platform/Cp1252.h"
#include "platform/IniFile.h"

namespace {
const QString kEngines = QStringLiteral("Engines");
const QString kKeywordBuilder = QStringLiteral("KeywordBuilder");

bool isListSection(const QString &name)
{
    return name.compare(kEngines, Qt::CaseInsensitive) == 0 || name.compare(kKeywordBuilder, Qt::CaseInsensitive) == 0;
}

// "Overture(UK)" -> "overtureuk": the path of the engine's pages on its fake server.
QString slug(const QString &name)
{
    QString out;
    for (QChar c : name) {
        if (c.isLetterOrNumber())
            out += c.toLower();
    }
    return out;
}

QList<std::pair<QString, QString>> defaultServiceKeys(const QString &name)
{
    const QString base = QStringLiteral("{HOST}/") + slug(name);
    return {
        {QStringLiteral("QuerySuggest1"), base + QStringLiteral("/suggest?term=")},
        {QStringLiteral("QuerySuggest2"), QStringLiteral("&max=100")},
        {QStringLiteral("SuggestStartString"), QStringLiteral("<!-- suggestions -->")},
        {QStringLiteral("SuggestEndString"), QStringLiteral("<!-- end suggestions -->")},
        {QStringLiteral("SuggestSectionStart"), QStringLiteral("<tr>")},
        {QStringLiteral("SuggestSectionEnd"), QStringLiteral("</tr>")},
        {QStringLiteral("beginCountSection"), QStringLiteral("<td class=\"count\">")},
        {QStringLiteral("endCountSection"), QStringLiteral("</td>")},
        {QStringLiteral("begineKeywordSection"), QStringLiteral("<td class=\"term\">")},
        {QStringLiteral("endKeywordSection"), QStringLiteral("</td>")},
    };
}
} // namespace

QList<std::pair<QString, QString>> EngineDataFile::defaultEngineKeys(const QString &name)
{
    const QString base = QStringLiteral("{HOST}/") + slug(name);
    const bool pounds = name == engines::OvertureUK || name == engines::Espotting;
    return {
        {QStringLiteral("EngineURL"), base + QStringLiteral("/search")},
        {QStringLiteral("LoginURL"), base + QStringLiteral("/login")},
        {QStringLiteral("QueryKeyword1"), QStringLiteral("?q=")},
        {QStringLiteral("QueryKeyword2"), QStringLiteral("&src=corvane")},
        {QStringLiteral("PostString"), QStringLiteral("q=[KEYWORD]&page=1")},
        {QStringLiteral("SubmitMethod"), QStringLiteral("GET")},
        {QStringLiteral("ResultStartString"), QStringLiteral("<!-- paid listings -->")},
        {QStringLiteral("ResultEndString"), QStringLiteral("<!-- end paid listings -->")},
        {QStringLiteral("Sectionstart"), QStringLiteral("<div class=\"listing\">")},
        {QStringLiteral("SectionEnd"), QStringLiteral("</div>")},
        {QStringLiteral("beginTitle"), QStringLiteral("<b>")},
        {QStringLiteral("endTitle"), QStringLiteral("</b>")},
        {QStringLiteral("beginURL"), QStringLiteral("<cite>")},
        {QStringLiteral("endURL"), QStringLiteral("</cite>")},
        {QStringLiteral("beginURL2"), QStringLiteral("<span class=\"url\">")},
        {QStringLiteral("endURL2"), QStringLiteral("</span>")},
        {QStringLiteral("beginPrice"), QStringLiteral("<em class=\"bid\">")},
        {QStringLiteral("endPrice"), QStringLiteral("</em>")},
        {QStringLiteral("MinBid"), pounds ? QStringLiteral("0.03") : QStringLiteral("0.05")},
        {QStringLiteral("LastPosition"), QStringLiteral("20")},
        {QStringLiteral("ManageBidsURL"), base + QStringLiteral("/bids")},
    };
}

EngineDataFile::EngineDataFile()
{
    setEngines({engines::FindWhat, engines::Kanoodle, engines::Sprinks, engines::Xuppa, engines::Espotting,
                engines::OvertureUK, engines::OvertureDE});
    setKeywordBuilderServices({QStringLiteral("SuggestTool")});
}

EngineDataFile::Section *EngineDataFile::find(const QString &name)
{
    for (Section &s : m_sections) {
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    }
    return nullptr;
}

const EngineDataFile::Section *EngineDataFile::find(const QString &name) const
{
    return const_cast<EngineDataFile *>(this)->find(name);
}

EngineDataFile::Section &EngineDataFile::section(const QString &name)
{
    if (Section *s = find(name))
        return *s;
    m_sections.append(Section{name, {}});
    return m_sections.last();
}

EngineDataFile &EngineDataFile::setEngines(const QStringList &names)
{
    for (const QString &name : names) {
        if (!find(name))
            section(name).keys = defaultEngineKeys(name);
    }
    m_engines = names;
    return *this;
}

EngineDataFile &EngineDataFile::addEngine(const QString &name, bool withDefaultKeys)
{
    if (withDefaultKeys && !find(name))
        section(name).keys = defaultEngineKeys(name);
    m_engines.append(name);
    return *this;
}

EngineDataFile &EngineDataFile::removeEngine(const QString &name)
{
    m_engines.removeAll(name);
    m_sections.removeIf([&](const Section &s) { return s.name.compare(name, Qt::CaseInsensitive) == 0; });
    return *this;
}

EngineDataFile &EngineDataFile::setKeywordBuilderServices(const QStringList &names)
{
    for (const QString &name : names) {
        if (!find(name))
            section(name).keys = defaultServiceKeys(name);
    }
    m_services = names;
    return *this;
}

EngineDataFile &EngineDataFile::set(const QString &sectionName, const QString &key, const QString &value)
{
    if (isListSection(sectionName)) {
        QStringList &list = sectionName.compare(kEngines, Qt::CaseInsensitive) == 0 ? m_engines : m_services;
        bool ok = false;
        const int n = key.toInt(&ok);
        if (ok && n >= 1) {
            while (list.size() < n)
                list.append(QString());
            list[n - 1] = value;
        }
        return *this;
    }
    Section &s = section(sectionName);
    for (auto &kv : s.keys) {
        if (kv.first.compare(key, Qt::CaseInsensitive) == 0) {
            kv.second = value;
            return *this;
        }
    }
    s.keys.append({key, value});
    return *this;
}

EngineDataFile &EngineDataFile::remove(const QString &sectionName, const QString &key)
{
    if (Section *s = find(sectionName))
        s->keys.removeIf([&](const auto &kv) { return kv.first.compare(key, Qt::CaseInsensitive) == 0; });
    return *this;
}

QString EngineDataFile::value(const QString &sectionName, const QString &key) const
{
    const Section *s = find(sectionName);
    if (!s)
        return {};
    for (const auto &kv : s->keys) {
        if (kv.first.compare(key, Qt::CaseInsensitive) == 0)
            return QString(kv.second).replace(QStringLiteral("{HOST}"), QStringLiteral("http://") + s->host);
    }
    return {};
}

EngineDataFile &EngineDataFile::pointAt(const QString &sectionName, quint16 port)
{
    section(sectionName).host = QStringLiteral("127.0.0.1:") + QString::number(port);
    return *this;
}

EngineDataFile &EngineDataFile::pointAllAt(quint16 port)
{
    for (Section &s : m_sections)
        s.host = QStringLiteral("127.0.0.1:") + QString::number(port);
    return *this;
}

EngineDataFile &EngineDataFile::appendRaw(const QString &lines)
{
    m_raw += lines;
    return *this;
}

QString EngineDataFile::text() const
{
    const QString crlf = QStringLiteral("\r\n");
    QString out;
    auto list = [&](const QString &name, const QStringList &names) {
        out += QLatin1Char('[') + name + QLatin1Char(']') + crlf;
        for (qsizetype i = 0; i < names.size(); ++i)
            out += QString::number(i + 1) + QLatin1Char('=') + names.at(i) + crlf;
        out += crlf;
    };
    list(kEngines, m_engines);
    list(kKeywordBuilder, m_services);
    for (const Section &s : m_sections) {
        out += QLatin1Char('[') + s.name + QLatin1Char(']') + crlf;
        for (const auto &kv : s.keys)
            out += kv.first + QLatin1Char('=') + value(s.name, kv.first) + crlf;
        out += crlf;
    }
    out += m_raw;
    return out;
}

QByteArray EngineDataFile::bytes() const
{
    return cp1252::encode(text());
}

bool EngineDataFile::write() const
{
    return write(AppPaths::current().engineDataPath());
}

bool EngineDataFile::write(const QString &path) const
{
    // A rewrite within the same second and of the same size must not be read from the cache.
    const bool ok = writeFileBytes(path, bytes());
    ini::clearCache();
    return ok;
}
