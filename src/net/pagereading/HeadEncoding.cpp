/*
 * Finds the encoding a meta tag declares, trying its charset attribute first and then a
 * Content-Type http-equiv content.
 */
#include "HeadEncoding.h"

#include "HtmlAttributes.h"
#include "net/PageEncoding.h"

namespace pageencoding {

QByteArray declaredBy(QStringView tag)
{
    if (const std::optional<QString> charset = htmlattributes::value(tag, u"charset")) {
        const QByteArray encoding = forLabel(charset->toUtf8());
        if (!encoding.isEmpty())
            return forMeta(encoding);
    }
    // This is reached also when a charset names nothing forLabel recognises.
    const std::optional<QString> pragma = htmlattributes::value(tag, u"http-equiv");
    const std::optional<QString> content = htmlattributes::value(tag, u"content");
    if (!pragma || !content || !htmlscan::isName(*pragma, u"content-type"))
        return {};
    const QByteArray encoding = ofMetaContent(content->toUtf8());
    return encoding.isEmpty() ? QByteArray() : forMeta(encoding);
}

} // namespace pageencoding
