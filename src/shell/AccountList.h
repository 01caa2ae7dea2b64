#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// The keys of the account tree's nodes: "Root"; "Engine" and the engine name; "Child", the
// engine name and the account name, with no separator. Node kinds are told by the words in the
// key, without regard to case, as every part of the program always has.
namespace accounttree {
inline const QString RootKey = QStringLiteral("Root");
QString engineKey(const QString &engineName);
QString childKey(const QString &engineName, const QString &accountName);
bool isAccountKey(const QString &key);
bool isEngineKey(const QString &key);
bool isRootKey(const QString &key);
} // namespace accounttree

// The account list file Account.vtx: one INI section per engine with accounts, the keys "1" to
// "N" naming the accounts and "Last" = N, each section followed by an empty line.
namespace accountlist {

struct EngineAccounts
{
    QString engine;
    QStringList accounts;
    friend bool operator==(const EngineAccounts &, const EngineAccounts &) = default;
};

// The accounts of one section (its keys in lower case, as ini::readSection gives them): the
// values of "1" up to the numeric value of "Last", trimmed, empty ones skipped.
QStringList accountsOfSection(const QList<std::pair<QString, QString>> &section);
// The accounts of one engine as the file at `path` lists them; none when the file or section is
// missing.
QStringList readAccounts(const QString &path, const QString &engine);

// The file's text without the line break its writer appends: the sections in the given order,
// engines without accounts left out. A name is written as the INI writer writes values, so that
// one in quotes ('Summer') is read back with them and its folder is found.
QString build(const QList<EngineAccounts> &engines);

// The section names of a file's text in file order, a name repeated without regard to case
// listed once.
QStringList sectionNames(const QString &text);

} // namespace accountlist
