#pragma once

#include <QString>
#include <QtGlobal>

// The result codes of a connector's completion events common to every engine. The engine step
// codes lie between them (2001xx for reading, 2002xx for the update) and belong to each engine.
namespace ConnectorErrorCode {
inline constexpr qint32 Success = 0;
// A read, or the re-read before an update, ended after Disconnect.
inline constexpr qint32 GetBidsCancelled = 200101;
// A read, or the re-read before an update, failed without a step code.
inline constexpr qint32 GetBidsFailed = 200200;
// The update step itself ended after Disconnect.
inline constexpr qint32 UpdateCancelled = 200201;
// The update step failed without a step code.
inline constexpr qint32 UpdateFailed = 200300;

inline QString cancelledText()
{
    return QStringLiteral("Connection Cancelled");
}
inline QString getBidsFailedText()
{
    return QStringLiteral("Get Bid failed");
}
inline QString updateFailedText()
{
    return QStringLiteral("Update Bid failed");
}
// With UpdateFailed: the posts went out, but a keyword whose new bid the posting rule approved
// stood in no row posted, and the log names it.
inline QString bidsNotPostedText()
{
    return QStringLiteral("Some bids were not posted");
}
} // namespace ConnectorErrorCode
