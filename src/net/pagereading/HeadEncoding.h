#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace pageencoding {

// The encoding a <meta> tag declares: by its charset attribute, else by an http-equiv of
// Content-Type with a content naming a charset; "" when it declares none or one no browser knows.
QByteArray declaredBy(QStringView metaTag);

// The encoding the page's head declares in a <meta>, as a browser's tree builder reads the head (a
// <meta> read into the head after its end tag counts; one in the body does not); "" for none.
QByteArray declaredInHead(const QString &page);

} // namespace pageencoding
