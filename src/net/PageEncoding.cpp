#include "PageEncoding.h"

#include "platform/Cp1252.h"

#include <QHash>
#include <QStringDecoder>
#include <QStringEncoder>

#include <optional>

namespace pageencoding {

namespace {

// The Encoding standard's encodings and their labels (encodings.json, as browsers ship it), with
// the name this build's converter (ICU through Qt) knows each by where it differs: the standard's
// GBK decodes as gb18030, Big5 as Big5-HKSCS, EUC-KR as windows-949, Shift_JIS as windows-31j.
struct EncodingEntry
{
    const char *name;
    const char *converter;
    const char *labels; // blank-separated
};
constexpr EncodingEntry kEncodings[] = {
    {"UTF-8", "UTF-8", "unicode-1-1-utf-8 unicode11utf8 unicode20utf8 utf-8 utf8 x-unicode20utf8"},
    {"IBM866", "IBM866", "866 cp866 csibm866 ibm866"},
    {"ISO-8859-2", "ISO-8859-2",
     "csisolatin2 iso-8859-2 iso-ir-101 iso8859-2 iso88592 iso_8859-2 iso_8859-2:1987 l2 latin2"},
    {"ISO-8859-3", "ISO-8859-3",
     "csisolatin3 iso-8859-3 iso-ir-109 iso8859-3 iso88593 iso_8859-3 iso_8859-3:1988 l3 latin3"},
    {"ISO-8859-4", "ISO-8859-4",
     "csisolatin4 iso-8859-4 iso-ir-110 iso8859-4 iso88594 iso_8859-4 iso_8859-4:1988 l4 latin4"},
    {"ISO-8859-5", "ISO-8859-5",
     "csisolatincyrillic cyrillic iso-8859-5 iso-ir-144 iso8859-5 iso88595 iso_8859-5 iso_8859-5:1988"},
    {"ISO-8859-6", "ISO-8859-6",
     "arabic asmo-708 csiso88596e csiso88596i csisolatinarabic ecma-114 iso-8859-6 iso-8859-6-e iso-8859-6-i "
     "iso-ir-127 iso8859-6 iso88596 iso_8859-6 iso_8859-6:1987"},
    {"ISO-8859-7", "ISO-8859-7",
     "csisolatingreek ecma-118 elot_928 greek greek8 iso-8859-7 iso-ir-126 iso8859-7 iso88597 iso_8859-7 "
     "iso_8859-7:1987 sun_eu_greek"},
    {"ISO-8859-8", "ISO-8859-8",
     "csiso88598e csisolatinhebrew hebrew iso-8859-8 iso-8859-8-e iso-ir-138 iso8859-8 iso88598 iso_8859-8 "
     "iso_8859-8:1988 visual"},
    {"ISO-8859-8-I", "ISO-8859-8", "csiso88598i iso-8859-8-i logical"},
    {"ISO-8859-10", "ISO-8859-10", "csisolatin6 iso-8859-10 iso-ir-157 iso8859-10 iso885910 l6 latin6"},
    {"ISO-8859-13", "ISO-8859-13", "iso-8859-13 iso8859-13 iso885913"},
    {"ISO-8859-14", "ISO-8859-14", "iso-8859-14 iso8859-14 iso885914"},
    {"ISO-8859-15", "ISO-8859-15", "csisolatin9 iso-8859-15 iso8859-15 iso885915 iso_8859-15 l9"},
    {"ISO-8859-16", "ISO-8859-16", "iso-8859-16"},
    {"KOI8-R", "KOI8-R", "cskoi8r koi koi8 koi8-r koi8_r"},
    {"KOI8-U", "KOI8-U", "koi8-ru koi8-u"},
    {"macintosh", "macintosh", "csmacintosh mac macintosh x-mac-roman"},
    {"windows-874", "windows-874", "dos-874 iso-8859-11 iso8859-11 iso885911 tis-620 windows-874"},
    {"windows-1250", "windows-1250", "cp1250 windows-1250 x-cp1250"},
    {"windows-1251", "windows-1251", "cp1251 windows-1251 x-cp1251"},
    {"windows-1252", "windows-1252",
     "ansi_x3.4-1968 ascii cp1252 cp819 csisolatin1 ibm819 iso-8859-1 iso-ir-100 iso8859-1 iso88591 iso_8859-1 "
     "iso_8859-1:1987 l1 latin1 us-ascii windows-1252 x-cp1252"},
    {"windows-1253", "windows-1253", "cp1253 windows-1253 x-cp1253"},
    {"windows-1254", "windows-1254",
     "cp1254 csisolatin5 iso-8859-9 iso-ir-148 iso8859-9 iso88599 iso_8859-9 iso_8859-9:1989 l5 latin5 "
     "windows-1254 x-cp1254"},
    {"windows-1255", "windows-1255", "cp1255 windows-1255 x-cp1255"},
    {"windows-1256", "windows-1256", "cp1256 windows-1256 x-cp1256"},
    {"windows-1257", "windows-1257", "cp1257 windows-1257 x-cp1257"},
    {"windows-1258", "windows-1258", "cp1258 windows-1258 x-cp1258"},
    {"x-mac-cyrillic", "x-mac-cyrillic", "x-mac-cyrillic x-mac-ukrainian"},
    {"GBK", "GB18030", "chinese csgb2312 csiso58gb231280 gb2312 gb_2312 gb_2312-80 gbk iso-ir-58 x-gbk"},
    {"gb18030", "GB18030", "gb18030"},
    {"Big5", "Big5-HKSCS", "big5 big5-hkscs cn-big5 csbig5 x-x-big5"},
    {"EUC-JP", "EUC-JP", "cseucpkdfmtjapanese euc-jp x-euc-jp"},
    {"ISO-2022-JP", "ISO-2022-JP", "csiso2022jp iso-2022-jp"},
    {"Shift_JIS", "windows-31j", "csshiftjis ms932 ms_kanji shift-jis shift_jis sjis windows-31j x-sjis"},
    {"EUC-KR", "windows-949",
     "cseuckr csksc56011987 euc-kr iso-ir-149 korean ks_c_5601-1987 ks_c_5601-1989 ksc5601 ksc_5601 windows-949"},
    {"replacement", "", "csiso2022kr hz-gb-2312 iso-2022-cn iso-2022-cn-ext iso-2022-kr replacement"},
    {"UTF-16BE", "UTF-16BE", "unicodefffe utf-16be"},
    {"UTF-16LE", "UTF-16LE", "csunicode iso-10646-ucs-2 ucs-2 unicode unicodefeff utf-16 utf-16le"},
    {"x-user-defined", "", "x-user-defined"},
};

const EncodingEntry *entryNamed(const QByteArray &name)
{
    for (const EncodingEntry &entry : kEncodings) {
        if (name == entry.name)
            return &entry;
    }
    return nullptr;
}

// ASCII whitespace as the Encoding and HTML standards count it.
bool isAsciiBlank(char c)
{
    return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

QByteArrayView trimmedAscii(QByteArrayView text)
{
    while (!text.isEmpty() && isAsciiBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isAsciiBlank(text.back()))
        text.chop(1);
    return text;
}

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Where `word` (lower case) begins at or after `from`, ASCII case ignored; -1 when nowhere.
qsizetype findWithoutCase(QByteArrayView text, QByteArrayView word, qsizetype from)
{
    for (qsizetype at = from; at + word.size() <= text.size(); ++at) {
        bool same = true;
        for (qsizetype i = 0; same && i < word.size(); ++i)
            same = asciiLower(text.at(at + i)) == word.at(i);
        if (same)
            return at;
    }
    return -1;
}

// "The algorithm for extracting a character encoding from a meta element", over a content value.
QByteArray encodingInContent(QByteArrayView content)
{
    qsizetype position = 0;
    for (;;) {
        const qsizetype at = findWithoutCase(content, "charset", position);
        if (at < 0)
            return {};
        position = at + 7;
        while (position < content.size() && isAsciiBlank(content.at(position)))
            ++position;
        if (position >= content.size() || content.at(position) != '=')
            continue; // the search goes on from here
        ++position;
        while (position < content.size() && isAsciiBlank(content.at(position)))
            ++position;
        if (position >= content.size())
            return {};
        const char first = content.at(position);
        if (first == '"' || first == '\'') {
            const qsizetype close = content.indexOf(first, position + 1);
            if (close < 0)
                return {};
            return forLabel(content.sliced(position + 1, close - position - 1));
        }
        qsizetype end = position;
        while (end < content.size() && !isAsciiBlank(content.at(end)) && content.at(end) != ';')
            ++end;
        return forLabel(content.sliced(position, end - position));
    }
}

// The HTML standard's prescan over a fixed set of bytes: running past their end ends it with no
// answer, since the rest of a tag cut off there is unknown.
class Prescan
{
public:
    explicit Prescan(QByteArrayView bytes) : m_bytes(bytes) {}

    QByteArray run()
    {
        while (m_pos < m_bytes.size()) {
            if (startsWith("<!--")) {
                // To the first "-->" whose ">" comes after the "<!": "<!-->" ends where it begins.
                const qsizetype end = m_bytes.indexOf("-->", m_pos + 2);
                if (end < 0)
                    return {};
                m_pos = end + 3;
                continue;
            }
            if (startsWithoutCase("<meta") && m_pos + 5 < m_bytes.size() &&
                (isAsciiBlank(m_bytes.at(m_pos + 5)) || m_bytes.at(m_pos + 5) == '/')) {
                m_pos += 5;
                const std::optional<QByteArray> found = meta();
                if (!found)
                    return {};
                if (!found->isEmpty())
                    return *found;
                ++m_pos;
                continue;
            }
            if (m_bytes.at(m_pos) == '<' && m_pos + 1 < m_bytes.size()) {
                const char next = m_bytes.at(m_pos + 1);
                const bool endTag = next == '/' && m_pos + 2 < m_bytes.size() && isAsciiLetter(m_bytes.at(m_pos + 2));
                if (isAsciiLetter(next) || endTag) {
                    // Past the tag name, then over its attributes, so that a ">" in a quoted value
                    // is no end of the tag.
                    while (m_pos < m_bytes.size() && !isAsciiBlank(m_bytes.at(m_pos)) && m_bytes.at(m_pos) != '>')
                        ++m_pos;
                    std::optional<Attribute> attribute;
                    do {
                        attribute = nextAttribute();
                        if (m_pos >= m_bytes.size())
                            return {};
                    } while (attribute && !attribute->name.isEmpty());
                    ++m_pos;
                    continue;
                }
                if (next == '!' || next == '/' || next == '?') {
                    const qsizetype end = m_bytes.indexOf('>', m_pos + 1);
                    if (end < 0)
                        return {};
                    m_pos = end + 1;
                    continue;
                }
            }
            ++m_pos;
        }
        return {};
    }

private:
    struct Attribute
    {
        QByteArray name;
        QByteArray value;
    };

    bool startsWith(QByteArrayView text) const { return m_bytes.sliced(m_pos).startsWith(text); }
    bool startsWithoutCase(QByteArrayView lower) const
    {
        return m_pos + lower.size() <= m_bytes.size() &&
               findWithoutCase(m_bytes.sliced(m_pos, lower.size()), lower, 0) == 0;
    }

    // The attributes of a <meta> after its name. Nothing when the bytes end inside it; "" when it
    // declares no encoding, else the encoding.
    std::optional<QByteArray> meta()
    {
        QList<QByteArray> seen;
        bool gotPragma = false;
        std::optional<bool> needPragma;
        QByteArray charset;
        for (;;) {
            const std::optional<Attribute> attribute = nextAttribute();
            if (m_pos >= m_bytes.size())
                return std::nullopt;
            if (!attribute || attribute->name.isEmpty())
                break;
            if (seen.contains(attribute->name))
                continue;
            seen.append(attribute->name);
            if (attribute->name == "http-equiv") {
                gotPragma = gotPragma || attribute->value == "content-type";
            } else if (attribute->name == "content") {
                const QByteArray found = encodingInContent(attribute->value);
                if (!found.isEmpty() && charset.isEmpty()) {
                    charset = found;
                    needPragma = true;
                }
            } else if (attribute->name == "charset") {
                charset = forLabel(attribute->value);
                needPragma = false;
            }
        }
        if (!needPragma || (*needPragma && !gotPragma) || charset.isEmpty())
            return QByteArray();
        return forMeta(charset);
    }

    // "Get an attribute": an empty name when the tag ends at the position (a ">"); nothing is also
    // told by the position reaching the end of the bytes.
    std::optional<Attribute> nextAttribute()
    {
        const auto atEnd = [this] { return m_pos >= m_bytes.size(); };
        const auto byte = [this] { return m_bytes.at(m_pos); };
        while (!atEnd() && (isAsciiBlank(byte()) || byte() == '/'))
            ++m_pos;
        if (atEnd())
            return std::nullopt;
        Attribute attribute;
        if (byte() == '>')
            return attribute;
        // The name.
        for (;; ++m_pos) {
            if (atEnd())
                return std::nullopt;
            const char c = byte();
            if (c == '=' && !attribute.name.isEmpty()) {
                ++m_pos;
                break;
            }
            if (isAsciiBlank(c)) {
                while (!atEnd() && isAsciiBlank(byte()))
                    ++m_pos;
                if (atEnd())
                    return std::nullopt;
                if (byte() != '=')
                    return attribute;
                ++m_pos;
                break;
            }
            if (c == '/' || c == '>')
                return attribute;
            attribute.name += asciiLower(c);
        }
        // The value.
        while (!atEnd() && isAsciiBlank(byte()))
            ++m_pos;
        if (atEnd())
            return std::nullopt;
        const char first = byte();
        if (first == '"' || first == '\'') {
            for (++m_pos; !atEnd(); ++m_pos) {
                if (byte() == first) {
                    ++m_pos;
                    return attribute;
                }
                attribute.value += asciiLower(byte());
            }
            return std::nullopt;
        }
        if (first == '>')
            return attribute;
        for (; !atEnd(); ++m_pos) {
            if (isAsciiBlank(byte()) || byte() == '>')
                return attribute;
            attribute.value += asciiLower(byte());
        }
        return std::nullopt;
    }

    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
};

// A code point, and where the next one begins; a lone surrogate reads as U+FFFD, as a form's
// values are scalar values.
char32_t codePointAt(QStringView text, qsizetype &i)
{
    const QChar c = text.at(i++);
    if (c.isHighSurrogate() && i < text.size() && text.at(i).isLowSurrogate())
        return QChar::surrogateToUcs4(c, text.at(i++));
    if (c.isSurrogate())
        return 0xFFFD;
    return c.unicode();
}

QByteArray numericReference(char32_t codePoint)
{
    return "&#" + QByteArray::number(uint(codePoint)) + ';';
}

} // namespace

QByteArray forLabel(QByteArrayView label)
{
    static const QHash<QByteArray, QByteArray> byLabel = [] {
        QHash<QByteArray, QByteArray> table;
        for (const EncodingEntry &entry : kEncodings) {
            for (const QByteArray &one : QByteArray(entry.labels).split(' '))
                table.insert(one, QByteArray(entry.name));
        }
        return table;
    }();
    QByteArray key = trimmedAscii(label).toByteArray();
    for (char &c : key)
        c = asciiLower(c);
    return byLabel.value(key);
}

QByteArray ofContentType(QByteArrayView contentType)
{
    // The parameters after the type, each "name=value" or "name=\"quoted\""; the first charset counts.
    const qsizetype size = contentType.size();
    qsizetype pos = contentType.indexOf(';');
    while (pos >= 0 && pos < size) {
        const qsizetype nameStart = pos + 1;
        qsizetype eq = nameStart;
        while (eq < size && contentType.at(eq) != '=' && contentType.at(eq) != ';')
            ++eq;
        if (eq >= size)
            return {};
        if (contentType.at(eq) == ';') {
            pos = eq;
            continue;
        }
        const QByteArrayView name = trimmedAscii(contentType.sliced(nameStart, eq - nameStart));
        QByteArray value;
        qsizetype next = eq + 1;
        if (next < size && contentType.at(next) == '"') {
            for (++next; next < size && contentType.at(next) != '"'; ++next) {
                if (contentType.at(next) == '\\' && next + 1 < size)
                    ++next;
                value += contentType.at(next);
            }
            next = contentType.indexOf(';', next);
        } else {
            const qsizetype stop = contentType.indexOf(';', next);
            value = contentType.sliced(next, (stop < 0 ? size : stop) - next).toByteArray();
            next = stop;
        }
        if (name.size() == 7 && findWithoutCase(name, "charset", 0) == 0)
            return forLabel(value);
        pos = next;
    }
    return {};
}

QByteArray ofMetaContent(QByteArrayView content)
{
    return encodingInContent(content);
}

QByteArray forMeta(const QByteArray &encoding)
{
    if (encoding == "UTF-16BE" || encoding == "UTF-16LE")
        return kUtf8;
    if (encoding == "x-user-defined")
        return kWindows1252;
    return encoding;
}

bool decodable(const QByteArray &encoding)
{
    if (encoding == kUtf8 || encoding == kWindows1252 || encoding == "replacement" || encoding == "x-user-defined")
        return true;
    const EncodingEntry *entry = entryNamed(encoding);
    return entry && QStringDecoder(entry->converter, QStringConverter::Flag::Stateless).isValid();
}

QByteArray prescan(QByteArrayView bytes)
{
    return Prescan(bytes.first(qMin<qsizetype>(bytes.size(), 1024))).run();
}

QString decode(QByteArrayView bytes, const QByteArray &encoding)
{
    if (encoding == "UTF-8") {
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        return decoder.decode(bytes);
    }
    if (encoding == "replacement")
        return bytes.isEmpty() ? QString() : QString(QChar(QChar::ReplacementCharacter));
    if (encoding == "x-user-defined") {
        QString out;
        out.reserve(bytes.size());
        for (const char b : bytes)
            out += QChar(uchar(b) < 0x80 ? char16_t(uchar(b)) : char16_t(0xF700 + uchar(b)));
        return out;
    }
    if (const EncodingEntry *entry = entryNamed(encoding); entry && encoding != kWindows1252) {
        QStringDecoder decoder(entry->converter, QStringConverter::Flag::Stateless);
        if (decoder.isValid())
            return decoder.decode(bytes);
    }
    return cp1252::decode(bytes);
}

QByteArray encodeForForm(QStringView text, const QByteArray &encoding)
{
    QByteArray out;
    out.reserve(text.size());
    const bool utf8 =
        encoding == "UTF-8" || encoding == "UTF-16BE" || encoding == "UTF-16LE" || encoding == "replacement";
    const EncodingEntry *entry = entryNamed(encoding);
    const bool ownCodec = encoding == kWindows1252 || encoding == "x-user-defined" || !entry;
    for (qsizetype i = 0; i < text.size();) {
        const char32_t cp = codePointAt(text, i);
        if (cp < 0x80) {
            out += char(cp);
            continue;
        }
        if (utf8) {
            out += QString::fromUcs4(&cp, 1).toUtf8();
            continue;
        }
        if (encoding == "x-user-defined") {
            if (cp >= 0xF780 && cp <= 0xF7FF)
                out += char(cp - 0xF700);
            else
                out += numericReference(cp);
            continue;
        }
        if (ownCodec || !QStringEncoder(entry->converter).isValid()) {
            // Windows-1252, also for an encoding this build cannot write, as it is read.
            const char byte = cp <= 0xFFFF ? cp1252::toByte(QChar(char16_t(cp))) : '?';
            out += byte != '?' ? QByteArray(1, byte) : numericReference(cp);
            continue;
        }
        // A character the encoding holds comes back from its bytes unchanged.
        const QString one = QString::fromUcs4(&cp, 1);
        QStringEncoder encoder(entry->converter, QStringConverter::Flag::Stateless);
        const QByteArray bytes = encoder.encode(one);
        QStringDecoder decoder(entry->converter, QStringConverter::Flag::Stateless);
        const QString back = decoder.decode(bytes);
        out += !encoder.hasError() && !decoder.hasError() && back == one ? bytes : numericReference(cp);
    }
    return out;
}

} // namespace pageencoding
