/*
 * Maps HTML tag names to HtmlTag values and their tree-building traits, from one constexpr table
 * kept in the enum's order and checked when compiled. A second table, also built when compiled,
 * hashes each name's first eight lowered characters and its length into one of 256 places with
 * linear probing. So tagOf finds a name's row with one multiplication and a few probes, while
 * nameOf and hasTrait index the rows directly by the enum value.
 */
#include "HtmlTags.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace htmlscan {
namespace {

// Combines two traits into a quint16 mask, since the scoped enum has no bitwise operators of its
// own.
constexpr quint16 operator|(TagTrait a, TagTrait b)
{
    return quint16(a) | quint16(b);
}
// Takes the mask the overload above returns, so chains such as kSpecial | kVoid | kClosesP fold
// left to right.
constexpr quint16 operator|(quint16 a, TagTrait b)
{
    return a | quint16(b);
}

// One tag's row: its lower-case name and its TagTrait bits OR-ed together. A single trait is
// written quint16(...) in the table because a lone scoped enum value does not convert to the mask
// type.
struct TagInfo
{
    std::string_view name;
    quint16 traits;
};

constexpr quint16 kNone = 0;
// Short names for the traits, so that each row of the table fits on one line.
constexpr TagTrait kSpecial = TagTrait::Special;
constexpr TagTrait kVoid = TagTrait::Void;
constexpr TagTrait kImplied = TagTrait::ImpliedEnd;
constexpr TagTrait kTablePart = TagTrait::TablePart;
constexpr TagTrait kFormatting = TagTrait::Formatting;
constexpr TagTrait kMarker = TagTrait::FormattingMarker;
constexpr TagTrait kClosesP = TagTrait::ClosesParagraph;
constexpr TagTrait kBlockEnd = TagTrait::BlockEnd;
constexpr TagTrait kHeading = TagTrait::Heading;
constexpr TagTrait kScope = TagTrait::ScopeEnd;
// A sectioning or grouping element: special, closes a paragraph, closed by its end tag in scope.
constexpr quint16 kBlock = kSpecial | kClosesP | kBlockEnd;
// Headings share a block's special and paragraph-closing traits but carry Heading in place of
// BlockEnd.
constexpr quint16 kHeadingElement = kSpecial | kClosesP | kHeading;

// In the order of HtmlTag, which is alphabetical.
// clang-format off
constexpr std::array<TagInfo, size_t(HtmlTag::Count)> kTags = {{
    {"", kNone},
    {"a", quint16(kFormatting)},
    {"address", kBlock},
    {"applet", kSpecial | kMarker | kScope},
    {"area", kSpecial | kVoid},
    {"article", kBlock},
    {"aside", kBlock},
    {"b", quint16(kFormatting)},
    {"base", kSpecial | kVoid},
    {"basefont", kSpecial | kVoid},
    {"bgsound", kSpecial | kVoid},
    {"big", quint16(kFormatting)},
    {"blockquote", kBlock},
    {"body", quint16(kSpecial)},
    {"br", kSpecial | kVoid},
    {"button", kSpecial | kBlockEnd},
    {"caption", kSpecial | kTablePart | kMarker | kScope},
    {"center", kBlock},
    {"code", quint16(kFormatting)},
    {"col", kSpecial | kVoid},
    {"colgroup", kSpecial | kTablePart},
    {"datalist", kNone},
    {"dd", kSpecial | kImplied},
    {"details", kBlock},
    {"dialog", kBlock},
    {"dir", kBlock},
    {"div", kBlock},
    {"dl", kBlock},
    {"dt", kSpecial | kImplied},
    {"em", quint16(kFormatting)},
    {"embed", kSpecial | kVoid},
    {"fieldset", kBlock},
    {"figcaption", kBlock},
    {"figure", kBlock},
    {"font", quint16(kFormatting)},
    {"footer", kBlock},
    {"form", quint16(kSpecial)},
    {"frame", kSpecial | kVoid},
    {"frameset", quint16(kSpecial)},
    {"h1", kHeadingElement},
    {"h2", kHeadingElement},
    {"h3", kHeadingElement},
    {"h4", kHeadingElement},
    {"h5", kHeadingElement},
    {"h6", kHeadingElement},
    {"head", quint16(kSpecial)},
    {"header", kBlock},
    {"hgroup", kBlock},
    {"hr", kSpecial | kVoid | kClosesP},
    {"html", kSpecial | kScope},
    {"i", quint16(kFormatting)},
    {"iframe", quint16(kSpecial)},
    {"image", quint16(kVoid)},
    {"img", kSpecial | kVoid},
    {"input", kSpecial | kVoid},
    {"keygen", kSpecial | kVoid},
    {"li", kSpecial | kImplied},
    {"link", kSpecial | kVoid},
    {"listing", kBlock},
    {"main", kBlock},
    {"marquee", kSpecial | kMarker | kScope},
    {"menu", kBlock},
    {"meta", kSpecial | kVoid},
    {"nav", kBlock},
    {"nobr", quint16(kFormatting)},
    {"noembed", quint16(kSpecial)},
    {"noframes", quint16(kSpecial)},
    {"noscript", quint16(kSpecial)},
    {"object", kSpecial | kMarker | kScope},
    {"ol", kBlock},
    {"optgroup", quint16(kImplied)},
    {"option", quint16(kImplied)},
    {"p", kSpecial | kImplied | kClosesP},
    {"param", kSpecial | kVoid},
    {"plaintext", kSpecial | kClosesP},
    {"pre", kBlock},
    {"rb", quint16(kImplied)},
    {"rp", quint16(kImplied)},
    {"rt", quint16(kImplied)},
    {"rtc", quint16(kImplied)},
    {"ruby", kNone},
    {"s", quint16(kFormatting)},
    {"script", quint16(kSpecial)},
    {"search", kBlock},
    {"section", kBlock},
    {"select", quint16(kSpecial)},
    {"small", quint16(kFormatting)},
    {"source", kSpecial | kVoid},
    {"strike", quint16(kFormatting)},
    {"strong", quint16(kFormatting)},
    {"style", quint16(kSpecial)},
    {"summary", kBlock},
    {"table", kSpecial | kScope},
    {"tbody", kSpecial | kTablePart},
    {"td", kSpecial | kTablePart | kMarker | kScope},
    {"template", kSpecial | kMarker | kScope},
    {"textarea", quint16(kSpecial)},
    {"tfoot", kSpecial | kTablePart},
    {"th", kSpecial | kTablePart | kMarker | kScope},
    {"thead", kSpecial | kTablePart},
    {"title", quint16(kSpecial)},
    {"tr", kSpecial | kTablePart},
    {"track", kSpecial | kVoid},
    {"tt", quint16(kFormatting)},
    {"u", quint16(kFormatting)},
    {"ul", kBlock},
    {"wbr", kSpecial | kVoid},
    {"xmp", kSpecial | kClosesP},
}};
// clang-format on

// The table follows its enum, checked when compiled: an entry for every tag, none empty, in the enum's
// alphabetical order, the enum's first, last and a few between at their names.
constexpr bool followsTheEnum()
{
    // Starts at 1 because row 0, Other's, is the one empty name. The array is sized by Count, so a
    // row left out leaves a default, empty name at the end, which this loop rejects. string_view's
    // < is lexicographic and strict, so a duplicate fails, and "h6" < "head" holds because '6'
    // sorts before 'e'.
    for (size_t i = 1; i < kTags.size(); ++i) {
        if (kTags[i].name.empty() || (i > 1 && !(kTags[i - 1].name < kTags[i].name)))
            return false;
    }
    return true;
}
static_assert(followsTheEnum(), "the tag table holds every tag of HtmlTag, in its order");
// Rows that are sorted and complete could still sit one place off their enumerators if the enum
// and the table disagree. These anchors pin names to enumerators at the start, the middle and the
// end.
static_assert(kTags[size_t(HtmlTag::A)].name == "a" && kTags[size_t(HtmlTag::Form)].name == "form" &&
                  kTags[size_t(HtmlTag::Li)].name == "li" && kTags[size_t(HtmlTag::Table)].name == "table" &&
                  kTags[size_t(HtmlTag::Td)].name == "td" && kTags[size_t(HtmlTag::Xmp)].name == "xmp",
              "the tag table's names stand at their tags");

} // namespace

namespace {

// A name's first eight characters, lower case, one byte each, and its length: names compare as
// numbers, and a table of 256 places finds them by one product.
constexpr quint64 packed(std::string_view name)
{
    // Byte i holds character i, so "div" packs as 'd' | 'i'<<8 | 'v'<<16 and the unused high bytes
    // stay zero. Names longer than eight share a key with any name that has the same first eight
    // characters, and tagOf separates those by length and by the remaining characters. The table's
    // names are already lower case, so nothing is lowered here.
    quint64 key = 0;
    for (size_t i = 0; i < name.size() && i < 8; ++i)
        key |= quint64(static_cast<unsigned char>(name[i])) << (8 * i);
    return key;
}

constexpr size_t slotOf(quint64 key, size_t length)
{
    // Mixes the length into the key, multiplies, and keeps the top eight bits of the 64-bit
    // product, giving a place from 0 to 255.
    return size_t(((key ^ length) * 0x9E3779B97F4A7C15ULL) >> 56);
}

// keys holds each tag's packed name at its enum index, so a probe compares one number before any
// characters. places is the open-addressed table, where 0 marks an empty place because Other,
// index 0, is never stored.
struct Lookup
{
    std::array<quint64, size_t(HtmlTag::Count)> keys{};
    std::array<quint8, 256> places{}; // a tag's place in kTags; 0 for none
};

constexpr Lookup makeLookup()
{
    Lookup lookup;
    for (size_t i = 1; i < kTags.size(); ++i) {
        lookup.keys[i] = packed(kTags[i].name);
        size_t slot = slotOf(lookup.keys[i], kTags[i].name.size());
        // Linear probing: a taken place passes the tag on to the next one, wrapping from 255 to 0.
        // The loop ends because HtmlTag is a quint8 enum and Count is not stored, so there are
        // fewer tags than 256 places.
        while (lookup.places[slot] != 0)
            slot = (slot + 1) % lookup.places.size();
        lookup.places[slot] = quint8(i);
    }
    return lookup;
}

constexpr Lookup kLookup = makeLookup();

} // namespace

HtmlTag tagOf(QStringView name)
{
    // Every name of the table is ten ASCII letters or digits at most.
    const qsizetype size = name.size();
    if (size == 0 || size > 10)
        return HtmlTag::Other;
    // Lowers only ASCII A to Z, as HTML compares tag names; any other character is left as it is,
    // so it can never match a table name.
    const auto lowered = [&](qsizetype i) {
        const char16_t c = name.at(i).unicode();
        return c >= 'A' && c <= 'Z' ? char16_t(c + 32) : c;
    };
    quint64 head = 0;
    for (qsizetype i = 0; i < size && i < 8; ++i) {
        const char16_t c = lowered(i);
        // A non-ASCII character among the first eight does not fit in one byte and matches no
        // name. Later ones fail the character comparison below.
        if (c > 0x7F)
            return HtmlTag::Other;
        head |= quint64(c) << (8 * i);
    }
    // Probes exactly as makeLookup placed the tags, from the same slot and in the same direction,
    // until an empty place proves the name absent. For "TD", the name lowers to "td", head is 't'
    // | 'd'<<8 with size 2, and the walk stops at the place holding Td once its key and length
    // agree. The loop always reaches an empty place because some place is always free.
    for (size_t place = slotOf(head, size_t(size));; place = (place + 1) % kLookup.places.size()) {
        const size_t i = kLookup.places[place];
        if (i == 0)
            return HtmlTag::Other;
        const std::string_view known = kTags[i].name;
        if (kLookup.keys[i] != head || qsizetype(known.size()) != size)
            continue;
        bool same = true;
        // Only characters past the eighth are compared, since the key already matched the first
        // eight; for "blockquote" those are "te".
        for (qsizetype at = 8; same && at < size; ++at)
            same = lowered(at) == char16_t(known[size_t(at)]);
        if (same)
            return HtmlTag(i);
    }
}

// Views the string literal held in the table, so the result stays valid for the whole run; Other's
// row yields an empty view.
QLatin1StringView nameOf(HtmlTag tag)
{
    const std::string_view name = kTags[size_t(tag)].name;
    return QLatin1StringView(name.data(), qsizetype(name.size()));
}

bool hasTrait(HtmlTag tag, TagTrait trait)
{
    // The tag must be below Count. Other's row has no bits set, so this is false for every trait.
    return (kTags[size_t(tag)].traits & quint16(trait)) != 0;
}

} // namespace htmlscan
