#pragma once

#include <QLatin1StringView>
#include <QStringView>

#include <algorithm>
#include <initializer_list>

// The HTML elements the tree builder has rules of its own for, and what those rules say of each
// (WHATWG HTML, "Tree construction"): for the page scanner's reading of where elements end
// (OpenElements).
namespace htmlscan {

// clang-format off
enum class HtmlTag : quint8 {
    Other, // any name without a rule of its own: compared by name
    A, Address, Applet, Area, Article, Aside, B, Base, Basefont, Bgsound, Big, Blockquote, Body, Br, Button, Caption,
    Center, Code, Col, Colgroup, Datalist, Dd, Details, Dialog, Dir, Div, Dl, Dt, Em, Embed, Fieldset, Figcaption,
    Figure, Font, Footer, Form, Frame, Frameset, H1, H2, H3, H4, H5, H6, Head, Header, Hgroup, Hr, Html, I, Iframe,
    Image, Img, Input, Keygen, Li, Link, Listing, Main, Marquee, Menu, Meta, Nav, Nobr, Noembed, Noframes, Noscript,
    Object, Ol, Optgroup, Option, P, Param, Plaintext, Pre, Rb, Rp, Rt, Rtc, Ruby, S, Script, Search, Section,
    Select, Small, Source, Strike, Strong, Style, Summary, Table, Tbody, Td, Template, Textarea, Tfoot, Th, Thead,
    Title, Tr, Track, Tt, U, Ul, Wbr, Xmp,
    Count
};
// clang-format on

// What the tree builder's rules say of an element.
enum class TagTrait : quint16
{
    Special = 1 << 0,          // stops the search of a misplaced end tag
    Void = 1 << 1,             // never holds anything: never open
    ImpliedEnd = 1 << 2,       // its end tag may be left out ("generate implied end tags")
    TablePart = 1 << 3,        // a caption, column group, row group, row or cell
    Formatting = 1 << 4,       // closed by the adoption agency
    FormattingMarker = 1 << 5, // the formatting elements open outside it are not continued inside
    ClosesParagraph = 1 << 6,  // its start tag closes an open paragraph
    BlockEnd = 1 << 7,         // its end tag closes it with what its scope holds above it
    Heading = 1 << 8,
    ScopeEnd = 1 << 9, // ends the default scope ("has an element in scope")
};

// The element a tag name names, compared as HTML compares names; Other for any other name.
HtmlTag tagOf(QStringView name);
// The tag's name, in lower case; "" for Other.
QLatin1StringView nameOf(HtmlTag tag);
bool hasTrait(HtmlTag tag, TagTrait trait);

inline bool isOneOf(HtmlTag tag, std::initializer_list<HtmlTag> tags)
{
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

} // namespace htmlscan
