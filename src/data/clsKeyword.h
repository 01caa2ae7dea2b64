#pragma once

#include "KeywordSource.h"

#include <QSharedPointer>
#include <QString>

// One keyword of one advertiser account: the search term, its strategy, the market data found
// on the engine and the optimiser's working values. Every field but Show and source is text,
// money included: values stay as they were read and become numbers only where they are compared.
// Records are shared by reference (KeywordPtr): the collection owns them, connectors and the
// look-up borrow them for one action.
class clsKeyword final
{
public:
    QString AutoBidDate() const { return m_sAutoBidDate; }
    void setAutoBidDate(const QString &value) { m_sAutoBidDate = value; }
    QString Keyword() const { return m_sKeyword; }
    void setKeyword(const QString &value) { m_sKeyword = value; }
    QString Count() const { return m_sCount; }
    void setCount(const QString &value) { m_sCount = value; }
    QString CurBid() const { return m_sCurBid; }
    void setCurBid(const QString &value) { m_sCurBid = value; }
    QString NewPos() const { return m_sNewPos; }
    void setNewPos(const QString &value) { m_sNewPos = value; }
    QString NextBid() const { return m_sNextBid; }
    void setNextBid(const QString &value) { m_sNextBid = value; }
    QString FirstBid() const { return m_sFirstBid; }
    void setFirstBid(const QString &value) { m_sFirstBid = value; }
    QString SecondBid() const { return m_sSecondBid; }
    void setSecondBid(const QString &value) { m_sSecondBid = value; }
    QString ThirdBid() const { return m_sThirdBid; }
    void setThirdBid(const QString &value) { m_sThirdBid = value; }
    QString Status() const { return m_sStatus; }
    void setStatus(const QString &value) { m_sStatus = value; }
    QString CurPos() const { return m_sCurPos; }
    void setCurPos(const QString &value) { m_sCurPos = value; }
    QString NewBid() const { return m_sNewBid; }
    void setNewBid(const QString &value) { m_sNewBid = value; }
    QString FourthBid() const { return m_sFourthBid; }
    void setFourthBid(const QString &value) { m_sFourthBid = value; }
    QString FifthBid() const { return m_sFifthBid; }
    void setFifthBid(const QString &value) { m_sFifthBid = value; }
    QString MaxBid() const { return m_sMaxBid; }
    void setMaxBid(const QString &value) { m_sMaxBid = value; }
    QString MinBid() const { return m_sMinBid; }
    void setMinBid(const QString &value) { m_sMinBid = value; }
    QString AutoBid() const { return m_sAutoBid; }
    void setAutoBid(const QString &value) { m_sAutoBid = value; }
    QString StartTime() const { return m_sStartTime; }
    void setStartTime(const QString &value) { m_sStartTime = value; }
    QString EndTime() const { return m_sEndTime; }
    void setEndTime(const QString &value) { m_sEndTime = value; }
    QString FirstUpdateTime() const { return m_sFirstUpdateTime; }
    void setFirstUpdateTime(const QString &value) { m_sFirstUpdateTime = value; }
    QString UpdateNumber() const { return m_sUpdateNumber; }
    void setUpdateNumber(const QString &value) { m_sUpdateNumber = value; }
    QString BidTo() const { return m_sBidTo; }
    void setBidTo(const QString &value) { m_sBidTo = value; }
    QString Range() const { return m_sRange; }
    void setRange(const QString &value) { m_sRange = value; }
    qint16 Show() const { return m_iShow; }
    void setShow(qint16 value) { m_iShow = value; }
    QString URL() const { return m_sURL; }
    void setURL(const QString &value) { m_sURL = value; }
    qint32 source() const { return m_lSource; }
    void setSource(qint32 value) { m_lSource = value; }
    QString BidType() const { return m_sBidType; }
    void setBidType(const QString &value) { m_sBidType = value; }
    QString PreserveBidValue() const { return m_sPreserveBidValue; }
    void setPreserveBidValue(const QString &value) { m_sPreserveBidValue = value; }
    QString Competitorkiller() const { return m_sCompetitorkiller; }
    void setCompetitorkiller(const QString &value) { m_sCompetitorkiller = value; }
    QString CompetitorAdvanced() const { return m_sCompetitorAdvanced; }
    void setCompetitorAdvanced(const QString &value) { m_sCompetitorAdvanced = value; }

    // Sets URL and, from the keyword's stored search result file of the engine, the position,
    // current bid and next bid of the first listing of that URL. Fields the file does not
    // supply keep their values. Failures are logged; the call always returns.
    void ChangeURL(const QString &url, const QString &engineName);

    // Results/<engine>/<keyword>.dat in the program folder; "" when the engine name is refused
    // or the keyword has no file name (over 200 bytes).
    static QString resultFilePath(const QString &engineName, const QString &keyword);

private:
    QString m_sKeyword;
    QString m_sCount;
    QString m_sCurBid;
    QString m_sFirstBid;
    QString m_sSecondBid;
    QString m_sThirdBid;
    QString m_sStatus;
    QString m_sCurPos;
    QString m_sNextBid;
    QString m_sNewBid;
    QString m_sFourthBid;
    QString m_sFifthBid;
    QString m_sMaxBid;
    QString m_sMinBid;
    QString m_sStartTime;
    QString m_sEndTime;
    QString m_sFirstUpdateTime;
    QString m_sUpdateNumber;
    QString m_sAutoBid = QStringLiteral("True");
    QString m_sBidTo;
    QString m_sRange;
    QString m_sNewPos;
    qint16 m_iShow = -1;
    QString m_sURL;
    qint32 m_lSource = KeywordSource::Stored;
    QString m_sAutoBidDate = QStringLiteral("1234567");
    QString m_sBidType = QStringLiteral("Fixed");
    QString m_sCompetitorkiller = QStringLiteral("False");
    QString m_sCompetitorAdvanced = QStringLiteral("False");
    QString m_sPreserveBidValue = QStringLiteral("0.01");
};

using KeywordPtr = QSharedPointer<clsKeyword>;
