#pragma once

#include <QSharedPointer>
#include <QString>

// The inputs of one login form field, or of one keyword row of an engine's bid page: seven name
// and value pairs. A login field uses the first pair; sBidName/sBidValue carry a keyword's bid.
// Only the first four pairs go into a form post; the last three are the connectors' own.
class clsField final
{
public:
    QString sFieldName;
    QString sFieldValue;
    QString sFieldname2;
    QString sFieldValue2;
    QString sBidName;
    QString sBidValue;
    QString sBidName2;
    QString sBidValue2;
    QString sFieldname3;
    QString sFieldValue3;
    QString sFieldname4;
    QString sFieldValue4;
    QString sFieldName5;
    QString sFieldValue5;
};

using FieldPtr = QSharedPointer<clsField>;
