#pragma once

#include "clsSearchKeywordRules.h"
#include "pagereading/PageReading.h"

#include <QSharedPointer>
#include <QString>

class clsKeywords;

// One keyword of a position look-up: the request for its search page, and, once the page has
// come, GetResult, which cuts the page into listings by the engine's markers, writes them to the
// keyword's result file Results/<engine>/<keyword>.dat and stores the keyword's position, current
// bid, next bid and the bids of positions 1 to 5 in the account's keyword record.
class clsSearchKeyword final
{
public:
    clsSearchKeyword();
    Q_DISABLE_COPY_MOVE(clsSearchKeyword)

    QSharedPointer<clsKeywords> keywordsObject() const { return m_keywords; }
    // Also takes the collection's engine name.
    void setKeywordsObject(const QSharedPointer<clsKeywords> &keywords);
    QString engineName() const { return m_engineName; }

    QString URL() const { return m_URL; }
    void setURL(const QString &url) { m_URL = url; }
    QString SubmitMethod() const { return m_SubmitMethod; }
    void setSubmitMethod(const QString &method) { m_SubmitMethod = method; }
    QString PostData() const { return m_PostData; }
    void setPostData(const QString &postData) { m_PostData = postData; }
    // The keyword as stored in the account: key of its record and name of its result file.
    QString Keyword() const { return m_Keyword; }
    void setKeyword(const QString &keyword) { m_Keyword = keyword; }

    void setResultStartString(const QString &marker) { m_ResultStartString = marker; }
    void setResultEndString(const QString &marker) { m_ResultEndString = marker; }
    void setSectionStart(const QString &marker) { m_SectionStart = marker; }
    void setSectionEnd(const QString &marker) { m_SectionEnd = marker; }
    void setbeginTitle(const QString &marker) { m_beginTitle = marker; }
    void setendTitle(const QString &marker) { m_endTitle = marker; }
    void setbeginURL(const QString &marker) { m_beginURL = marker; }
    void setendURL(const QString &marker) { m_endURL = marker; }
    void setbeginURL2(const QString &marker) { m_beginURL2 = marker; }
    void setendURL2(const QString &marker) { m_endURL2 = marker; }
    void setbeginPrice(const QString &marker) { m_beginPrice = marker; }
    void setendPrice(const QString &marker) { m_endPrice = marker; }

    // Writes the result file and the keyword's look-up fields from the page. Failures are
    // logged, never raised. A page the reading cannot read whole (it holds what the reading does not
    // model, or ends inside a tag, a comment or a script) is refused, as a page that did not come is:
    // the result file and the fields stay as they were, a log line names why, and the result is false.
    bool GetResult(const QString &page);

    // The listings of a page in page order, titled ones only; nothing when the page has no
    // listing region or no listing markers (*regionFound then false).
    QList<lookup::Listing> cutListings(const QString &page, bool *regionFound) const;

    // The result file of this keyword; "" when the keyword or engine cannot be a file name.
    QString resultFilePath() const;

private:
    // The markup of the next listing from `offset` on, which moves `offset` past it; "" when no
    // listing follows. A listing runs from its start marker to where a browser closes the element
    // that start opened (FindSection's rule), to the next listing's start, or to the end of the
    // region, whichever comes first.
    htmlscan::PageCut nextListing(const htmlscan::PageCut &region, qsizetype &offset) const;
    lookup::Listing readListing(const htmlscan::PageCut &listing, bool sectionEndAppended) const;
    void logFailure(const QString &description) const;

    QSharedPointer<clsKeywords> m_keywords;
    QString m_engineName;
    QString m_programFolder; // fixed at creation: the results go to its Results/

    QString m_URL;
    QString m_SubmitMethod;
    QString m_PostData;
    QString m_Keyword;

    QString m_ResultStartString;
    QString m_ResultEndString;
    QString m_SectionStart;
    QString m_SectionEnd;
    QString m_beginTitle;
    QString m_endTitle;
    QString m_beginURL;
    QString m_endURL;
    QString m_beginURL2;
    QString m_endURL2;
    QString m_beginPrice;
    QString m_endPrice;
};
