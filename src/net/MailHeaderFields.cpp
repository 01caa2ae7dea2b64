#include "MailHeaderFields.h"

#include "MailAddress.h"

#include <QStringList>

#include <algorithm>

namespace mailheaders {

namespace {

// RFC 5322 section 2.1.1: the line length to keep to where a field can be folded.
constexpr qsizetype kFoldedLineLength = 78;
// RFC 2047 section 2: a line that holds an encoded word, and an encoded word.
constexpr qsizetype kEncodedLineLength = 76;
constexpr qsizetype kEncodedWordLength = 75;
const QByteArray kEncodedWordStart = QByteArrayLiteral("=?utf-8?B?");
const QByteArray kEncodedWordEnd = QByteArrayLiteral("?=");

qsizetype encodedWordLength(qsizetype bytes)
{
    return kEncodedWordStart.size() + (bytes + 2) / 3 * 4 + kEncodedWordEnd.size();
}

// One field being written, folded as its words are added.
class FieldWriter
{
public:
    explicit FieldWriter(QByteArrayView name) : m_text(name.toByteArray() + ':') {}

    // Adds `word` after `space`, the blanks of the text before it; a fold goes before those blanks,
    // never before the field's first word. An empty word adds the blanks where they are.
    void add(QByteArrayView space, QByteArrayView word) { place(space, word, Word::Plain); }
    // Adds `word` right after what stands, or on a line of its own after a blank where this line
    // cannot hold it.
    void addGlued(QByteArrayView word) { place({}, word, Word::FoldsWithABlank); }

    // Adds the words of an ASCII text cut at its runs of blanks; `space` goes before the first.
    void addWords(QByteArrayView space, const QByteArray &text)
    {
        QByteArray blanks = space.toByteArray();
        qsizetype i = 0;
        while (i < text.size() && text.at(i) == ' ')
            blanks += text.at(i++);
        while (i < text.size()) {
            qsizetype end = text.indexOf(' ', i);
            if (end < 0)
                end = text.size();
            const QByteArray word = text.mid(i, end - i);
            i = end;
            QByteArray after;
            while (i < text.size() && text.at(i) == ' ')
                after += text.at(i++);
            add(blanks, word);
            blanks = after;
        }
        add(blanks, {});
    }

    // Adds the text as encoded words after `space`, each as long as its line leaves room for, so
    // that most lines hold one. Each holds whole characters: a character's UTF-8 bytes, or a
    // surrogate pair's, never part in one word and part in the next.
    void addEncoded(QByteArrayView space, const QString &text)
    {
        QByteArrayView before = space;
        for (qsizetype i = 0; i < text.size();) {
            const qsizetype firstLength = characterLength(text, i);
            qsizetype room = kEncodedLineLength - column() - before.size();
            if (m_hasWord && room < encodedWordLength(text.mid(i, firstLength).toUtf8().size()))
                room = kEncodedLineLength - 1; // the word opens a line of its own
            room = std::min(room, kEncodedWordLength);
            QByteArray bytes;
            do {
                const qsizetype length = characterLength(text, i);
                const QByteArray character = text.mid(i, length).toUtf8();
                if (!bytes.isEmpty() && encodedWordLength(bytes.size() + character.size()) > room)
                    break;
                bytes += character;
                i += length;
            } while (i < text.size());
            place(before, QByteArray(kEncodedWordStart + bytes.toBase64() + kEncodedWordEnd), Word::Encoded);
            before = " ";
        }
    }

    // Whether every line so far keeps to the length of a line that can be folded.
    bool fits() const { return m_fits; }
    QByteArray field() const { return m_text + "\r\n"; }

private:
    enum class Word
    {
        Plain,
        FoldsWithABlank,
        Encoded,
    };

    void place(QByteArrayView space, QByteArrayView word, Word kind)
    {
        if (word.isEmpty()) {
            m_text += space;
            return;
        }
        const bool encoded = kind == Word::Encoded;
        const bool mayFold = m_hasWord && (!space.isEmpty() || kind == Word::FoldsWithABlank);
        if (mayFold && column() + space.size() + word.size() > limitFor(encoded)) {
            m_text += "\r\n";
            m_lineStart = m_text.size();
            m_lineEncoded = false;
            m_text += space.isEmpty() ? QByteArrayView(" ") : space;
        } else {
            m_text += space;
        }
        m_text += word;
        m_lineEncoded = m_lineEncoded || encoded;
        m_hasWord = true;
        if (column() > limitFor(false))
            m_fits = false;
    }
    static qsizetype characterLength(const QString &text, qsizetype i)
    {
        return text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
    }
    qsizetype column() const { return m_text.size() - m_lineStart; }
    qsizetype limitFor(bool encoded) const { return m_lineEncoded || encoded ? kEncodedLineLength : kFoldedLineLength; }

    QByteArray m_text;
    qsizetype m_lineStart = 0;
    bool m_lineEncoded = false;
    bool m_hasWord = false;
    bool m_fits = true;
};

bool isPrintableAscii(QChar c)
{
    return c.unicode() >= 0x20 && c.unicode() < 0x7F;
}

// A text a reader would take as it stands: printable ASCII that holds nothing a reader decodes
// ("=?" opens an encoded word).
bool readsAsWritten(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), isPrintableAscii) && !text.contains(QStringLiteral("=?"));
}

// An ASCII name as a phrase: plain words, one blank apart, as they stand; otherwise a quoted string
// with "\" and the quote escaped, which keeps every blank.
QByteArray phrase(const QString &name)
{
    const QStringList words = name.split(QLatin1Char(' '));
    const bool plainWords = std::all_of(words.cbegin(), words.cend(), [](const QString &word) {
        return !word.isEmpty() && std::all_of(word.cbegin(), word.cend(), mailaddress::isAtomText);
    });
    if (plainWords)
        return name.toLatin1();
    QByteArray quoted = "\"";
    for (const QChar c : name) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
            quoted += '\\';
        quoted += char(c.unicode());
    }
    return quoted + '"';
}

} // namespace

QByteArray fromField(const QString &name, const QString &address)
{
    const QByteArray mailbox = '<' + address.toUtf8() + '>';
    FieldWriter field("From");
    if (name.isEmpty()) {
        field.add(" ", mailbox);
        return field.field();
    }
    if (readsAsWritten(name)) {
        FieldWriter plain = field;
        plain.addWords(" ", phrase(name));
        if (plain.fits()) {
            // No blank before "<" where the line holds both, as the program has always written it.
            plain.addGlued(mailbox);
            return plain.field();
        }
    }
    field.addEncoded(" ", name);
    // An encoded word in a phrase is set apart from the "<" that follows by a blank (RFC 2047
    // section 5).
    field.add(" ", mailbox);
    return field.field();
}

QByteArray subjectField(const QString &subject)
{
    FieldWriter field("Subject");
    // A reader drops the blanks that open a field's text, and some drop those that end it.
    const bool plainEnds = !subject.startsWith(QLatin1Char(' ')) && !subject.endsWith(QLatin1Char(' '));
    if (plainEnds && readsAsWritten(subject)) {
        FieldWriter plain = field;
        plain.addWords(" ", subject.toLatin1());
        if (plain.fits())
            return plain.field();
    }
    field.addEncoded(" ", subject);
    return field.field();
}

QByteArray addressListField(QByteArrayView fieldName, const QString &addresses)
{
    FieldWriter field(fieldName);
    field.addWords(" ", addresses.toUtf8());
    return field.field();
}

} // namespace mailheaders
