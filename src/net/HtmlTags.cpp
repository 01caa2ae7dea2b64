#include "HtmlTags.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace htmlscan {
namespace {

constexpr quint16 operator|(TagTrait a, TagTrait b)
{
    return quint16(a) | quint16(b);
}
constexpr quint16 operator|(quint16 a, TagTrait b)
{
    return a | quint16(b);
}

struct TagInfo
{
    const char *name;
    quint16 traits;
};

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

// The name compared with a lower-case name as HTML compares names: <0, 0 or >0.
int compareName(QStringView name, const char *lower)
{
    const qsizetype length = qsizetype(std::strlen(lower));
    for (qsizetype i = 0; i < name.size() && i < length; ++i) {
        char16_t c = name.at(i).unicode();
        if (c >= 'A' && c <= 'Z')
            c = char16_t(c + 32);
        const auto l = char16_t(static_cast<unsigned char>(lower[i]));
        if (c != l)
            return c < l ? -1 : 1;
    }
    return name.size() < length ? -1 : name.size() > length ? 1 : 0;
}

} // namespace

HtmlTag tagOf(QStringView name)
{
    const auto first = kTags.begin() + 1;
    const auto found = std::lower_bound(first, kTags.end(), name,
                                        [](const TagInfo &tag, QStringView n) { return compareName(n, tag.name) > 0; });
    return found != kTags.end() && compareName(name, found->name) == 0 ? HtmlTag(found - kTags.begin())
                                                                       : HtmlTag::Other;
}

bool hasTrait(HtmlTag tag, TagTrait trait)
{
    return (kTags[size_t(tag)].traits & quint16(trait)) != 0;
}

} // namespace htmlscan
