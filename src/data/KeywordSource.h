#pragma once

#include <QtGlobal>

// The values of clsKeyword::source: where a record stands with respect to the engine.
namespace KeywordSource {
// Possible only from a keyword settings file; the bid window drops it like Stored.
inline constexpr qint32 FromFileOnly = 0;
// Added locally (suggestion window, add-keywords dialog) and not yet seen on the engine.
inline constexpr qint32 AddedLocally = 1;
// Seen on the engine during the current get-bids (set by the merge of an engine's keywords).
inline constexpr qint32 SeenOnEngine = 2;
// Stored and not confirmed by a get-bids since it was loaded or created. The default.
inline constexpr qint32 Stored = 3;
} // namespace KeywordSource
