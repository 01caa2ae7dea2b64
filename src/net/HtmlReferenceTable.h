#pragma once

#include <span>
#include <string_view>

namespace htmlreferences {

// A named character reference of HTML: its name after the "&" (with its ";" where HTML writes it
// so; the legacy names are in the table twice, with and without) and the one or two code points it
// stands for.
struct NamedReference
{
    std::string_view name;
    char32_t first = 0;
    char32_t second = 0; // 0 when the name stands for one code point
};

// Every named reference of HTML (2,231 names), in byte order of their names.
std::span<const NamedReference> namedReferences();

} // namespace htmlreferences
