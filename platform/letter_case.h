#pragma once

// Letter case as the game's files and names know it: the designs come from
// Windows, where "loop.TD4" and "LOOP.td4" are one file, and the game's names
// are plain ASCII, so only A-Z fold.

#include <algorithm>
#include <string>
#include <string_view>

namespace rw {

inline char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

inline bool sameInAnyCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

inline std::string inLowerCase(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = asciiLower(c);
    return out;
}

} // namespace rw
