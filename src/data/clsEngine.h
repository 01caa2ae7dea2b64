#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// One switched-on engine of the engine data file: its display name and the search address and
// result-page markers of its section, each trimmed.
struct EngineRecord
{
    QString EngineName;
    QString EngineURL;
    QString LoginURL;
    QString QueryKeyword1;
    QString QueryKeyword2;
    QString PostString;
    QString SubmitMethod;
    QString ResultStartString;
    QString ResultEndString;
    QString SectionStart;
    QString SectionEnd;
    QString BeginTitle;
    QString EndTitle;
    QString BeginURL;
    QString EndURL;
    QString BeginURL2;
    QString EndURL2;
    QString BeginPrice;
    QString EndPrice;
};

// One row of the engine selection list: an engine of [Engines] and its switch.
struct EngineSwitch
{
    QString name;
    bool enabled = true;
    friend bool operator==(const EngineSwitch &, const EngineSwitch &) = default;
};

// The table of switched-on engines read from the engine data file qrveng.dat, with the
// builders of a public search request. Indexes count from 1, as GetEngineIndex gives them; an
// index out of range raises RuntimeError (subscript out of range).
class clsEngine final
{
public:
    // The names in table order; no collection at all when the table is empty.
    std::optional<QStringList> GetEngineNameCol() const;
    // 1-based index of the engine with exactly this name (case-sensitive), 0 when none.
    int GetEngineIndex(const QString &engineName) const;
    // The PostString with every "[KEYWORD]" replaced by the keyword, then every blank as "%20".
    QString GetPostString(int index, const QString &keyword) const;
    QString GetSubmitMethod(int index) const;
    // The search address of the keyword (inserted unchanged); "" when the engine is not loaded.
    QString GetURL(const QString &engineName, const QString &keyword) const;

    QString GetEngineURL(int index) const;
    QString GetLoginURL(int index) const;
    QString GetResultStartString(int index) const;
    QString GetResultEndString(int index) const;
    QString GetBeginTitle(int index) const;
    QString GetEndTitle(int index) const;
    QString GetBeginURL(int index) const;
    QString GetEndURL(int index) const;
    QString GetBeginURL2(int index) const;
    QString GetEndURL2(int index) const;
    QString GetBeginPrice(int index) const;
    QString GetEndPrice(int index) const;
    QString GetSectionStart(int index) const;
    QString GetSectionEnd(int index) const;

    // Empties the table and fills it from the engine data file. ok is true when the whole
    // [Engines] list was read; on a missing or unreadable file the error message box is shown.
    void loadEngineData(bool &ok);

    // Every engine of [Engines], switched on or not, for the engine selection list. A missing
    // file or a name listed twice shows the error message box; the rows before it are kept and
    // *ok is false.
    static QList<EngineSwitch> PopulateAllEngine(bool *ok = nullptr);
    // Stores the switches under the registry key Engine ("1" on, "0" off). False on failure.
    static bool Savesetting(const QList<EngineSwitch> &switches);

    qsizetype count() const { return m_engines.size(); }
    const QList<EngineRecord> &records() const { return m_engines; }
    // The record at a 1-based index; raises RuntimeError when out of range.
    const EngineRecord &record(int index) const;

    // The sign-in host whose name gets the "a-" prefix in an Overture LoginURL; the main
    // window's page command takes the prefix off again with undoOvertureLoginFixup.
    static QString overtureSecureHost();
    static QString undoOvertureLoginFixup(const QString &loginURL);

    static QString engineDataFilePath();
    static QString missingFileMessage();

    // What closes the splash window before loadEngineData shows its error message; installed by
    // the start procedure (core code cannot reach the window itself). Nothing by default.
    static void setSplashCloser(std::function<void()> closer);

private:
    QList<EngineRecord> m_engines;
};
