#include "ListingReading.h"

#include <gumbo.h>

#include <QRegularExpression>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace listingreading {
namespace {

using Node = const GumboNode *;

QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

bool isElement(Node node, GumboTag tag)
{
    return node->type == GUMBO_NODE_ELEMENT && node->v.element.tag == tag;
}

QString attribute(Node node, const char *name, bool *present = nullptr)
{
    const GumboAttribute *found = gumbo_get_attribute(&node->v.element.attributes, name);
    if (present)
        *present = found != nullptr;
    return found ? utf8(found->value) : QString();
}

bool hasClass(Node node, const QString &name)
{
    return attribute(node, "class")
        .split(QRegularExpression(QStringLiteral("[ \\t\\n\\f\\r]+")), Qt::SkipEmptyParts)
        .contains(name);
}

const GumboVector &children(Node node)
{
    return node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children : node->v.element.children;
}

// Every element of the tree in page order, the contents of templates left out: a browser neither
// shows nor submits them.
void collect(Node node, QList<Node> &out)
{
    if (node->type == GUMBO_NODE_ELEMENT)
        out.append(node);
    else if (node->type != GUMBO_NODE_DOCUMENT)
        return;
    const GumboVector &list = children(node);
    for (unsigned i = 0; i < list.length; ++i)
        collect(static_cast<Node>(list.data[i]), out);
}

// An element a browser never renders, nor its contents (the HTML standard's rendering section): a
// noframes among them, which stands for a noscript read with scripts on.
bool neverShown(Node node)
{
    static const QList<GumboTag> hidden = {GUMBO_TAG_SCRIPT, GUMBO_TAG_STYLE, GUMBO_TAG_NOFRAMES, GUMBO_TAG_NOEMBED,
                                           GUMBO_TAG_TITLE,  GUMBO_TAG_HEAD,  GUMBO_TAG_TEMPLATE};
    return node->type == GUMBO_NODE_ELEMENT && hidden.contains(node->v.element.tag);
}

void addText(Node node, QString &out)
{
    if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE || node->type == GUMBO_NODE_CDATA) {
        out += utf8(node->v.text.text);
        return;
    }
    if (node->type != GUMBO_NODE_ELEMENT || neverShown(node))
        return;
    const GumboVector &list = children(node);
    for (unsigned i = 0; i < list.length; ++i)
        addText(static_cast<Node>(list.data[i]), out);
}

// The text an element shows, each run of blanks (a no-break space among them) one blank, none at
// either end.
QString shownText(Node node)
{
    QString text;
    addText(node, text);
    return text.simplified();
}

bool within(Node node, Node ancestor)
{
    for (Node n = node->parent; n; n = n->parent) {
        if (n == ancestor)
            return true;
    }
    return false;
}

Node nearestTable(Node node)
{
    for (Node n = node->parent; n; n = n->parent) {
        if (isElement(n, GUMBO_TAG_TABLE))
            return n;
    }
    return nullptr;
}

// An input a browser shows for typing an amount in.
bool isBidBox(Node node)
{
    if (!isElement(node, GUMBO_TAG_INPUT))
        return false;
    const QString type = attribute(node, "type").trimmed().toLower();
    return type.isEmpty() || type == QLatin1String("text") || type == QLatin1String("number");
}

QList<Node> cellsOf(Node row)
{
    QList<Node> cells;
    const GumboVector &list = children(row);
    for (unsigned i = 0; i < list.length; ++i) {
        const Node child = static_cast<Node>(list.data[i]);
        if (isElement(child, GUMBO_TAG_TD) || isElement(child, GUMBO_TAG_TH))
            cells.append(child);
    }
    return cells;
}

// The option a list that shows one choice shows chosen: the last marked selected, else the first.
QString chosenOption(const QList<Node> &elements, Node list)
{
    QString first;
    std::optional<QString> chosen;
    bool any = false;
    for (Node e : elements) {
        if (!isElement(e, GUMBO_TAG_OPTION) || !within(e, list))
            continue;
        if (!any)
            first = shownText(e);
        any = true;
        bool selected = false;
        attribute(e, "selected", &selected);
        if (selected)
            chosen = shownText(e);
    }
    return chosen.value_or(first);
}

// The whole numbers the element shows, with whether each stands in a link.
QList<std::pair<int, bool>> numbersShown(Node node, bool inLink = false)
{
    QList<std::pair<int, bool>> out;
    if (node->type == GUMBO_NODE_TEXT) {
        static const QRegularExpression number(QStringLiteral("\\b(\\d+)\\b"));
        for (auto it = number.globalMatch(utf8(node->v.text.text)); it.hasNext();)
            out.append({it.next().captured(1).toInt(), inLink});
        return out;
    }
    if (node->type != GUMBO_NODE_ELEMENT || neverShown(node))
        return out;
    const bool link = inLink || isElement(node, GUMBO_TAG_A);
    const GumboVector &list = children(node);
    for (unsigned i = 0; i < list.length; ++i)
        out += numbersShown(static_cast<Node>(list.data[i]), link);
    return out;
}

void readPager(const QList<Node> &elements, const Layout &layout, Listing &out)
{
    if (layout.pager == Layout::Pager::NextLink) {
        for (Node e : elements) {
            bool hasAddress = false;
            const QString address = attribute(e, "href", &hasAddress);
            if (isElement(e, GUMBO_TAG_A) && hasAddress &&
                shownText(e).startsWith(QLatin1String("Next"), Qt::CaseInsensitive)) {
                out.nextAddress = address.trimmed();
                return;
            }
        }
        return;
    }
    Node pager = nullptr;
    for (Node e : elements) {
        if (hasClass(e, layout.pagerClass)) {
            pager = e;
            break;
        }
    }
    if (!pager) {
        out.page = out.pageCount = 1;
        return;
    }
    if (layout.pager == Layout::Pager::CountLine) {
        static const QRegularExpression line(QStringLiteral("Page (\\d+) of (\\d+)"));
        const QRegularExpressionMatch m = line.match(shownText(pager));
        if (m.hasMatch()) {
            out.page = m.captured(1).toInt();
            out.pageCount = m.captured(2).toInt();
        }
        return;
    }
    for (const auto &[number, linked] : numbersShown(pager)) {
        out.pageCount = qMax(out.pageCount, number);
        if (!linked && out.page == 0)
            out.page = number;
    }
}

using Output = std::unique_ptr<GumboOutput, void (*)(GumboOutput *)>;

// The page's tree as a browser builds it from UTF-8 (a byte-order mark dropped, a <noscript> read
// as a browser with scripts on reads it), and its elements in page order.
Output parse(const QByteArray &bytes, QList<Node> &elements)
{
    QByteArray page = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    // Gumbo reads a noscript as a browser with scripts off does; a browser with scripts on reads its
    // contents as text it never shows, as it reads a noframes (a name of the same length).
    static const QRegularExpression noscript(QStringLiteral("<(/?)noscript"),
                                             QRegularExpression::CaseInsensitiveOption);
    page = QString::fromUtf8(page).replace(noscript, QStringLiteral("<\\1noframes")).toUtf8();
    Output output(gumbo_parse_with_options(&kGumboDefaultOptions, page.constData(), size_t(page.size())),
                  [](GumboOutput *o) { gumbo_destroy_output(&kGumboDefaultOptions, o); });
    collect(output->document, elements);
    return output;
}

} // namespace

QString Row::describe() const
{
    return QLatin1Char('"') + keyword + QStringLiteral("\" ") + bidName + QLatin1Char('=') + bidValue +
           QStringLiteral(" at ") + position + QStringLiteral(" top ") + topBid;
}

QString Listing::describe() const
{
    QStringList lines;
    lines.append(QStringLiteral("page %1 of %2%3%4")
                     .arg(page)
                     .arg(pageCount)
                     .arg(nextAddress.isEmpty() ? QString() : QStringLiteral(", next ") + nextAddress)
                     .arg(table ? QString() : QStringLiteral(", no keyword table")));
    for (const Row &row : rows)
        lines.append(QStringLiteral("  ") + row.describe());
    return lines.join(QLatin1Char('\n'));
}

Listing read(const QByteArray &bytes, const Layout &layout)
{
    QList<Node> elements;
    const Output output = parse(bytes, elements);
    Listing out;
    readPager(elements, layout, out);

    // The keyword table: the first whose heading row, a row without a bid box, names the columns.
    const auto rowsOf = [&](Node table) {
        QList<Node> rows;
        for (Node e : elements) {
            if (isElement(e, GUMBO_TAG_TR) && nearestTable(e) == table)
                rows.append(e);
        }
        return rows;
    };
    const auto hasBidBox = [&](Node row) {
        for (Node e : elements) {
            if (isBidBox(e) && within(e, row))
                return true;
        }
        return false;
    };
    for (Node table : elements) {
        if (!isElement(table, GUMBO_TAG_TABLE))
            continue;
        const QList<Node> rows = rowsOf(table);
        qsizetype keywordColumn = -1;
        qsizetype positionColumn = -1;
        qsizetype topBidColumn = -1;
        for (Node row : rows) {
            if (hasBidBox(row))
                continue;
            QStringList headings;
            for (Node cell : cellsOf(row))
                headings.append(shownText(cell));
            if (headings.contains(QLatin1String("Keyword")) && headings.contains(layout.positionHeading)) {
                keywordColumn = headings.indexOf(QLatin1String("Keyword"));
                positionColumn = headings.indexOf(layout.positionHeading);
                topBidColumn = headings.indexOf(layout.topBidHeading);
                break;
            }
        }
        if (keywordColumn < 0)
            continue;
        out.table = true;
        for (Node row : rows) {
            Node bidBox = nullptr;
            for (Node e : elements) {
                if (isBidBox(e) && within(e, row)) {
                    bidBox = e;
                    break;
                }
            }
            if (!bidBox)
                continue;
            const QList<Node> cells = cellsOf(row);
            const auto cellText = [&](qsizetype column) {
                return column >= 0 && column < cells.size() ? shownText(cells.at(column)) : QString();
            };
            Row read;
            read.keyword = cellText(keywordColumn);
            read.bidName = attribute(bidBox, "name");
            read.bidValue = attribute(bidBox, "value");
            read.position = cellText(positionColumn);
            if (positionColumn >= 0 && positionColumn < cells.size()) {
                for (Node e : elements) {
                    if (isElement(e, GUMBO_TAG_SELECT) && within(e, cells.at(positionColumn))) {
                        read.position = chosenOption(elements, e);
                        break;
                    }
                }
            }
            read.topBid = cellText(topBidColumn);
            out.rows.append(read);
        }
        break;
    }
    return out;
}

QStringList linkAddresses(const QByteArray &page, const QString &text)
{
    QList<Node> elements;
    const Output output = parse(page, elements);
    QStringList out;
    for (Node e : elements) {
        bool hasAddress = false;
        const QString address = attribute(e, "href", &hasAddress);
        if (isElement(e, GUMBO_TAG_A) && hasAddress && shownText(e) == text)
            out.append(address.trimmed());
    }
    return out;
}

} // namespace listingreading
