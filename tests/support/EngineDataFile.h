#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// Writes the simulated engines' data file qrveng.dat (an INI file, Windows-1252, CR LF): the
// section [Engines], the section [KeywordBuilder] and one section per engine or suggestion
// service. Every suite starts from the same seven engines and changes only what it needs:
//
//     EngineDataFile file;
//     file.pointAt(engines::FindWhat, server.port())
//         .set(engines::FindWhat, "LoginURL", "{HOST}/fw/login");
//     file.write();
//
// "{HOST}" in a value stands for "http://" and the section's host: 127.0.0.1:9 (nothing listens
// there) until pointAt gives the section a loopback port. The default search pages of every
// engine use the markers below, so one fake result page serves every engine (values are
// trimmed when read, so no marker begins or ends with a blank):
//
//     <!-- paid listings -->
//     <div class="listing"><b>Title</b><cite>www.site.example</cite><em class="bid">$0.25</em></div>
//     <!-- end paid listings -->
class EngineDataFile final
{
public:
    // The seven simulated engines, in this order: FindWhat, Kanoodle, Sprinks, Xuppa(Bay9),
    // Espotting, Overture(UK), Overture(DE); and one suggestion service, "SuggestTool".
    EngineDataFile();

    QStringList engineNames() const { return m_engines; }
    QStringList keywordBuilderServices() const { return m_services; }

    // Replaces the [Engines] list (keys "1", "2", ...). Engines new to the file get default keys.
    EngineDataFile &setEngines(const QStringList &names);
    // Appends an engine with default keys, or with none (an engine section the file lacks).
    EngineDataFile &addEngine(const QString &name, bool withDefaultKeys = true);
    // Drops the engine from [Engines] and its section.
    EngineDataFile &removeEngine(const QString &name);
    // Replaces the [KeywordBuilder] list. Services new to the file get default keys.
    EngineDataFile &setKeywordBuilderServices(const QStringList &names);

    // One key of any section (engine, service, "Engines", "KeywordBuilder"); a new section is
    // appended, a new key added at the end of its section.
    EngineDataFile &set(const QString &section, const QString &key, const QString &value);
    EngineDataFile &remove(const QString &section, const QString &key);
    // The value as written (with "{HOST}" expanded); "" when missing.
    QString value(const QString &section, const QString &key) const;

    // "{HOST}" in the section's values becomes http://127.0.0.1:<port>.
    EngineDataFile &pointAt(const QString &section, quint16 port);
    // Every engine and service section at the same port.
    EngineDataFile &pointAllAt(quint16 port);

    // Lines added verbatim at the end of the file (for damaged files).
    EngineDataFile &appendRaw(const QString &lines);

    QString text() const;
    QByteArray bytes() const;
    // Writes to the machine-wide folder of the current paths, or to the given path.
    bool write() const;
    bool write(const QString &path) const;

    // The default keys of an engine section, before "{HOST}" is expanded.
    static QList<std::pair<QString, QString>> defaultEngineKeys(const QString &name);

private:
    struct Section
    {
        QString name;
        QList<std::pair<QString, QString>> keys;
        QString host = QStringLiteral("127.0.0.1:9");
    };
    Section *find(const QString &name);
    const Section *find(const QString &name) const;
    Section &section(const QString &name);
    void syncList(const QString &listSection, const QStringList &names);

    QList<Section> m_sections; // engine and service sections, in order
    QStringList m_engines;
    QStringList m_services;
    QString m_raw;
};
