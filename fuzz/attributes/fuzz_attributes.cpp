// The attribute reader over any tag text: its attributes, and the names and values that FindName,
// FindValue and GetLoginFormFields give, agree with a tokenizer written here from the HTML rules
// (before-name, name, after-name, before-value, quoted and unquoted value states), whatever the
// spelling of the markers "name=" and "value=", a NUL read as U+FFFD as a browser reads it. The
// same tokenizer finds where each tag of a form ends. Decoding references never lengthens a text.
#include "FuzzSupport.h"
#include "data/clsPreference.h"
#include "net/HtmlReferences.h"
#include "net/clsConnect.h"
#include "net/pagereading/PageReading.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QList>
#include <QPair>

namespace {

using Pairs = QList<QPair<QString, QString>>;

bool blank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// The attributes of a start tag's text, values as written (references not decoded). `end` receives
// the position past the ">" that ends the tag, or -1 when the text ends first.
Pairs tokenize(const QString &tag, qsizetype *end = nullptr)
{
    enum State
    {
        TagName,
        BeforeName,
        Name,
        AfterName,
        BeforeValue,
        DoubleQuoted,
        SingleQuoted,
        Unquoted,
        AfterQuoted,
        Done,
    };
    Pairs out;
    State state = tag.startsWith(u'<') ? TagName : BeforeName;
    qsizetype i = tag.startsWith(u'<') ? 1 : 0;
    QString name;
    QString value;
    const auto finish = [&] {
        out.append({name, value});
        name.clear();
        value.clear();
    };
    for (; i <= tag.size() && state != Done; ++i) {
        const bool end = i == tag.size();
        const QChar c = end ? QChar() : tag.at(i);
        switch (state) {
        case TagName:
            if (end || c == u'>')
                state = Done;
            else if (blank(c) || c == u'/')
                state = BeforeName;
            break;
        case BeforeName:
            if (end || c == u'>')
                state = Done;
            else if (!blank(c) && c != u'/') {
                name = c;
                state = Name;
            }
            break;
        case Name:
            if (end || c == u'>') {
                finish();
                state = Done;
            } else if (blank(c)) {
                state = AfterName;
            } else if (c == u'/') {
                finish();
                state = BeforeName;
            } else if (c == u'=') {
                state = BeforeValue;
            } else {
                name += c;
            }
            break;
        case AfterName:
            if (end || c == u'>') {
                finish();
                state = Done;
            } else if (c == u'=') {
                state = BeforeValue;
            } else if (c == u'/') {
                finish();
                state = BeforeName;
            } else if (!blank(c)) {
                finish();
                name = c;
                state = Name;
            }
            break;
        case BeforeValue:
            if (end || c == u'>') {
                finish();
                state = Done;
            } else if (c == u'"') {
                state = DoubleQuoted;
            } else if (c == u'\'') {
                state = SingleQuoted;
            } else if (!blank(c)) {
                value = c;
                state = Unquoted;
            }
            break;
        case DoubleQuoted:
        case SingleQuoted:
            if (end) {
                finish();
                state = Done;
            } else if (c == (state == DoubleQuoted ? u'"' : u'\'')) {
                finish();
                state = AfterQuoted;
            } else {
                value += c;
            }
            break;
        case Unquoted:
            if (end || c == u'>') {
                finish();
                state = Done;
            } else if (blank(c)) {
                finish();
                state = BeforeName;
            } else {
                value += c;
            }
            break;
        case AfterQuoted:
            // What follows a closing quote starts the next attribute, with or without a blank.
            if (end || c == u'>')
                state = Done;
            else if (!blank(c) && c != u'/') {
                name = c;
                state = Name;
            }
            break;
        case Done:
            break;
        }
    }
    if (end)
        *end = i <= tag.size() ? i : -1;
    return out;
}

QString lowerAscii(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    }
    return out;
}

// A name or value as a browser reads it: a NUL in a tag as U+FFFD, a value's references decoded.
QString asRead(const QString &text, bool value)
{
    QString out = value ? htmlreferences::decode(text, htmlreferences::Context::AttributeValue) : text;
    out.replace(QChar(0), QChar(QChar::ReplacementCharacter));
    return out;
}

// The value of the first attribute of that name as read, "" when there is none.
QString valueOf(const Pairs &attributes, const QString &name)
{
    for (const auto &attribute : attributes) {
        if (lowerAscii(attribute.first) == name)
            return asRead(attribute.second, true);
    }
    return {};
}

QString take(FuzzedDataProvider &in, size_t maxBytes)
{
    return fuzz::text(QByteArray::fromStdString(in.ConsumeRandomLengthString(maxBytes)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::setUpEnvironment();
    FuzzedDataProvider in(data, size);
    // The markers as an engine data file may spell them.
    static const QStringList nameMarkers = {QStringLiteral("name="), QStringLiteral("NAME="),
                                            QStringLiteral(" name = "), QStringLiteral("Name")};
    static const QStringList valueMarkers = {QStringLiteral("value="), QStringLiteral("VALUE="),
                                             QStringLiteral("value ="), QStringLiteral("Value")};
    const QString nameMarker = nameMarkers.at(in.ConsumeIntegralInRange<int>(0, int(nameMarkers.size()) - 1));
    const QString valueMarker = valueMarkers.at(in.ConsumeIntegralInRange<int>(0, int(valueMarkers.size()) - 1));
    const QString tag = take(in, 400);
    const QString form = fuzz::text(QByteArray::fromStdString(in.ConsumeRemainingBytesAsString()));

    clsConnect toolkit{clsPreference()};
    toolkit.setLoginFormStart(QStringLiteral("<form"));
    toolkit.setLoginFormEnd(QStringLiteral("</form>"));
    toolkit.setActionStart(QStringLiteral("action="));
    toolkit.setActionEnd(QStringLiteral(">"));
    toolkit.setFieldStart(QStringLiteral("<input"));
    toolkit.setFieldEnd(QStringLiteral(">"));
    toolkit.setNameStart(nameMarker);
    toolkit.setValueStart(valueMarker);

    // The attributes, in order, as the tokenizer reads them.
    const Pairs expected = tokenize(tag);
    const QList<htmlattributes::Attribute> read = htmlattributes::parse(tag);
    FUZZ_CHECK_ON(read.size() == expected.size(), tag);
    for (qsizetype i = 0; i < read.size(); ++i) {
        FUZZ_CHECK_ON(read.at(i).name == asRead(expected.at(i).first, false), tag);
        FUZZ_CHECK_ON(read.at(i).value == asRead(expected.at(i).second, true), tag);
    }
    FUZZ_CHECK_ON(toolkit.FindName(tag) == valueOf(expected, QStringLiteral("name")), tag);
    FUZZ_CHECK_ON(toolkit.FindValue(tag) == valueOf(expected, QStringLiteral("value")), tag);

    // A decoded text is never longer, and a text without "&" is its own decoding, in either context.
    for (const auto context : {htmlreferences::Context::Text, htmlreferences::Context::AttributeValue}) {
        const QString decoded = htmlreferences::decode(tag, context);
        FUZZ_CHECK_ON(decoded.size() <= tag.size(), tag);
        FUZZ_CHECK_ON(tag.contains(u'&') || decoded == tag, tag);
    }

    // The sign-in form: its inputs from the action on, up to the first one without a name; the
    // password reminder passed over. A tag ends at its first ">" outside a quoted value, so a quote
    // left open hides the form's end. Forms holding comments, declarations, end tags or elements
    // whose contents are no tags are left to fuzz_page_reading, which holds them to an HTML5 parser.
    static const QStringList otherMarkup = {
        QStringLiteral("<!"),        QStringLiteral("<?"),        QStringLiteral("</"),
        QStringLiteral("<script"),   QStringLiteral("<style"),    QStringLiteral("<title"),
        QStringLiteral("<textarea"), QStringLiteral("<xmp"),      QStringLiteral("<iframe"),
        QStringLiteral("<noembed"),  QStringLiteral("<noframes"), QStringLiteral("<plaintext"),
    };
    for (const QString &markup : otherMarkup) {
        if (form.contains(markup, Qt::CaseInsensitive))
            return 0;
    }
    const QString page = QStringLiteral("<form action=/in>") + form + QStringLiteral("</form>");
    QString action;
    const FieldCollectionPtr fields = toolkit.GetLoginFormFields(page, action);
    Pairs inputs;
    bool nameless = false;
    qsizetype at = 0;
    const qsizetype formEnd = page.size() - 7;
    for (;;) {
        const qsizetype lt = page.indexOf(u'<', at);
        if (lt == formEnd)
            break;
        if (lt < 0 || lt > formEnd) {
            // A tag of the form took in its end marker.
            FUZZ_CHECK_ON(!fields, form);
            return 0;
        }
        const char16_t next = page.at(lt + 1).unicode();
        if (!((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z'))) {
            at = lt + 1; // a "<" that starts no tag
            continue;
        }
        qsizetype length = 0;
        const QString rest = page.mid(lt);
        const Pairs attributes = tokenize(rest, &length);
        if (length < 0) {
            // The tag never ends: neither does the form.
            FUZZ_CHECK_ON(!fields, form);
            return 0;
        }
        at = lt + length;
        // A tag named "input" and nothing longer: "<inputx" is another element.
        const bool isInput =
            rest.startsWith(QStringLiteral("<input"), Qt::CaseInsensitive) &&
            (rest.size() == 6 || htmlattributes::isBlank(rest.at(6)) || rest.at(6) == u'/' || rest.at(6) == u'>');
        if (nameless || !isInput)
            continue;
        const QString name = valueOf(attributes, QStringLiteral("name"));
        if (name.isEmpty()) {
            nameless = true;
            continue;
        }
        const QString value = valueOf(attributes, QStringLiteral("value"));
        if (value.contains(QStringLiteral("E-mail my password"), Qt::CaseInsensitive))
            continue;
        inputs.append({name, value});
    }
    FUZZ_CHECK_ON(fields, form);
    FUZZ_CHECK(action == QStringLiteral("/in"));
    FUZZ_CHECK_ON(fields->count() == inputs.size(), form);
    for (qsizetype i = 0; i < inputs.size(); ++i) {
        FUZZ_CHECK_ON(fields->at(i)->sFieldName == inputs.at(i).first, form);
        FUZZ_CHECK_ON(fields->at(i)->sFieldValue == inputs.at(i).second, form);
    }
    return 0;
}
