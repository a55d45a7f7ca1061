#include "platform/command_line_words.h"

#include <algorithm>

#include "platform/letter_case.h"

namespace rw {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isSeparator(char c) { return c == '\\' || c == '/'; }
bool isWildcard(char c) { return c == '*' || c == '?'; }

// The quote at quote, if taken to close its word, leaves the rest of the
// line with quotes in pairs and ends the word there.
bool closesWord(std::string_view line, std::size_t quote)
{
    const std::size_t next = quote + 1;
    if (next < line.size() && !isBlank(line[next]))
        return false;
    return std::count(line.begin() + std::ptrdiff_t(next), line.end(), '"') % 2 == 0;
}

// Past the program's name, which is split by quotes alone: a path such as
// C:\Program Files\ holds backslashes that escape nothing.
std::size_t afterProgramName(std::string_view line)
{
    bool quoted = false;
    std::size_t at = 0;
    for (; at < line.size(); ++at) {
        if (line[at] == '"')
            quoted = !quoted;
        else if (!quoted && isBlank(line[at]))
            break;
    }
    return at;
}

// The length in bytes of the UTF-8 character at text[at].
std::size_t characterLength(std::string_view text, std::size_t at)
{
    std::size_t length = 1;
    while (at + length < text.size() && (static_cast<unsigned char>(text[at + length]) & 0xC0) == 0x80)
        ++length;
    return length;
}

// Where a pattern's root ends: "C:", "\", "C:\", "\\server\share\", none of
// which a wildcard in it could stand for.
std::size_t rootLength(std::string_view path)
{
    std::size_t at = 0;
    if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) {
        at = 2;
        for (int part = 0; part < 2; ++part) {
            while (at < path.size() && !isSeparator(path[at]))
                ++at;
            while (at < path.size() && isSeparator(path[at]))
                ++at;
        }
        return at;
    }
    if (path.size() >= 2 && path[1] == ':' && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')))
        at = 2;
    while (at < path.size() && isSeparator(path[at]))
        ++at;
    return at;
}

bool beforeAsTheProgramSorts(const std::string& a, const std::string& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x == '\\' ? '/' : x) < static_cast<unsigned char>(y == '\\' ? '/' : y);
    });
}

} // namespace

std::vector<CommandLineWord> splitCommandLine(std::string_view line)
{
    std::vector<CommandLineWord> words;
    std::size_t at = afterProgramName(line);
    for (;;) {
        while (at < line.size() && isBlank(line[at]))
            ++at;
        if (at >= line.size())
            return words;
        CommandLineWord word;
        bool quoted = false;
        while (at < line.size() && (quoted || !isBlank(line[at]))) {
            const char c = line[at];
            if (c == '\\') {
                std::size_t run = 0;
                while (at + run < line.size() && line[at + run] == '\\')
                    ++run;
                const std::size_t after = at + run;
                if (after == line.size() || line[after] != '"') {
                    word.text.append(run, '\\');
                    at = after;
                } else if (run % 2 == 0) {
                    word.text.append(run / 2, '\\');
                    at = after; // the quote groups, below
                } else if (quoted && closesWord(line, after)) {
                    word.text.append(run / 2 + 1, '\\');
                    at = after;
                } else {
                    word.text.append(run / 2, '\\');
                    word.text += '"';
                    at = after + 1;
                }
            } else if (c == '"') {
                if (quoted && at + 1 < line.size() && line[at + 1] == '"') {
                    word.text += '"';
                    at += 2;
                } else {
                    quoted = !quoted;
                    ++at;
                }
            } else {
                // A quoted "*" is the user's way to say it is no pattern, as
                // in a shell; Windows names never hold one, so the word then
                // names nothing and the program says so.
                if (!quoted && isWildcard(c))
                    word.pattern = true;
                word.text += c;
                ++at;
            }
        }
        words.push_back(std::move(word));
    }
}

bool matchesWildcard(std::string_view pattern, std::string_view name)
{
    std::size_t p = 0, n = 0;
    // The last "*" seen and the name's place it was tried from: on a
    // mismatch it takes one more character and the rest is tried again.
    std::size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = ++p;
            starN = n;
            continue;
        }
        if (p < pattern.size() && pattern[p] == '?') {
            ++p;
            n += characterLength(name, n);
            continue;
        }
        if (p < pattern.size() && asciiLower(pattern[p]) == asciiLower(name[n])) {
            ++p;
            ++n;
            continue;
        }
        if (starP == std::string_view::npos)
            return false;
        starN += characterLength(name, starN);
        p = starP;
        n = starN;
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

std::vector<std::string> expandPattern(const std::string& pattern, const FolderLister& list, const NameMatcher& matches)
{
    struct Component {
        std::string name;
        std::string separators; // as written after it
    };
    const std::size_t root = rootLength(pattern);
    std::vector<Component> components;
    for (std::size_t at = root; at < pattern.size();) {
        Component c;
        while (at < pattern.size() && !isSeparator(pattern[at]))
            c.name += pattern[at++];
        while (at < pattern.size() && isSeparator(pattern[at]))
            c.separators += pattern[at++];
        components.push_back(std::move(c));
    }

    std::vector<std::string> found{pattern.substr(0, root)};
    // Up to the first pattern the folders are taken as written; after it
    // each name must be there too, as a shell gives only paths that exist,
    // and is then spelled as its folder lists it.
    bool listing = false;
    for (std::size_t i = 0; i < components.size(); ++i) {
        const Component& c = components[i];
        listing = listing || std::any_of(c.name.begin(), c.name.end(), isWildcard);
        if (!listing) {
            for (std::string& path : found)
                path += c.name + c.separators;
            continue;
        }
        // Only a folder can have something, or a separator, after it.
        const bool last = i + 1 == components.size() && c.separators.empty();
        std::vector<std::string> next;
        for (const std::string& folder : found)
            for (const ListedName& entry : list(folder))
                if ((last || entry.folder) && matches(c.name, entry.name))
                    next.push_back(folder + entry.name + c.separators);
        if (next.empty())
            return {pattern};
        found = std::move(next);
    }
    std::sort(found.begin(), found.end(), beforeAsTheProgramSorts);
    return found;
}

} // namespace rw
