#include "clsConnect.h"

#include "data/EngineNames.h"
#include "data/WebAddress.h"
#include "data/clsKeywords.h"
#include "data/modCommon.h"
#include "net/FormEncoding.h"
#include "net/HtmlReferences.h"
#include "net/HttpControl.h"
#include "net/PageEncoding.h"
#include "net/modDeclaration.h"

#include <optional>

namespace {
constexpr Qt::CaseSensitivity CI = Qt::CaseInsensitive;

// Trimming removes the space character only; tabs and line breaks stay.
QStringView trimBlanks(QStringView s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && s.at(b) == QLatin1Char(' '))
        ++b;
    while (e > b && s.at(e - 1) == QLatin1Char(' '))
        --e;
    return s.sliced(b, e - b);
}

QStringView skipBlanks(QStringView s)
{
    qsizetype b = 0;
    while (b < s.size() && s.at(b) == QLatin1Char(' '))
        ++b;
    return s.sliced(b);
}

// A plain attribute name: letters, digits, "-", "_", ":" and ".".
bool isAttributeName(QStringView name)
{
    if (name.isEmpty())
        return false;
    for (QChar c : name) {
        const char16_t u = c.unicode();
        const bool letter = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
        if (!letter && !(u >= '0' && u <= '9') && u != '-' && u != '_' && u != ':' && u != '.')
            return false;
    }
    return true;
}

// The attribute a marker such as "name=" or "action=" names; nothing for a marker that names none.
std::optional<QStringView> attributeNamed(const QString &marker)
{
    QStringView name = trimBlanks(marker);
    if (name.endsWith(QLatin1Char('=')))
        name.chop(1);
    name = trimBlanks(name);
    if (!isAttributeName(name))
        return std::nullopt;
    return name;
}

// The first start tag of a part of a page that holds the attribute, as a browser reads the tags: its
// place and the attribute's value. Nothing when no tag holds it.
struct TagAttribute
{
    htmlscan::Token tag;
    QString value;
};
std::optional<TagAttribute> firstTagWith(const htmlscan::PageCut &part, QStringView name)
{
    const htmlscan::PageReading &reading = part.reading();
    const QStringView text = reading.text();
    for (qsizetype t = reading.tokenAt(part.begin()); t < reading.tokenCount(); ++t) {
        const htmlscan::Token token = reading.token(t);
        if (token.begin >= part.end())
            break;
        // A tag the part begins inside of is no tag of the part's.
        if (token.kind != htmlscan::Token::StartTag || token.begin < part.begin())
            continue;
        const bool closed = token.closed && token.end <= part.end();
        std::optional<QString> value =
            htmlattributes::value(text.sliced(token.begin, qMin(token.end, part.end()) - token.begin), name);
        if (value) {
            htmlscan::Token found = token;
            found.closed = closed;
            return TagAttribute{found, *value};
        }
    }
    return std::nullopt;
}
std::optional<TagAttribute> firstTagWith(QStringView text, QStringView name)
{
    htmlscan::Tokenizer tokenizer(text);
    htmlscan::Token token;
    while (tokenizer.next(token)) {
        if (token.kind != htmlscan::Token::StartTag)
            continue;
        std::optional<QString> value = htmlattributes::value(text.sliced(token.begin, token.end - token.begin), name);
        if (value)
            return TagAttribute{token, *value};
    }
    return std::nullopt;
}

// A text searched for as text, inside a piece cut out of a tag. An empty one is found where the
// search begins.
qsizetype find(QStringView text, QStringView marker, qsizetype from)
{
    if (from > text.size())
        return -1;
    return text.indexOf(marker, from, CI);
}
} // namespace

clsConnect::clsConnect()
{
    m_preferences.GetSettings();
}

clsConnect::clsConnect(const clsPreference &preferences) : m_preferences(preferences) {}

QString clsConnect::FindSection(QString &sSection, const QString &sSTART, const QString &sEnd) const
{
    if (sSection.isEmpty())
        return {};
    htmlscan::PageCut part = htmlscan::PageCut::of(sSection);
    const htmlscan::PageCut result = FindSection(part, sSTART, sEnd);
    if (part.begin() > 0)
        sSection = part.toString();
    return result.toString();
}

htmlscan::PageCut clsConnect::FindSection(htmlscan::PageCut &sSection, const QString &sSTART, const QString &sEnd) const
{
    if (sSection.isNull() || sSection.isEmpty())
        return {};
    qsizetype offset = sSection.begin();
    htmlscan::PageCut result = FindSection(sSection, offset, sSTART, sEnd);
    if (offset > sSection.begin())
        sSection = sSection.part(offset, sSection.end());
    return result;
}

htmlscan::PageCut clsConnect::FindSection(const htmlscan::PageCut &part, qsizetype &offset, const QString &sSTART,
                                          const QString &sEnd) const
{
    if (part.isNull() || offset >= part.end())
        return {};
    // The end marker is sought in the state the start marker leaves: a start marker that opens a
    // tag and the end marker ">" cut out that tag whole, whatever its quoted values hold.
    htmlscan::Search search(part, offset);
    const htmlscan::Match start = search.match(sSTART, offset);
    if (!start)
        return {};
    const htmlscan::Match end = search.sectionEnd(sEnd, start);
    if (!end)
        return {};
    offset = end.end;
    return part.part(start.begin, end.begin).trimmed();
}

htmlscan::PageCut clsConnect::GetRankingElement(const htmlscan::PageCut &text, const QString &sSTART,
                                                const QString &sEnd) const
{
    if (text.isNull())
        return {};
    htmlscan::Search search(text, text.begin());
    const htmlscan::Match start = search.match(sSTART, text.begin());
    if (!start)
        return {};
    const htmlscan::Match end = search.sectionEnd(sEnd, start);
    if (!end)
        return {};
    return text.part(start.end, end.begin).trimmed();
}

QString clsConnect::GetRankingElement(const QString &text, const QString &sSTART, const QString &sEnd) const
{
    return GetRankingElement(htmlscan::PageCut::of(text), sSTART, sEnd).toString();
}

QString clsConnect::FormatURL(const QString &sURL, const QString &sHttpCtlURL) const
{
    // As a browser resolves it: a query-only link keeps the page's path, and a last segment without
    // "." is the page's name, not a folder.
    return webaddress::resolved(sURL, sHttpCtlURL);
}

FieldCollectionPtr clsConnect::GetLoginFormFields(const QString &sLoginContent, QString &sActionURL) const
{
    const htmlscan::PageCut page = htmlscan::PageCut::of(sLoginContent);
    htmlscan::Search search(page, 0);
    const qsizetype start = search.next(m_loginFormStart, 0);
    if (start < 0) {
        WriteLog(QStringLiteral("clsConnect_GetLoginFormFields: ") + QStringLiteral("login form not found"));
        return {};
    }
    const qsizetype end = search.next(m_loginFormEnd, start);
    if (end < 0)
        return {};
    htmlscan::PageCut form = page.part(start, end);
    sActionURL = FindActionURL(form);

    auto fields = FieldCollectionPtr::create();
    qsizetype offset = form.begin();
    while (offset < form.end() && htmlscan::find(form, m_fieldStart, offset) >= 0) {
        const htmlscan::PageCut field = FindSection(form, offset, m_fieldStart, m_fieldEnd);
        if (field.isEmpty())
            break;
        const QString name = FindName(field.view());
        if (name.isEmpty())
            break;
        const QString value = FindValue(field.view());
        // The engines' password-reminder button is no input of the sign-in.
        if (value.contains(QStringLiteral("E-mail my password"), CI))
            continue;
        auto record = FieldPtr::create();
        record->sFieldName = name;
        record->sFieldValue = value;
        fields->add(record);
    }
    return fields;
}

QString clsConnect::FindActionURL(QString &formText) const
{
    htmlscan::PageCut part = htmlscan::PageCut::of(formText);
    const QString address = FindActionURL(part);
    if (part.begin() > 0)
        formText = part.toString();
    return address;
}

QString clsConnect::FindActionURL(htmlscan::PageCut &formText) const
{
    if (formText.isNull())
        return {};
    if (const std::optional<QStringView> name = attributeNamed(m_actionStart)) {
        // A marker such as "action=" names the form's attribute: it is read as HTML reads it, never
        // out of another attribute's value (an onsubmit handler's "this.action='...'"). The form
        // text keeps what follows the tag.
        const std::optional<TagAttribute> found = firstTagWith(formText, *name);
        if (!found)
            return {};
        if (!found->tag.closed) {
            formText = formText.part(found->tag.begin, formText.end());
            WriteLog(QStringLiteral("clsConnect_FindActionURL Error:  ") +
                     QStringLiteral("end of the action address not found"));
            return {};
        }
        formText = formText.part(found->tag.end, formText.end());
        return htmlattributes::address(found->value);
    }
    const qsizetype prefix = htmlscan::find(formText, m_actionStart, formText.begin());
    if (prefix < 0)
        return {};
    const QStringView page = formText.reading().text();
    const qsizetype afterMarker = prefix + m_actionStart.size();
    QStringView rest = skipBlanks(page.sliced(afterMarker, formText.end() - afterMarker));
    qsizetype from = formText.end() - rest.size();
    QString delimiter = m_actionEnd;
    if (rest.startsWith(QLatin1Char('"'))) {
        rest = rest.sliced(1);
        ++from;
        delimiter = QStringLiteral("\"");
    }
    const qsizetype stop = find(rest, delimiter, 0);
    if (stop < 0) {
        formText = formText.part(from, formText.end());
        WriteLog(QStringLiteral("clsConnect_FindActionURL Error:  ") +
                 QStringLiteral("end of the action address not found"));
        return {};
    }
    const qsizetype blank = rest.indexOf(QLatin1Char(' '));
    const qsizetype cut = blank >= 0 && blank < stop ? blank : stop;
    const QString address = trimBlanks(rest.first(cut)).toString();
    formText = formText.part(from + cut, formText.end());
    return address;
}

QString clsConnect::findAttribute(QStringView fieldText, const QString &prefix) const
{
    // A marker such as "name=" names an attribute: it is read as HTML reads it, in any of its
    // spellings. Any other marker is sought as text, as before.
    if (const std::optional<QStringView> name = attributeNamed(prefix))
        return htmlattributes::value(fieldText, *name).value_or(QString());

    const qsizetype at = find(fieldText, prefix, 0);
    if (at < 0)
        return {};
    QStringView rest = skipBlanks(fieldText.sliced(at + prefix.size()));
    QChar close = QLatin1Char(' ');
    if (rest.startsWith(QLatin1Char('"')) || rest.startsWith(QLatin1Char('\''))) {
        close = rest.at(0);
        rest = rest.sliced(1);
    }
    const qsizetype end = rest.indexOf(close);
    return (end < 0 ? rest : rest.first(end)).toString();
}

QString clsConnect::FindName(QStringView fieldText) const
{
    return findAttribute(fieldText, m_nameStart);
}

QString clsConnect::FindValue(QStringView fieldText) const
{
    return findAttribute(fieldText, m_valueStart);
}

QString clsConnect::FindhrefURL(QStringView text) const
{
    // The href attribute as a browser reads it, as every link of a page is read
    // (htmlattributes::address): never one named inside another attribute's value or in a data-href.
    const std::optional<TagAttribute> found = firstTagWith(text, u"href");
    if (!found)
        return {};
    if (!found->tag.closed) {
        WriteLog(QStringLiteral("clsConnect_FindhrefURL error:  ") + QStringLiteral("end of the address not found"));
        return {};
    }
    return htmlattributes::address(found->value);
}

QString clsConnect::getNextURL(const QString &page, const QString &sNextPage1) const
{
    const qsizetype marker = htmlscan::find(htmlscan::PageCut::of(page), sNextPage1, 0);
    if (marker < 0)
        return {};
    const QStringView before = QStringView(page).first(marker);
    const qsizetype href = before.lastIndexOf(QStringLiteral("href="), -1, CI);
    if (href < 0)
        return {};
    QStringView candidate = trimBlanks(before.sliced(href + 5));
    const qsizetype blank = candidate.indexOf(QLatin1Char(' '));
    if (blank >= 0)
        candidate = candidate.first(blank);
    const qsizetype gt = candidate.indexOf(QLatin1Char('>'));
    if (gt >= 0)
        candidate = candidate.first(gt);
    if (candidate.startsWith(QLatin1Char('"')))
        candidate = candidate.sliced(1);
    if (candidate.endsWith(QLatin1Char('"')))
        candidate.chop(1);

    // An address attribute's references are read first, as the one decoder reads every value.
    QString url = htmlreferences::decode(candidate, htmlreferences::Context::AttributeValue);
    // The control characters go first, so that the port below is judged on the address as sent.
    url.remove(QLatin1Char('\r'));
    url.remove(QLatin1Char('\n'));
    url.remove(QChar(8));
    url.remove(QChar(9));
    // ":80" goes only where it is the whole port, never out of ":8080". A removal may make an
    // earlier ":80" the whole port ("h:80:80/"), so the search steps back over it.
    for (qsizetype at = url.indexOf(QStringLiteral(":80")); at >= 0; at = url.indexOf(QStringLiteral(":80"), at)) {
        const qsizetype after = at + 3;
        if (after == url.size() || url.at(after) == QLatin1Char('/') || url.at(after) == QLatin1Char('?') ||
            url.at(after) == QLatin1Char('#')) {
            url.remove(at, 3);
            at = qMax<qsizetype>(0, at - 3);
        } else {
            at = after;
        }
    }
    return url;
}

QString clsConnect::CreatePostStringFromCollection(const FieldCollection &colField, const QString &sFieldName1,
                                                   const QString &sFieldValue1, const QString &sFieldname2,
                                                   const QString &sFieldValue2) const
{
    QString post;
    const auto append = [this, &post](const QString &name, const QString &value) {
        post += QLatin1Char('&');
        post += EncodeFormValue(name);
        post += QLatin1Char('=');
        post += EncodeFormValue(value);
    };
    for (const auto &entry : colField) {
        const clsField &f = *entry.record;
        QString value = f.sFieldValue;
        if (!sFieldName1.isEmpty() && f.sFieldName.compare(sFieldName1, CI) == 0)
            value = sFieldValue1;
        else if (!sFieldname2.isEmpty() && f.sFieldName.compare(sFieldname2, CI) == 0)
            value = sFieldValue2;
        append(f.sFieldName, value);
        if (!f.sFieldname2.isEmpty())
            append(f.sFieldname2, f.sFieldValue2);
        if (!f.sBidName.isEmpty())
            append(f.sBidName, f.sBidValue);
        if (!f.sBidName2.isEmpty())
            append(f.sBidName2, f.sBidValue2);
    }
    if (post.startsWith(QLatin1Char('&')))
        post.remove(0, 1);
    if (post.endsWith(QLatin1Char('&')))
        post.chop(1);
    return post;
}

QByteArray clsConnect::formEncoding() const
{
    return m_pageSource ? m_pageSource->pageEncoding() : pageencoding::kWindows1252;
}

QString clsConnect::EncodeFormValue(QStringView text) const
{
    return formencoding::formEncode(text, formEncoding());
}

void clsConnect::SetHttpProperties(HttpControl &HttpAutoBid, const QString &sURL)
{
    m_pageSource = &HttpAutoBid;
    HttpAutoBid.setRequestFlag(true);
    HttpAutoBid.setUrl(sURL);
    HttpAutoBid.setCache(m_cache);
    HttpAutoBid.setSecurity(m_security);
    HttpAutoBid.setTimeOut(m_timeOut);
    if (m_preferences.Proxy().isEmpty() || m_preferences.AccessType() != 2) {
        // A proxy set on this control earlier must not outlive a direct-connection setting.
        HttpAutoBid.setNoProxy();
        return;
    }
    HttpAutoBid.setProxy(trimBlanks(m_preferences.Proxy()) + QLatin1Char(':') + trimBlanks(m_preferences.Port()));
    if (!m_preferences.HTTPUserName().isEmpty() && !m_preferences.HTTPPassword().isEmpty()) {
        HttpAutoBid.setProxyPassword(m_preferences.HTTPPassword());
        HttpAutoBid.setProxyUser(m_preferences.HTTPUserName());
    } else {
        HttpAutoBid.setProxyPassword(QString());
        HttpAutoBid.setProxyUser(QString());
    }
}

void clsConnect::EditKeywordFields(const KeywordCollection &colKeyword, const FieldCollection &colField) const
{
    // The keyword's CurBid is not touched: it changes only when the engine has taken the bid.
    for (const auto &entry : colKeyword) {
        const KeywordPtr &keyword = entry.record;
        const FieldPtr field = colField.item(keyword->Keyword());
        if (!field) {
            WriteLog(QStringLiteral("clsConnect_EditKeywordFields error: ") +
                     QStringLiteral("no input row for the keyword") + QStringLiteral("\r\nKeyword: ") +
                     keyword->Keyword() + QStringLiteral(" NewBid: ") + keyword->NewBid());
            continue;
        }
        field->sBidValue = keyword->NewBid();
    }
}

bool clsConnect::AddKeywordValues(const KeywordPtr &oKeyword, KeywordCollection &m_colKeywords,
                                  const QString &engineName)
{
    // The settings file would store such a keyword changed, and the next read would take it
    // for a new one: it stays on the engine as it is and nothing about it is kept.
    if (!oKeyword || clsKeywords::refusesKeyword(oKeyword->Keyword()))
        return false;
    const KeywordPtr stored = m_colKeywords.item(oKeyword->Keyword());
    if (!stored) {
        oKeyword->setSource(KeywordSource::SeenOnEngine);
        m_colKeywords.add(oKeyword, oKeyword->Keyword());
        return true;
    }
    stored->setSource(KeywordSource::SeenOnEngine);
    stored->setCurBid(oKeyword->CurBid());
    stored->setCurPos(oKeyword->CurPos());
    stored->setNewBid(oKeyword->NewBid());
    if (engineName.contains(engines::Overture, CI)) {
        stored->setURL(oKeyword->URL());
        stored->setBidType(oKeyword->BidType());
        stored->setNewPos(oKeyword->NewPos());
    } else if (QString(engines::FindWhat + engines::Kanoodle).contains(engineName, CI)) {
        stored->setFirstBid(oKeyword->FirstBid());
        stored->setSecondBid(oKeyword->SecondBid());
        stored->setThirdBid(oKeyword->ThirdBid());
        stored->setFourthBid(oKeyword->FourthBid());
        stored->setFifthBid(oKeyword->FifthBid());
    } else if (engineName.contains(engines::Espotting, CI)) {
        stored->setURL(oKeyword->URL());
    } else {
        stored->setFirstBid(oKeyword->FirstBid());
    }
    return true;
}

FieldCollectionPtr clsConnect::AddCollection(const FieldCollection &col1, const FieldCollection &col2)
{
    auto out = FieldCollectionPtr::create();
    for (const auto &e : col2)
        out->add(e.record);
    for (const auto &e : col1)
        out->add(e.record);
    return out;
}
