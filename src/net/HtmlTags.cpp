/*
 * Maps an HTML element name to an HtmlTag, matching ASCII letters in any case, and answers trait
 * questions from a constant table of lowercase names and trait bitmasks indexed by that tag. tagOf
 * lowercases the name into a small fixed buffer, turns away anything that cannot be a table name,
 * and then scans only the table rows whose names share its first letter. A 27-entry index of those
 * rows is built once, on first use. That index, and the tag values tagOf returns, depend on the
 * table keeping the alphabetical order of HtmlTag. hasTrait masks the row of the given tag.
 */
#include "HtmlTags.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace htmlscan {
namespace {

// Lets trait values combine into a quint16 mask; with the overload below, a chain such as a | b |
// c folds left, the first pair giving a quint16 that the next trait is OR-ed into.
constexpr quint16 operator|(TagTrait a, TagTrait b)
{
    return quint16(a) | quint16(b);
}
constexpr quint16 operator|(quint16 a, TagTrait b)
{
    return a | quint16(b);
}

// One table row: the element's lowercase name and the OR of its TagTrait bits.
struct TagInfo
{
    std::string_view name;
    quint16 traits;
};

// Short names keep each table row on one line; a row with a single trait casts it to quint16.
constexpr quint16 kNone = 0;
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
// Like kBlock, but marked Heading instead of BlockEnd.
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

} // namespace

HtmlTag tagOf(QStringView name)
{
    // Where the names of each first letter begin in the table, and where the next letter's do.
    static const std::array<quint8, 27> byLetter = [] {
        // Entry n is the first row whose name starts with letter n or a later letter, so rows
        // n..n+1 exclude the end. For example, rows 1 to 6 run from "a" to "aside" and "b" is row
        // 7, so at[0] is 1 and at[1] is 7. A letter with no names gets an empty range. Row 0 is
        // skipped because it has no first letter. The table has well under 256 rows, so quint8
        // holds every index.
        std::array<quint8, 27> at{};
        size_t i = 1;
        for (size_t letter = 0; letter < 26; ++letter) {
            at[letter] = quint8(i);
            // Relies on the names being sorted by first letter; a row out of order would never be
            // found.
            while (i < kTags.size() && size_t(kTags[i].name.front() - 'a') == letter)
                ++i;
        }
        at[26] = quint8(kTags.size());
        return at;
    }();
    // Every name of the table is ten ASCII letters or digits at most, the first a letter.
    constexpr qsizetype longest = 10;
    // No table name is empty or longer than the buffer, so these cannot match, and the check keeps
    // the writes below inside lower.
    if (name.isEmpty() || name.size() > longest)
        return HtmlTag::Other;
    std::array<char, longest> lower{};
    for (qsizetype i = 0; i < name.size(); ++i) {
        char16_t c = name.at(i).unicode();
        // Only ASCII capitals are folded; adding 32 turns 'A' into 'a'.
        if (c >= 'A' && c <= 'Z')
            c = char16_t(c + 32);
        // Anything outside ASCII is rejected, so the cast to char below never truncates.
        if (c > 0x7F)
            return HtmlTag::Other;
        lower[size_t(i)] = char(c);
    }
    // A first character that is not a letter would give an index outside byLetter.
    if (lower[0] < 'a' || lower[0] > 'z')
        return HtmlTag::Other;
    // Only the written characters form the key; the zero padding after them is ignored.
    const std::string_view key(lower.data(), size_t(name.size()));
    const auto letter = size_t(lower[0] - 'a');
    // For example, "H1" becomes "h1", letter 7, and only the rows starting with 'h' are compared.
    for (size_t i = byLetter[letter]; i < byLetter[letter + 1]; ++i) {
        if (kTags[i].name == key)
            return HtmlTag(i);
    }
    return HtmlTag::Other;
}

bool hasTrait(HtmlTag tag, TagTrait trait)
{
    // The tag is used directly as a row index, so it must be below HtmlTag::Count. The result is
    // true if any bit of trait is set in that row.
    return (kTags[size_t(tag)].traits & quint16(trait)) != 0;
}

} // namespace htmlscan
