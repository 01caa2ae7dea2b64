#include "AccountTreeWidget.h"

#include "ShellImages.h"
#include "shell/AccountList.h"

#include <QHeaderView>
#include <QSignalBlocker>

#include <functional>
#include <numeric>

namespace {
constexpr int kKeyRole = Qt::UserRole;

// A node holds its key and picture as members rather than as stored item data: a tree of
// thousands of accounts is built without a stored value per node and role.
class AccountNode final : public QTreeWidgetItem
{
public:
    AccountNode(const QString &text, QString key, QIcon icon)
        : QTreeWidgetItem(QStringList{text}, QTreeWidgetItem::UserType), m_key(std::move(key)), m_icon(std::move(icon))
    {}

    QVariant data(int column, int role) const override
    {
        if (column == 0 && role == kKeyRole)
            return m_key;
        if (column == 0 && role == Qt::DecorationRole)
            return m_icon;
        return QTreeWidgetItem::data(column, role);
    }

    void setData(int column, int role, const QVariant &value) override
    {
        if (column == 0 && role == Qt::DecorationRole) {
            m_icon = value.value<QIcon>();
            // Tell the view through the base class, which stores nothing it reads back.
            QTreeWidgetItem::setData(column, role, value);
            return;
        }
        QTreeWidgetItem::setData(column, role, value);
    }

    const QString &key() const { return m_key; }
    void setKey(const QString &key) { m_key = key; }

private:
    QString m_key;
    QIcon m_icon;
};

NodeKey fold(const QString &key)
{
    return NodeKey{key};
}

// Where a node of this text goes among sorted siblings: after those it does not sort before.
int sortedPosition(int count, const std::function<QString(int)> &textAt, const QString &text)
{
    int low = 0;
    int high = count;
    while (low < high) {
        const int mid = (low + high) / 2;
        if (compareWithoutCase(textAt(mid), text) <= 0)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}
} // namespace

namespace {
char16_t folded(char16_t c)
{
    if (c < 128)
        return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
    return QChar::toCaseFolded(c);
}
} // namespace

int compareWithoutCase(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        if (x == y)
            continue;
        if (x >= 128 || y >= 128) // letters beyond ASCII, and surrogate pairs, as Qt folds them
            return QtPrivate::compareStrings(a.sliced(i), b.sliced(i), Qt::CaseInsensitive);
        const char16_t fx = folded(x);
        const char16_t fy = folded(y);
        if (fx != fy)
            return fx < fy ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

size_t qHash(const NodeKey &key, size_t seed)
{
    // Folded character by character: the same hash for keys that differ only in case. Letters
    // beyond ASCII all hash alike, so keys differing there only in case meet in one bucket.
    size_t h = seed;
    for (const QChar c : key.text) {
        const char16_t u = c.unicode();
        h = h * 31 + (u < 128 ? folded(u) : 128);
    }
    return h;
}

AccountTreeWidget::AccountTreeWidget(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("tvwAccount"));
    setHeaderHidden(true);
    setColumnCount(1);
    setIconSize(QSize(16, 16));
    setUniformRowHeights(true);
    // Long names scroll sideways instead of being cut short.
    setTextElideMode(Qt::ElideNone);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The width follows the rows in view, so a long list costs no more than a short one.
    header()->setResizeContentsPrecision(0);
}

QTreeWidgetItem *AccountTreeWidget::addNode(const QString &parentKey, const QString &key, const QString &text,
                                            const QString &imageKey)
{
    if (key.isEmpty() || m_items.contains(fold(key)))
        return nullptr;
    QTreeWidgetItem *parent = nullptr;
    if (!parentKey.isEmpty()) {
        parent = node(parentKey);
        if (!parent)
            return nullptr;
    }
    auto *item = new AccountNode(text, key, image(imageKey));
    if (parent) {
        const int at = sortedPosition(
            parent->childCount(), [parent](int i) { return parent->child(i)->text(0); }, text);
        parent->insertChild(at, item);
    } else if (m_building) {
        const int at = sortedPosition(
            int(m_detached.size()), [this](int i) { return m_detached[i]->text(0); }, text);
        m_detached.insert(at, item);
    } else {
        const int at = sortedPosition(
            topLevelItemCount(), [this](int i) { return topLevelItem(i)->text(0); }, text);
        insertTopLevelItem(at, item);
    }
    m_items.insert(fold(key), item);
    if (accounttree::isAccountKey(key))
        m_accountKeys.append(key);
    return item;
}

QStringList AccountTreeWidget::addNodes(const QString &parentKey,
                                        const QList<std::pair<QString, QString>> &keysAndTexts, const QString &imageKey)
{
    QStringList taken;
    QTreeWidgetItem *parent = node(parentKey);
    if (!parent) {
        for (const auto &[key, text] : keysAndTexts)
            taken << key;
        return taken;
    }
    // Sorted once by text, then merged with the children the parent has: the order addNode keeps.
    QList<qsizetype> order(keysAndTexts.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&keysAndTexts](qsizetype a, qsizetype b) {
        return compareWithoutCase(keysAndTexts[a].second, keysAndTexts[b].second) < 0;
    });
    QList<QTreeWidgetItem *> added;
    added.reserve(keysAndTexts.size());
    QTreeWidgetItem *last = nullptr;
    // Keys are taken in the order they are given: of two equal keys the first one stays.
    QList<QTreeWidgetItem *> byIndex(keysAndTexts.size(), nullptr);
    for (qsizetype i = 0; i < keysAndTexts.size(); ++i) {
        const auto &[key, text] = keysAndTexts[i];
        if (key.isEmpty() || m_items.contains(fold(key))) {
            taken << key;
            continue;
        }
        auto *item = new AccountNode(text, key, image(imageKey));
        m_items.insert(fold(key), item);
        if (accounttree::isAccountKey(key))
            m_accountKeys.append(key);
        byIndex[i] = item;
        last = item;
    }
    for (qsizetype i : std::as_const(order)) {
        if (byIndex[i])
            added.append(byIndex[i]);
    }
    QList<QTreeWidgetItem *> children = parent->takeChildren();
    if (!children.isEmpty()) {
        QList<QTreeWidgetItem *> merged;
        merged.reserve(children.size() + added.size());
        std::merge(children.begin(), children.end(), added.begin(), added.end(), std::back_inserter(merged),
                   [](const QTreeWidgetItem *a, const QTreeWidgetItem *b) {
                       return compareWithoutCase(a->text(0), b->text(0)) < 0;
                   });
        added = std::move(merged);
    }
    parent->addChildren(added);
    if (!m_building)
        expandItem(parent);
    selectQuietly(last);
    return taken;
}

QTreeWidgetItem *AccountTreeWidget::node(const QString &key) const
{
    return m_items.value(fold(key));
}

QString AccountTreeWidget::keyOf(const QTreeWidgetItem *item)
{
    if (item && item->type() == QTreeWidgetItem::UserType)
        return static_cast<const AccountNode *>(item)->key();
    return item ? item->data(0, kKeyRole).toString() : QString();
}

void AccountTreeWidget::forget(QTreeWidgetItem *item)
{
    for (int i = 0; i < item->childCount(); ++i)
        forget(item->child(i));
    const QString key = keyOf(item);
    m_items.remove(fold(key));
    m_accountKeys.removeIf([&key](const QString &k) { return k.compare(key, Qt::CaseInsensitive) == 0; });
}

void AccountTreeWidget::removeNode(const QString &key)
{
    QTreeWidgetItem *item = node(key);
    if (!item)
        return;
    const QSignalBlocker blocker(this);
    forget(item);
    delete item;
}

bool AccountTreeWidget::renameNode(const QString &oldKey, const QString &newKey, const QString &text)
{
    QTreeWidgetItem *item = node(oldKey);
    if (!item || newKey.isEmpty())
        return false;
    if (QTreeWidgetItem *other = node(newKey); other && other != item)
        return false;
    const QSignalBlocker blocker(this);
    const bool wasCurrent = currentItem() == item;
    const bool expanded = item->isExpanded();
    m_items.remove(fold(oldKey));
    if (item->type() == QTreeWidgetItem::UserType)
        static_cast<AccountNode *>(item)->setKey(newKey);
    else
        item->setData(0, kKeyRole, newKey);
    m_items.insert(fold(newKey), item);
    // The scheduler's order is the order the accounts were added: a renamed account keeps its place.
    bool listed = false;
    for (QString &key : m_accountKeys) {
        if (key.compare(oldKey, Qt::CaseInsensitive) == 0) {
            key = newKey;
            listed = true;
            break;
        }
    }
    if (!listed && accounttree::isAccountKey(newKey))
        m_accountKeys.append(newKey);

    // The new text takes its sorted place among the siblings.
    if (QTreeWidgetItem *parent = item->parent()) {
        parent->takeChild(parent->indexOfChild(item));
        item->setText(0, text);
        const int at = sortedPosition(
            parent->childCount(), [parent](int i) { return parent->child(i)->text(0); }, text);
        parent->insertChild(at, item);
    } else {
        takeTopLevelItem(indexOfTopLevelItem(item));
        item->setText(0, text);
        const int at = sortedPosition(
            topLevelItemCount(), [this](int i) { return topLevelItem(i)->text(0); }, text);
        insertTopLevelItem(at, item);
    }
    item->setExpanded(expanded);
    if (wasCurrent)
        setCurrentItem(item);
    return true;
}

void AccountTreeWidget::removeAll()
{
    const QSignalBlocker blocker(this);
    clear();
    qDeleteAll(m_detached);
    m_detached.clear();
    m_items.clear();
    m_accountKeys.clear();
}

void AccountTreeWidget::beginBuild()
{
    removeAll();
    m_building = true;
    m_selectAfterBuild = nullptr;
}

void AccountTreeWidget::endBuild()
{
    if (!m_building)
        return;
    m_building = false;
    const QSignalBlocker blocker(this);
    insertTopLevelItems(0, m_detached);
    m_detached.clear();
    expandAll();
    if (QTreeWidgetItem *item = std::exchange(m_selectAfterBuild, nullptr))
        selectQuietly(item);
}

void AccountTreeWidget::setNodeImage(const QString &key, const QString &imageKey)
{
    if (QTreeWidgetItem *item = node(key))
        item->setIcon(0, image(imageKey));
}

const QIcon &AccountTreeWidget::image(const QString &imageKey)
{
    auto it = m_images.find(imageKey);
    if (it == m_images.end())
        it = m_images.insert(imageKey, shellimages::imgEnable(imageKey));
    return *it;
}

void AccountTreeWidget::selectQuietly(const QString &key)
{
    selectQuietly(node(key));
}

void AccountTreeWidget::selectQuietly(QTreeWidgetItem *item)
{
    if (!item)
        return;
    if (m_building) {
        m_selectAfterBuild = item;
        return;
    }
    const QSignalBlocker blocker(this);
    setCurrentItem(item);
}
