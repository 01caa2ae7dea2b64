#pragma once

#include "net/pagereading/PageReading.h"

#include <QList>
#include <QString>
#include <QStringView>

// What a browser shows of a piece of a page: its text and its links.
namespace connectortext {

// The visible text of a piece of a page's markup, as a browser shows it: tags, comments and the
// contents of scripts, styles and templates removed, entities decoded, the NUL characters a
// browser drops dropped, and every run of blanks, line breaks and non-breaking spaces one blank;
// no blank at either end. A paragraph, line break, rule or definition list, and the end of a
// heading, part words as a blank does.
QString visibleText(const htmlscan::PageCut &markup);
// The same of a text read as a page of its own.
QString visibleText(const QString &markup);

// Whether a page shows the text, compared without case, in what a browser shows of it (visibleText):
// a text that stands only in an attribute value, a comment or a script is not shown.
bool shows(const QString &page, QStringView text);

// The text with every run of blanks, line breaks and non-breaking spaces one blank, and none at
// either end: how a browser shows the blanks of a text.
QString collapsedBlanks(QStringView text);

// A link of a page: its address (entities decoded, as htmlattributes::address takes it, the way the
// toolkit's FindhrefURL reads it too) and its visible text.
struct Link
{
    QString address;
    bool hasAddress = false;
    QString text;
};
// The links ("<a ...>") of a part of a page, in page order. A link's text runs to its "</a>", to the
// next link or to the end of the part.
QList<Link> links(const htmlscan::PageCut &markup);
QList<Link> links(const QString &markup);

} // namespace connectortext
