#pragma once

#include <QByteArray>
#include <QStringView>

namespace pageencoding {

// The encoding a <meta> tag declares: by its charset attribute, else by an http-equiv of
// Content-Type with a content naming a charset; "" when it declares none or one no browser knows.
QByteArray declaredBy(QStringView metaTag);

} // namespace pageencoding
