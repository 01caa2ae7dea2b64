/*
 * Connects the engine and address data functions to list widgets. Each item added here carries a
 * key of "Key" plus its text in Qt::UserRole. The data side works only on item texts, which
 * listItemTexts reads back in order.
 */
#include "ListViewAdaptors.h"

#include "data/clsEngine.h"
#include "data/clsURL.h"

#include <QFileInfo>
#include <QListWidget>

namespace {
QListWidgetItem *addKeyedItem(QListWidget *list, const QString &text)
{
    auto *item = new QListWidgetItem(text, list);
    // The key is the text with a prefix: text "abc" gets the key "Keyabc".
    item->setData(Qt::UserRole, QString(QStringLiteral("Key") + text));
    return item;
}
} // namespace

QStringList listItemTexts(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

void PopulateAllEngine(QListWidget *lvwEngines, bool checkBoxes)
{
    const QList<EngineSwitch> rows = clsEngine::PopulateAllEngine();
    // An empty result with the data file present still clears the list. Only a missing file leaves
    // the list as it was.
    if (rows.isEmpty() && !QFileInfo::exists(clsEngine::engineDataFilePath()))
        return; // the message box said so; the list keeps what it showed
    lvwEngines->clear();
    for (const EngineSwitch &row : rows) {
        QListWidgetItem *item = addKeyedItem(lvwEngines, row.name);
        if (checkBoxes) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(row.enabled ? Qt::Checked : Qt::Unchecked);
        }
    }
}

bool Savesetting(const QListWidget *lvwEngines, bool checkBoxes)
{
    // A list without check boxes has no switches to store, so this counts as success.
    if (!checkBoxes)
        return true;
    QList<EngineSwitch> switches;
    for (int i = 0; i < lvwEngines->count(); ++i) {
        const QListWidgetItem *item = lvwEngines->item(i);
        switches.append({item->text(), item->checkState() == Qt::Checked});
    }
    return clsEngine::Savesetting(switches);
}

void AddURLList(const std::optional<QStringList> &urls, QListWidget *lvwURLs)
{
    // The data side gets the current texts and returns only the addresses to add, which are
    // appended after the existing items.
    for (const QString &url : clsURL::AddURLList(urls, listItemTexts(lvwURLs)))
        addKeyedItem(lvwURLs, url);
}
