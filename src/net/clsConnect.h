#pragma once

#include "data/KeywordCollection.h"
#include "data/clsPreference.h"
#include "net/FieldCollection.h"
#include "net/pagereading/PageReading.h"

#include <QPointer>
#include <QString>
#include <QStringView>

class HttpControl;

// The toolkit with which connectors and the result parser cut engine pages apart. Pages are
// flat texts cut by pairs of text markers taken from the engine data file; every marker search
// ignores case and finds a marker only where a browser's reading of the page allows it
// (net/HtmlMarkers.h: a tag ends at its first ">" outside a quoted value, nothing is found in a
// comment or a script, a marker that is a tag stands at that tag in any spelling a browser reads
// alike), "trim" removes the space character only, and a missing marker gives "" rather than a
// failure. On top of that: login forms read into fields, form posts built, links made
// absolute, the HTTP control prepared, new bids written into a keyword row's inputs, and
// keywords read from an engine merged into the account's records.
class clsConnect final
{
public:
    // Loads the preferences as they stand now; the toolkit keeps that copy.
    clsConnect();
    explicit clsConnect(const clsPreference &preferences);

    void setTimeOut(qint32 ms) { m_timeOut = ms; }
    void setCache(bool on) { m_cache = on; }
    void setSecurity(qint32 mode) { m_security = mode; }
    void setLoginFormStart(const QString &v) { m_loginFormStart = v; }
    void setLoginFormEnd(const QString &v) { m_loginFormEnd = v; }
    QString ActionStart() const { return m_actionStart; }
    void setActionStart(const QString &v) { m_actionStart = v; }
    QString ActionEnd() const { return m_actionEnd; }
    void setActionEnd(const QString &v) { m_actionEnd = v; }
    QString FieldStart() const { return m_fieldStart; }
    void setFieldStart(const QString &v) { m_fieldStart = v; }
    QString FieldEnd() const { return m_fieldEnd; }
    void setFieldEnd(const QString &v) { m_fieldEnd = v; }
    void setNameStart(const QString &v) { m_nameStart = v; }
    void setValueStart(const QString &v) { m_valueStart = v; }
    QString EngineName() const { return m_engineName; }
    void setEngineName(const QString &v) { m_engineName = v; }
    // The encoding in which every name and value of a form post goes: that of the page last read
    // by the control SetHttpProperties last prepared (HttpControl::pageEncoding), whose forms are
    // posted next; Windows-1252 before any.
    QByteArray formEncoding() const;
    // A name or value of a form post, percent-encoded in the form encoding, a blank as "%20".
    QString EncodeFormValue(QStringView text) const;

    // From the start marker (included) to the end marker (excluded), trimmed; sSection keeps
    // only what follows the end marker. Both markers must be found, else an empty part and sSection
    // stays. The part is cut out of the page sSection is a part of, and every search in it asks that
    // page's one reading (htmlscan::Search): an end marker that is an end tag is found where the
    // reading closes the element of its name that the start marker opens, or else the innermost one
    // open where it stands (sSection then keeps what ended it, where that was another tag).
    htmlscan::PageCut FindSection(htmlscan::PageCut &sSection, const QString &sSTART, const QString &sEnd) const;
    // The same over a part of a page from a position in it (a place in the page): the search begins at
    // `offset`, which moves past the end marker on success. Lets a caller walk the rows of a long page.
    htmlscan::PageCut FindSection(const htmlscan::PageCut &part, qsizetype &offset, const QString &sSTART,
                                  const QString &sEnd) const;
    // The same over a text read as a page of its own (a text the procedures changed is no longer a
    // part of the page it came from).
    QString FindSection(QString &sSection, const QString &sSTART, const QString &sEnd) const;
    // The text strictly between the markers, trimmed. The text after a whole start tag begins past
    // its ">"; after the beginning of one (a marker without ">"), just after the tag's name.
    htmlscan::PageCut GetRankingElement(const htmlscan::PageCut &text, const QString &sSTART,
                                        const QString &sEnd) const;
    QString GetRankingElement(const QString &text, const QString &sSTART, const QString &sEnd) const;
    // The link made absolute against the address of the page it came from, as a browser resolves it
    // (webaddress::resolved); "" for an empty link.
    QString FormatURL(const QString &sURL, const QString &sHttpCtlURL) const;
    // The login form's input fields in page order, or null when the form is not on the page;
    // sActionURL receives the form's action address.
    FieldCollectionPtr GetLoginFormFields(const QString &sLoginContent, QString &sActionURL) const;
    // The form's action address; the form text is cut down to what follows it. A marker that names
    // the attribute ("action=") reads it from the first tag that holds it, as a browser does,
    // entities decoded; the form text then keeps what follows that tag.
    QString FindActionURL(htmlscan::PageCut &formText) const;
    QString FindActionURL(QString &formText) const;
    QString FindName(QStringView fieldText) const;
    QString FindValue(QStringView fieldText) const;
    // The address of the first tag's href attribute, read as a browser reads it, entities decoded
    // (htmlattributes::address); "" with a log line when that tag never ends.
    QString FindhrefURL(QStringView text) const;
    // The address of the link that ends at the next-page text, or "".
    QString getNextURL(const QString &page, const QString &sNextPage1) const;
    // The form post of the fields, with the user name and password put in place of the values of
    // the two named inputs. Every name and value is encoded as EncodeFormValue encodes it, so any
    // character arrives as a browser would send it from the page.
    QString CreatePostStringFromCollection(const FieldCollection &colField, const QString &sFieldName1,
                                           const QString &sFieldValue1, const QString &sFieldname2,
                                           const QString &sFieldValue2) const;
    // Prepares the control for a request to sURL: address, cache, security, time-out, and the
    // proxy of the preferences or, for a direct connection, explicitly none. The forms of the pages
    // it reads are those the toolkit posts (formEncoding).
    void SetHttpProperties(HttpControl &HttpAutoBid, const QString &sURL);
    // Writes each keyword's NewBid into the bid input of its row (colField is keyed by keyword).
    void EditKeywordFields(const KeywordCollection &colKeyword, const FieldCollection &colField) const;
    // Merges a keyword just read from the engine into the account's records; false when the
    // keyword files refuse the keyword (clsKeywords::refusesKeyword) and nothing is kept of it.
    static bool AddKeywordValues(const KeywordPtr &oKeyword, KeywordCollection &m_colKeywords,
                                 const QString &engineName);
    // The items of col2 followed by those of col1, without keys.
    static FieldCollectionPtr AddCollection(const FieldCollection &col1, const FieldCollection &col2);

private:
    QString findAttribute(QStringView fieldText, const QString &prefix) const;

    clsPreference m_preferences;
    qint32 m_timeOut = 0;
    bool m_cache = false;
    qint32 m_security = 0;
    QString m_loginFormStart;
    QString m_loginFormEnd;
    QString m_actionStart;
    QString m_actionEnd;
    QString m_fieldStart;
    QString m_fieldEnd;
    QString m_nameStart;
    QString m_valueStart;
    QString m_engineName;
    QPointer<const HttpControl> m_pageSource;
};
