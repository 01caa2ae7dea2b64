#include "FakeAdvertiserSite.h"

#include "EngineDataFile.h"

#include <QMutexLocker>

#include <algorithm>

namespace fakesite {

QList<QPair<QString, QString>> loginFormKeys(const QString &loginUrl, const QString &formStart,
                                             const QString &userField, const QString &passwordField)
{
    const auto s = [](const char *text) { return QString::fromLatin1(text); };
    return {
        {s("LoginURL"), loginUrl},
        {s("LoginFormStart"), formStart},
        {s("LoginFormEnd"), s("</form>")},
        {s("ActionStart"), s("action=")},
        {s("ActionEnd"), s(">")},
        {s("FieldStart"), s("<input")},
        {s("FieldEnd"), s(">")},
        {s("NameStart"), s("name=")},
        {s("ValueStart"), s("value=")},
        {s("LoginUserNameField"), userField},
        {s("LoginPasswordField"), passwordField},
    };
}

QList<QPair<QString, QString>> listingKeys(const QString &formStart, const QString &rowStart, const QString &pageField)
{
    const auto s = [](const char *text) { return QString::fromLatin1(text); };
    return {
        {s("MbFormStart"), formStart},   {s("MbFormEnd"), s("</form>")}, {s("RowStart"), rowStart},
        {s("RowEnd"), s("</tr>")},       {s("ColumStart"), s("<td")},    {s("ColumEnd"), s("</td>")},
        {s("PageFieldName"), pageField},
    };
}

void writeKeys(EngineDataFile &file, const QString &engine, const QList<QPair<QString, QString>> &keys)
{
    for (const auto &key : keys)
        file.set(engine, key.first, key.second);
}

AdvertiserSite::AdvertiserSite(QByteArray sessionCookie) : m_sessionCookie(std::move(sessionCookie)) {}

AdvertiserSite::~AdvertiserSite() = default;

bool AdvertiserSite::start()
{
    return m_http.start(true);
}

void AdvertiserSite::setCredentials(const QString &userName, const QString &password)
{
    QMutexLocker lock(&m_mutex);
    m_userName = userName;
    m_password = password;
}

void AdvertiserSite::setKeywords(const QList<Keyword> &keywords)
{
    QMutexLocker lock(&m_mutex);
    m_keywords = keywords;
    m_rowOfId.clear();
    for (int i = 0; i < int(m_keywords.size()); ++i) {
        Keyword &k = m_keywords[i];
        if (k.id.isEmpty())
            k.id = QString::number(m_nextId++);
        m_rowOfId.insert(k.id, i);
    }
}

void AdvertiserSite::setResponseDelay(int ms)
{
    m_faults.setResponseDelay(ms);
}

void AdvertiserSite::clearFaults()
{
    m_faults.clear();
}

void AdvertiserSite::setMultilineCells(bool on)
{
    QMutexLocker lock(&m_mutex);
    m_multiline = on;
}

QList<Keyword> AdvertiserSite::keywords() const
{
    QMutexLocker lock(&m_mutex);
    return m_keywords;
}

QString AdvertiserSite::bidOf(const QString &keyword) const
{
    QMutexLocker lock(&m_mutex);
    for (const Keyword &k : m_keywords) {
        if (k.keyword == keyword)
            return k.bid;
    }
    return {};
}

int AdvertiserSite::loginCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_logins;
}

QList<Update> AdvertiserSite::updates() const
{
    QMutexLocker lock(&m_mutex);
    return m_updates;
}

void AdvertiserSite::addRoute(const QByteArray &method, const QByteArray &path, int route)
{
    m_http.route(method, path, [this, route](const FakeHttpRequest &request) { return answer(route, request); });
}

FakeHttpResponse AdvertiserSite::answer(int route, const FakeHttpRequest &request)
{
    FakeHttpResponse response = serve(route, request);
    // Only pages are spelled; XML and plain replies stay as they are.
    for (const auto &header : std::as_const(response.headers)) {
        if (header.first.compare("Content-Type", Qt::CaseInsensitive) == 0 && header.second.contains("html")) {
            const Spelling spelled = spelling();
            response.body = respell(response.body, spelled);
            response.body =
                withRelativeLinks(response.body, spelled.relativeLinks, request.path, request.header("Host"));
        }
    }
    response = m_faults.apply(route, request, response);
    QMutexLocker lock(&m_mutex);
    if (m_recording)
        m_served.append({route, request, response.body});
    return response;
}

QList<Served> AdvertiserSite::served() const
{
    QMutexLocker lock(&m_mutex);
    return m_served;
}

void AdvertiserSite::recordServed()
{
    QMutexLocker lock(&m_mutex);
    m_served.clear();
    m_recording = true;
}

void AdvertiserSite::setRouteFault(int route, const Fault &fault)
{
    m_faults.set(route, fault);
}

QString AdvertiserSite::signInLocked(const FakeHttpRequest &request, const QString &userField,
                                     const QString &passwordField)
{
    if (request.formValue(userField) != m_userName || request.formValue(passwordField) != m_password)
        return {};
    ++m_logins;
    const QString session = QStringLiteral("s%1").arg(m_logins);
    m_sessions.append(session);
    return session;
}

QString AdvertiserSite::sessionLocked(const FakeHttpRequest &request) const
{
    const QString session = QString::fromLatin1(request.cookie(m_sessionCookie));
    return !session.isEmpty() && m_sessions.contains(session) ? session : QString();
}

QByteArray AdvertiserSite::sessionCookieHeader(const QString &session) const
{
    return m_sessionCookie + '=' + session.toLatin1() + "; Path=/";
}

void AdvertiserSite::applyBidsLocked(const FakeHttpRequest &request, int page, int from, int to)
{
    Update update;
    update.page = page;
    update.form = request.form;
    int place = from;
    for (const auto &pair : request.form) {
        if (!pair.first.startsWith(QStringLiteral("bid_")))
            continue;
        bool amount = false;
        pair.second.toDouble(&amount);
        const int row = m_appliesByPlace ? place++ : m_rowOfId.value(pair.first.mid(4), -1);
        if (row < from || row >= to || row >= int(m_keywords.size()) || !amount)
            continue;
        Keyword &k = m_keywords[row];
        k.bid = pair.second;
        update.bids.append({k.keyword, pair.second});
        update.ids.append(k.id);
    }
    m_updates.append(update);
}

QByteArray AdvertiserSite::cellText(const QString &text) const
{
    const QByteArray bytes = shownText(text, m_spelling);
    return m_multiline ? "\r\n" + bytes + "\r\n" : bytes;
}

void AdvertiserSite::setSpelling(const Spelling &spelling)
{
    QMutexLocker lock(&m_mutex);
    m_spelling = spelling;
}

void AdvertiserSite::setAppliesByPlace(bool on)
{
    QMutexLocker lock(&m_mutex);
    m_appliesByPlace = on;
}

Spelling AdvertiserSite::spelling() const
{
    QMutexLocker lock(&m_mutex);
    return m_spelling;
}

QByteArray AdvertiserSite::bidInputLocked(const QString &id, const QString &bid, const QByteArray &size) const
{
    QList<QPair<QByteArray, QString>> attributes = {
        {"type", m_spelling.numberBidInputs ? QStringLiteral("number") : QStringLiteral("text")},
        {"name", QStringLiteral("bid_") + id},
        {"value", bid}};
    if (!size.isEmpty())
        attributes.append({"size", QString::fromLatin1(size)});
    QByteArray out = inputTag(attributes, m_spelling);
    // The engine's minimum bid, hidden before the bid box.
    if (m_spelling.hiddenInputFirst)
        out = hiddenInputLocked(QStringLiteral("min_") + id, QStringLiteral("0.01")) + out;
    return out;
}

QByteArray AdvertiserSite::hiddenInputLocked(const QString &name, const QString &value) const
{
    return inputTag({{"type", QStringLiteral("hidden")}, {"name", name}, {"value", value}}, m_spelling);
}

QByteArray AdvertiserSite::summaryRowLocked(const QByteArray &rowTag, int cells, int keywordCell) const
{
    if (!m_spelling.summaryRow)
        return {};
    QByteArray row = rowTag;
    for (int c = 0; c < cells; ++c) {
        if (c == keywordCell)
            row += "<td><b>Totals</b></td>";
        else if (c == keywordCell + 1)
            row += "<td>1.23</td>";
        else
            row += "<td>&nbsp;</td>";
    }
    return row + "</tr>\r\n";
}

namespace {

// HTML-escaped, every character past ASCII as a numeric reference: the pages name no charset, and
// a browser shows them so whatever it takes them for. Behind a byte-order mark, as UTF-8. A text
// the spelling writes in references of its own is written so.
QByteArray escapedText(const QString &text, const Spelling &spelling = {})
{
    if (const auto written = spelling.browserReferences.constFind(text); written != spelling.browserReferences.cend())
        return *written;
    if (spelling.byteOrderMark || spelling.metaCharset != MetaCharset::None)
        return text.toHtmlEscaped().toUtf8();
    QByteArray out;
    for (const QChar c : text.toHtmlEscaped()) {
        if (c.unicode() < 128)
            out += char(c.unicode());
        else
            out += "&#" + QByteArray::number(c.unicode()) + ';';
    }
    return out;
}

// The ">" that ends the tag opening at `lt`: the first one outside a quoted attribute value (the
// sites quote every value they write).
qsizetype tagEnd(const QByteArray &html, qsizetype lt)
{
    char quote = 0;
    bool afterEquals = false;
    for (qsizetype i = lt + 1; i < html.size(); ++i) {
        const char c = html.at(i);
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '>') {
            return i;
        } else if (c == '=') {
            afterEquals = true;
        } else if ((c == '"' || c == '\'') && afterEquals) {
            quote = c;
            afterEquals = false;
        } else if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
            afterEquals = false;
        }
    }
    return -1;
}

} // namespace

QByteArray shownText(const QString &text, const Spelling &spelling)
{
    QByteArray bytes = escapedText(text, spelling);
    if (spelling.inlineTags && !bytes.isEmpty())
        bytes = "<span class=\"t\">" + bytes + "</span>";
    if (spelling.hiddenCellText)
        bytes = "<!-- <b>old</b> --><span title=\"a>b\">" + bytes + "</span>";
    if (spelling.lineBreaks)
        bytes = "\r\n    " + bytes + "\r\n  ";
    if (spelling.nulInCells)
        bytes += '\0';
    return bytes;
}

QByteArray pagerWords(const QByteArray &line, const Spelling &spelling)
{
    const QList<QByteArray> words = line.split(' ');
    QByteArray out;
    for (int i = 0; i < int(words.size()); ++i) {
        QByteArray word = words.at(i);
        bool digits = !word.isEmpty();
        for (char c : word)
            digits = digits && c >= '0' && c <= '9';
        if (spelling.inlineTags && (digits || i == 0))
            word = "<b>" + word + "</b>";
        if (i > 0)
            out += spelling.nbsp ? QByteArray("&nbsp;") : spelling.lineBreaks ? QByteArray("\r\n  ") : QByteArray(" ");
        out += word;
    }
    return spelling.lineBreaks ? "\r\n  " + out + "\r\n" : out;
}

QByteArray inputTag(const QList<QPair<QByteArray, QString>> &attributes, const Spelling &spelling)
{
    QList<QPair<QByteArray, QString>> ordered = attributes;
    if (spelling.upperCase)
        std::reverse(ordered.begin(), ordered.end());
    QByteArray out = spelling.upperCase ? "<INPUT" : "<input";
    // Where a browser sees a ">" inside a quoted value, not the tag's end.
    if (spelling.quotedGtInInputs)
        out += spelling.upperCase ? " ONKEYUP=\"if(this.value>100)alert('high')\""
                                  : " onkeyup=\"if(this.value>100)alert('high')\"";
    for (int i = 0; i < int(ordered.size()); ++i) {
        QByteArray name = ordered.at(i).first;
        if (spelling.upperCase)
            name = name.toUpper();
        const QString &value = ordered.at(i).second;
        QByteArray escaped = escapedText(value);
        if (!spelling.attributeQuotes) {
            out += ' ' + name + "=\"" + escaped + '"';
            continue;
        }
        bool plain = !value.isEmpty();
        for (QChar c : value)
            plain = plain && c.unicode() > ' ' && !QStringLiteral("\"'=<>`&").contains(c);
        // Each attribute in another of the spellings HTML allows, the unquoted ones followed by a
        // tab or a line break.
        switch (i % 3) {
        case 0:
            out += "\r\n  " + name + " = \"" + escaped + '"';
            break;
        case 1:
            if (plain)
                out += ' ' + name + '=' + escaped + '\t';
            else
                out += ' ' + name + "='" + escaped.replace('\'', "&#39;") + '\'';
            break;
        default:
            if (!value.contains(QLatin1Char('\'')))
                out += ' ' + name + "\t=\t'" + escaped + "'\r\n";
            else
                out += ' ' + name + "=\"" + escaped + '"';
            break;
        }
    }
    if (spelling.quotedGtInInputs)
        out += spelling.upperCase ? " TITLE='more > less'" : " title='more > less'";
    return out + '>';
}

QByteArray linkTag(const QByteArray &address, const Spelling &spelling)
{
    // Other addresses named before the link's own, where a browser never takes them for it.
    const QByteArray scripted =
        spelling.scriptedAddresses ? " onclick=\"this.href='/elsewhere'\" data-href=\"/elsewhere\"" : "";
    if (!spelling.quotedGtInLinks)
        return "<a" + scripted + " href=\"" + address + "\">";
    return "<a title=\"page >\"" + scripted + " href=\"" + address + "\" onmouseover=\"return x>0\">";
}

QByteArray scriptsHolding(const QByteArray &markup, const Spelling &spelling)
{
    if (!spelling.scripts)
        return {};
    const QByteArray script = spelling.upperCase ? "SCRIPT" : "script";
    const QByteArray style = spelling.upperCase ? "STYLE" : "style";
    QByteArray quoted = markup;
    quoted.replace('\'', "\\'");
    return "<" + script + " type=\"text/javascript\">\r\nvar shown = 'Page 1 of 9';\r\nvar held = '" + quoted +
           "';\r\nif (pages > 1 && pages < 9) document.write(held);\r\n</" + script + ">\r\n<" + style +
           ">\r\ntd > b { color: red } /* " + markup + " */\r\n</" + style + ">\r\n";
}

QByteArray commentedOut(const QByteArray &markup, const Spelling &spelling)
{
    if (!spelling.commentedOut)
        return {};
    // A comment ends at the first "-->": the comments inside the markup (those of hidden cell texts)
    // go, or the rest of the markup would show.
    QByteArray inner = markup;
    for (qsizetype at = inner.indexOf("<!--"); at >= 0; at = inner.indexOf("<!--", at)) {
        const qsizetype end = inner.indexOf("-->", at + 4);
        inner.remove(at, end < 0 ? inner.size() - at : end + 3 - at);
    }
    return "<!-- " + inner + " -->";
}

QByteArray templateHolding(const QByteArray &markup, const Spelling &spelling)
{
    return spelling.templates ? "<template>" + markup + "</template>" : QByteArray();
}

QByteArray noscriptHolding(const QByteArray &markup, const Spelling &spelling)
{
    return spelling.noscriptCopies ? "<noscript>" + markup + "</noscript>" : QByteArray();
}

QByteArray classValue(const QByteArray &value, const Spelling &spelling)
{
    QByteArray out = value;
    if (const qsizetype a = out.indexOf('a'); spelling.referencedPagerClass && a >= 0)
        out.replace(a, 1, "&#97;");
    return out;
}

QByteArray textInAttribute(const QByteArray &text, const Spelling &spelling)
{
    if (!spelling.signInTextsInAttributes)
        return {};
    return "<span title=\"" + text + "\" data-note=\"" + text + "\"></span>";
}

namespace {

// Every form's start tag with a handler that names another address before its action.
QByteArray withFormHandlers(QByteArray html)
{
    const QByteArray start = "<form name=\"";
    for (qsizetype at = html.indexOf(start); at >= 0; at = html.indexOf(start, at + 1)) {
        const qsizetype nameEnd = html.indexOf('"', at + start.size());
        if (nameEnd < 0)
            break;
        html.insert(nameEnd + 1, " onsubmit=\"this.action='/elsewhere'; return true\"");
    }
    return html;
}

QByteArray respelledTags(const QByteArray &html, const Spelling &spelling, bool tagCase);

bool isBlankByte(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A tag's attributes (from `from` on, as the sites write them: blanks between, values quoted) in
// the spelling's way; a value that cannot be written so keeps its quotes.
QByteArray respelledAttributes(const QByteArray &tag, qsizetype from, Spelling::TagAttributes how)
{
    QByteArray out = tag.left(from);
    qsizetype i = from;
    while (i < tag.size()) {
        while (i < tag.size() && isBlankByte(tag.at(i)))
            ++i;
        if (i >= tag.size())
            break;
        const qsizetype nameStart = i;
        while (i < tag.size() && !isBlankByte(tag.at(i)) && tag.at(i) != '=')
            ++i;
        const QByteArray name = tag.mid(nameStart, i - nameStart);
        QByteArray written; // the value as the site wrote it, quotes and all
        QByteArray value;
        if (i < tag.size() && tag.at(i) == '=') {
            ++i;
            const char quote = i < tag.size() ? tag.at(i) : 0;
            if (quote == '"' || quote == '\'') {
                const qsizetype close = tag.indexOf(quote, i + 1);
                const qsizetype stop = close < 0 ? tag.size() : close + 1;
                written = tag.mid(i, stop - i);
                value = tag.mid(i + 1, stop - i - 2);
                i = stop;
            } else {
                const qsizetype valueStart = i;
                while (i < tag.size() && !isBlankByte(tag.at(i)))
                    ++i;
                written = value = tag.mid(valueStart, i - valueStart);
            }
        }
        if (written.isEmpty()) {
            out += (how == Spelling::TagAttributes::AfterLineBreak ? "\r\n  " : " ") + name;
            continue;
        }
        bool plain = !value.isEmpty();
        for (char c : value)
            plain = plain && !isBlankByte(c) && !QByteArrayView("\"'=<>`").contains(c);
        switch (how) {
        case Spelling::TagAttributes::AfterLineBreak:
            out += "\r\n  " + name + '=' + written;
            break;
        case Spelling::TagAttributes::Unquoted:
            out += ' ' + name + '=' + (plain ? value : written);
            break;
        case Spelling::TagAttributes::SingleQuoted:
            out += ' ' + name + '=' + (value.contains('\'') ? written : "'" + value + "'");
            break;
        case Spelling::TagAttributes::AsWritten:
            out += ' ' + name + '=' + written;
            break;
        }
    }
    return out;
}

} // namespace

QByteArray respell(const QByteArray &html, const Spelling &spelling, bool tagCase)
{
    QByteArray out = spelling.scriptedAddresses ? withFormHandlers(html) : html;
    out = respelledTags(out, spelling, tagCase);
    if (spelling.metaCharset != MetaCharset::None)
        out = withMetaCharset(out, spelling.metaCharset);
    // A browser reads the page as UTF-8 by its mark alone.
    if (spelling.byteOrderMark)
        out.prepend("\xEF\xBB\xBF");
    return out;
}

QByteArray withMetaCharset(QByteArray html, MetaCharset meta)
{
    // A hidden value past ASCII in every form, which a browser posts back as the page has it.
    const QByteArray note = "<input type=\"hidden\" name=\"note\" value=\"caf\xC3\xA9\">";
    for (qsizetype at = html.toLower().indexOf("<form"); at >= 0; at = html.toLower().indexOf("<form", at + 1)) {
        const qsizetype end = tagEnd(html, at);
        if (end < 0)
            break;
        html.insert(end + 1, note);
    }
    QByteArray tag = meta == MetaCharset::HttpEquiv
                         ? QByteArray("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">")
                         : QByteArray("<meta charset=\"utf-8\">");
    // What a prescan of the first 1,024 bytes cannot pass: a script's text that it takes for a comment's
    // start, a comment that runs past them.
    const QByteArray writesComment = "<script>document.write(\"<!--\")</script>";
    const QByteArray longComment = "<!-- " + QByteArray(1100, 'x') + " -->";
    if (meta == MetaCharset::Late)
        tag.prepend(writesComment + longComment);
    else if (meta == MetaCharset::AfterComment)
        tag.prepend(longComment);
    else if (meta == MetaCharset::AfterScript)
        tag.prepend(writesComment);
    const qsizetype head = html.toLower().indexOf("<head>");
    if (head >= 0)
        html.insert(head + 6, tag);
    else
        html.prepend(tag);
    return html;
}

QByteArray withRelativeLinks(const QByteArray &html, RelativeLinks form, const QByteArray &pagePath,
                             const QByteArray &host)
{
    if (form == RelativeLinks::None)
        return html;
    const qsizetype pageSlash = pagePath.lastIndexOf('/');
    const QByteArray pageFolder = pagePath.left(pageSlash + 1);
    const int depth = qMax(1, int(pageFolder.count('/')) - 1);
    const auto relative = [&](const QByteArray &address) -> QByteArray {
        const qsizetype queryAt = address.indexOf('?');
        const QByteArray path = queryAt < 0 ? address : address.left(queryAt);
        const QByteArray query = queryAt < 0 ? QByteArray() : address.mid(queryAt);
        const qsizetype slash = path.lastIndexOf('/');
        switch (form) {
        case RelativeLinks::QueryOnly:
            if (path == pagePath && !query.isEmpty())
                return query;
            [[fallthrough]];
        case RelativeLinks::SegmentOnly:
            return path.left(slash + 1) == pageFolder ? path.mid(slash + 1) + query : address;
        case RelativeLinks::DotDot: {
            QByteArray up;
            for (int i = 0; i < depth; ++i)
                up += "../";
            return up + address.mid(1);
        }
        case RelativeLinks::SchemeRelative:
            return "//" + host + address;
        case RelativeLinks::None:
            break;
        }
        return address;
    };
    QByteArray out;
    out.reserve(html.size());
    const QByteArray lower = html.toLower();
    qsizetype pos = 0;
    for (qsizetype at = lower.indexOf("href=\"/"); at >= 0; at = lower.indexOf("href=\"/", at + 1)) {
        const qsizetype start = at + 6;
        const qsizetype end = html.indexOf('"', start);
        if (end < 0 || html.mid(start, 2) == "//")
            continue;
        out += html.mid(pos, start - pos) + relative(html.mid(start, end - start));
        pos = end;
    }
    return out + html.mid(pos);
}

namespace {

QByteArray respelledTags(const QByteArray &html, const Spelling &spelling, bool tagCase)
{
    if (!spelling.upperCase && !spelling.lineBreaks && !spelling.upperCaseEveryTag && !spelling.omittedEnds &&
        !spelling.blanksInEndTags && spelling.tagAttributes == Spelling::TagAttributes::AsWritten)
        return html;
    static const QList<QByteArray> blockTags = {"tr",   "/tr",   "td",  "/td",  "th", "/th", "table",  "/table",
                                                "form", "/form", "div", "/div", "p",  "/p",  "select", "/select"};
    QByteArray out;
    out.reserve(html.size() * 2);
    qsizetype pos = 0;
    for (;;) {
        const qsizetype lt = html.indexOf('<', pos);
        if (lt < 0)
            break;
        out += html.mid(pos, lt - pos);
        if (html.mid(lt, 4) == "<!--") {
            const qsizetype end = html.indexOf("-->", lt);
            const qsizetype stop = end < 0 ? html.size() : end + 3;
            out += html.mid(lt, stop - lt);
            pos = stop;
            continue;
        }
        const qsizetype gt = tagEnd(html, lt);
        if (gt < 0) {
            pos = lt;
            break;
        }
        QByteArray tag = html.mid(lt + 1, gt - lt - 1);
        qsizetype nameEnd = 0;
        while (nameEnd < tag.size() && !QByteArrayView(" \t\r\n").contains(tag.at(nameEnd)))
            ++nameEnd;
        const QByteArray name = tag.left(nameEnd).toLower();
        // The end tags HTML lets a page leave out.
        if (name == "/td" || name == "/tr" || name == "/option") {
            if (spelling.omittedEnds) {
                pos = gt + 1;
                continue;
            }
            if (spelling.blanksInEndTags)
                tag += ' ';
        }
        if (spelling.lineBreaks && blockTags.contains(name))
            out += "\r\n  ";
        const bool isInput = name == "input";
        if (spelling.tagAttributes != Spelling::TagAttributes::AsWritten && !isInput && !name.startsWith('/') &&
            !name.startsWith('!'))
            tag = respelledAttributes(tag, nameEnd, spelling.tagAttributes);
        if ((spelling.upperCase && (tagCase || isInput)) || spelling.upperCaseEveryTag) {
            // Tag and attribute names in upper case; values as they are.
            QByteArray spelled = tag.left(nameEnd).toUpper();
            enum
            {
                Name,
                BeforeValue,
                Quoted,
                Unquoted
            } state = Name;
            char quote = 0;
            for (qsizetype i = nameEnd; i < tag.size(); ++i) {
                const char c = tag.at(i);
                const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
                switch (state) {
                case Name:
                    if (c == '=')
                        state = BeforeValue;
                    spelled += blank ? c : char(QChar::toUpper(uint(uchar(c))));
                    continue;
                case BeforeValue:
                    if (c == '"' || c == '\'') {
                        quote = c;
                        state = Quoted;
                    } else if (!blank) {
                        state = Unquoted;
                    }
                    break;
                case Quoted:
                    if (c == quote)
                        state = Name;
                    break;
                case Unquoted:
                    if (blank)
                        state = Name;
                    break;
                }
                spelled += c;
            }
            tag = spelled;
        }
        out += '<' + tag + '>';
        pos = gt + 1;
        // A script's or style's contents stay as they are.
        if (name == "script" || name == "style") {
            const qsizetype close = html.toLower().indexOf(QByteArray("</" + name), pos);
            const qsizetype stop = close < 0 ? html.size() : close;
            out += html.mid(pos, stop - pos);
            pos = stop;
        }
    }
    out += html.mid(pos);
    return out;
}

} // namespace

int AdvertiserSite::pageCountLocked(int pageSize) const
{
    return qMax(1, int((m_keywords.size() + pageSize - 1) / pageSize));
}

} // namespace fakesite
