#include "AccountList.h"

#include "data/DataText.h"
#include "platform/IniFile.h"

#include <QSet>

#include <algorithm>

namespace accounttree {

QString engineKey(const QString &engineName)
{
    return QStringLiteral("Engine") + engineName;
}

QString childKey(const QString &engineName, const QString &accountName)
{
    return QStringLiteral("Child") + engineName + accountName;
}

bool isAccountKey(const QString &key)
{
    return key.contains(QStringLiteral("Child"), Qt::CaseInsensitive);
}

bool isEngineKey(const QString &key)
{
    return !isAccountKey(key) && key.contains(QStringLiteral("Engine"), Qt::CaseInsensitive);
}

bool isRootKey(const QString &key)
{
    return key.compare(RootKey, Qt::CaseInsensitive) == 0;
}

} // namespace accounttree

namespace accountlist {

QStringList accountsOfSection(const QList<std::pair<QString, QString>> &section)
{
    double last = 0;
    QList<std::pair<qint64, QString>> numbered;
    numbered.reserve(section.size());
    for (const auto &[key, value] : section) {
        if (key == QLatin1String("last")) {
            last = datatext::leadingDecimal(value);
            continue;
        }
        bool ok = false;
        const qint64 n = key.toLongLong(&ok);
        // Only the keys "1", "2", ... are read: "01" or "+1" name no account.
        if (ok && n >= 1 && key == QString::number(n))
            numbered.append({n, value});
    }
    // The keys 1 to Last, in order: walked by the keys present, so a huge "Last" costs nothing.
    std::sort(numbered.begin(), numbered.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList accounts;
    accounts.reserve(numbered.size());
    for (const auto &[n, value] : numbered) {
        if (double(n) > last)
            break;
        const QString name = value.trimmed();
        if (!name.isEmpty())
            accounts.append(name);
    }
    return accounts;
}

QStringList readAccounts(const QString &path, const QString &engine)
{
    return accountsOfSection(ini::readSection(path, engine));
}

QString build(const QList<EngineAccounts> &engines)
{
    QString text;
    for (const EngineAccounts &e : engines) {
        if (e.accounts.isEmpty())
            continue;
        text += QLatin1Char('[') + e.engine + QStringLiteral("]\r\n");
        for (qsizetype i = 0; i < e.accounts.size(); ++i)
            text +=
                QString::number(i + 1) + QLatin1Char('=') + ini::storedValue(e.accounts[i]) + QStringLiteral("\r\n");
        text += QStringLiteral("Last=") + QString::number(e.accounts.size()) + QStringLiteral("\r\n\r\n");
    }
    return text;
}

QStringList sectionNames(const QString &text)
{
    QStringList names;
    QSet<QString> seen;
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (!line.startsWith(QLatin1Char('[')))
            continue;
        const qsizetype close = line.indexOf(QLatin1Char(']'));
        if (close < 0)
            continue;
        const QString name = line.sliced(1, close - 1).trimmed().toString();
        if (!seen.contains(name.toCaseFolded())) {
            seen.insert(name.toCaseFolded());
            names.append(name);
        }
    }
    return names;
}

} // namespace accountlist
