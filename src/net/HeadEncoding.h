#pragma once

#include <QByteArray>
#include <QStringView>

namespace pageencoding {

// The encoding declared by the first <meta> of a page's head that declares one, as a browser's
// tree builder meets it while the encoding is still tentative: a <meta charset>, or a <meta
// http-equiv="Content-Type"> whose content names a charset, however far into the head it stands.
// The head runs from the page's start to the first tag or text that begins the body; what stands
// between "</head>" and the body still goes into it. Comments, scripts, styles, templates and
// noscripts hide what they hold, as the page scanner reads them (net/HtmlScanner.h). A UTF-16
// encoding reads as UTF-8, x-user-defined as windows-1252 (forMeta). "" when the body begins first.
QByteArray declaredInHead(QStringView page);

} // namespace pageencoding
