#pragma once

#include "net/clsField.h"

#include <QList>
#include <QSharedPointer>
#include <QString>

// One keyword page of a FindWhat read: where its form posts, where it was fetched, and the
// inputs that the update posts back for it.
class clsPage final
{
public:
    QString PostURL() const { return m_sPostURL; }
    void setPostURL(const QString &value) { m_sPostURL = value; }
    QString PageURL() const { return m_sPageURL; }
    void setPageURL(const QString &value) { m_sPageURL = value; }
    // The number of keyword rows read from the page.
    qint16 KeywordCount() const { return m_iKeywordCount; }
    void setKeywordCount(qint16 value) { m_iKeywordCount = value; }
    // The page's closing hidden input.
    FieldPtr TermCount() const { return m_oTermCount; }
    void setTermCount(const FieldPtr &value) { m_oTermCount = value; }

    // The page's own input records: its keyword rows in row order, then its additional-keyword
    // rows. Kept with the page so that a page with another number of additional rows cannot shift
    // the records posted with the pages after it. Shared with the connector's keyed input list,
    // so a new bid written there is posted here.
    const QList<FieldPtr> &Rows() const { return m_rows; }
    void addRow(const FieldPtr &row) { m_rows.append(row); }

private:
    QString m_sPostURL;
    QString m_sPageURL;
    qint16 m_iKeywordCount = 0;
    FieldPtr m_oTermCount = FieldPtr::create();
    QList<FieldPtr> m_rows;
};

using PagePtr = QSharedPointer<clsPage>;
