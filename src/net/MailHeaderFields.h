#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The header fields of a report mail as RFC 5322 writes them, each ending in CR LF. A field is
// folded at blanks so that no line passes 78 characters where it can be folded (section 2.1.1); a
// reader unfolds it to the text given. A sender's name or subject that cannot be written so, or
// that is not ASCII, is written as RFC 2047 encoded words (UTF-8, base64) of at most 75 characters,
// each ending between characters, on lines of at most 76; a reader joins adjacent encoded words
// without the blanks between them, so it finds the text given.
namespace mailheaders {

// "From:": the name as a display name (plain words, else a quoted string, else encoded words), and
// the address in angle brackets. The address is written as it stands and folds to a line of its
// own where the line cannot hold it.
QByteArray fromField(const QString &name, const QString &address);
// "Subject:": the text as it stands where it can be, else encoded words.
QByteArray subjectField(const QString &subject);
// "To:" or "Cc:": the address text as given, folded at its own blanks.
QByteArray addressListField(QByteArrayView fieldName, const QString &addresses);

} // namespace mailheaders
