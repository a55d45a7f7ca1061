// Splitting a Windows command line and matching names to wildcards, held to
// the rules their header gives rather than to the code's own steps.
//
// Splitting any line never crashes, and the words it gives, quoted again,
// split back to themselves. Words (any bytes but NUL) quoted by the rule
// below and joined split back exactly; words without quotes, backslashes or
// blanks, merely joined, split back as they are and are patterns exactly
// when they hold "*" or "?"; words without blanks whose quotes are
// escaped (\") split back as they are; and words without quotes quoted as
// Explorer copies a path, a single backslash before the closing quote, split
// back as they are.
//
// Quoting by the header's rule: inside quotes "" is a literal quote, and
// backslashes count only in a run right before a quote, where an even run
// 2n gives n. So every quote in a word becomes "", a run of backslashes
// before one of its quotes or before the closing quote is doubled, and
// nothing else changes. No odd run then stands before a quote, so the
// exception for folders ending in a backslash never applies, and every word
// can be quoted.
//
// A pattern without "*" or "?" matches a name exactly when they are the
// same length and agree byte for byte, A-Z taken as a-z; patterns and names
// of whole UTF-8 characters match as a plain matcher over characters says.
//
// Input layout: byte 0 picks the program's name and the blanks between
// words; the rest is a line to split and, cut at NUL bytes, a list of words.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <span>
#include <string_view>
#include <vector>

#include "fuzz/property_check.h"
#include "platform/command_line_words.h"

namespace {

using rw::CommandLineWord;

std::string quoted(std::string_view word)
{
    std::string out = "\"";
    std::size_t backslashes = 0;
    for (const char c : word) {
        if (c == '\\') {
            ++backslashes;
            out += c;
            continue;
        }
        if (c == '"') {
            out.append(backslashes, '\\');
            out += "\"\"";
        } else {
            out += c;
        }
        backslashes = 0;
    }
    out.append(backslashes, '\\');
    return out += '"';
}

// A word without blanks written unquoted: outside quotes \" is a literal
// quote, so each quote gets a backslash and the run before it is doubled.
std::string escaped(std::string_view word)
{
    std::string out;
    std::size_t backslashes = 0;
    for (const char c : word) {
        if (c == '"') {
            out.append(backslashes + 1, '\\');
            backslashes = 0;
        } else {
            backslashes = c == '\\' ? backslashes + 1 : 0;
        }
        out += c;
    }
    return out;
}

enum class Writing { Plain, Quoted, Escaped, AsExplorer };

const char* const ProgramNames[] = {"tool", "\"C:\\Program Files\\Ridewright\\tool.exe\"", "C:\\x\\tool.exe",
                                    "\"tool\"", "\"a b\"c"};

std::string joined(const std::vector<std::string>& words, std::uint8_t style, Writing writing)
{
    std::string line = ProgramNames[style % 5];
    const std::string_view blanks[] = {" ", "\t", "  ", " \t "};
    for (std::size_t i = 0; i < words.size(); ++i) {
        line += blanks[((style >> 3) + i) % 4];
        line += writing == Writing::Quoted     ? quoted(words[i])
              : writing == Writing::Escaped    ? escaped(words[i])
              : writing == Writing::AsExplorer ? "\"" + words[i] + "\""
                                               : words[i];
    }
    if (style & 0x80)
        line += " \t";
    return line;
}

std::vector<std::string> texts(const std::vector<CommandLineWord>& words)
{
    std::vector<std::string> out;
    for (const CommandLineWord& w : words)
        out.push_back(w.text);
    return out;
}

bool hasWildcard(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

char foldedAZ(char c) { return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c; }

// Whole characters of valid UTF-8: a lead byte and its continuation bytes.
std::vector<std::string> characters(std::string_view s)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = 1;
        while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80)
            ++n;
        out.emplace_back(s.substr(i, n));
        i += n;
    }
    return out;
}

bool sameCharacter(const std::string& a, const std::string& b)
{
    return a.size() == 1 && b.size() == 1 ? foldedAZ(a[0]) == foldedAZ(b[0]) : a == b;
}

// A table of which pattern prefix matches which name prefix.
bool referenceMatch(std::string_view pattern, std::string_view name)
{
    const std::vector<std::string> p = characters(pattern), n = characters(name);
    std::vector<std::vector<bool>> m(p.size() + 1, std::vector<bool>(n.size() + 1, false));
    m[0][0] = true;
    for (std::size_t i = 1; i <= p.size(); ++i)
        for (std::size_t j = 0; j <= n.size(); ++j) {
            if (p[i - 1] == "*")
                m[i][j] = m[i - 1][j] || (j > 0 && m[i][j - 1]);
            else if (j > 0)
                m[i][j] = m[i - 1][j - 1] && (p[i - 1] == "?" || sameCharacter(p[i - 1], n[j - 1]));
        }
    return m[p.size()][n.size()];
}

// Text of whole characters, a few letters in both cases among them, from
// bytes.
std::string fromAlphabet(std::span<const std::uint8_t> bytes)
{
    static const char* const Alphabet[] = {"a", "A", "b", "B", "z", "Z", "*", "?", ".", "\xc3\xa9", "\xc3\x89",
                                           "\xe2\x82\xac", "\xf0\x9f\x8e\xa2", "[", "`", "{"};
    std::string out;
    for (const std::uint8_t b : bytes)
        out += Alphabet[b % 16];
    return out;
}

void checkMatching(const std::vector<std::string>& words)
{
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        RW_REQUIRE(rw::matchesWildcard("*", w));
        RW_REQUIRE(rw::matchesWildcard("**", w));
        RW_REQUIRE(rw::matchesWildcard("", w) == w.empty());
        if (hasWildcard(w))
            continue;
        RW_REQUIRE(rw::matchesWildcard(w, w));
        RW_REQUIRE(rw::matchesWildcard(w + "*", w));
        RW_REQUIRE(rw::matchesWildcard("*" + w, w));
        // Against the next word as a name, the pattern being literal.
        const std::string& name = words[(i + 1) % words.size()];
        bool same = w.size() == name.size();
        for (std::size_t k = 0; same && k < w.size(); ++k)
            same = foldedAZ(w[k]) == foldedAZ(name[k]);
        RW_REQUIRE(rw::matchesWildcard(w, name) == same);
        // The same name in the other case of A-Z only.
        std::string flipped = w;
        for (char& c : flipped)
            c = c >= 'a' && c <= 'z' ? char(c - 32) : c >= 'A' && c <= 'Z' ? char(c + 32) : c;
        RW_REQUIRE(rw::matchesWildcard(w, flipped) && rw::matchesWildcard(flipped, w));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::uint8_t style = size > 0 ? data[0] : 0;
    const std::string_view rest = size > 0 ? std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1)
                                           : std::string_view();

    // Any line: split, and its words quoted again split back to them.
    const std::vector<CommandLineWord> split = rw::splitCommandLine(rest);
    const std::vector<std::string> splitTexts = texts(split);
    RW_REQUIRE(texts(rw::splitCommandLine(joined(splitTexts, style, Writing::Quoted))) == splitTexts);

    std::vector<std::string> words;
    for (std::size_t at = 0;;) {
        const std::size_t nul = rest.find('\0', at);
        words.emplace_back(rest.substr(at, nul == std::string_view::npos ? std::string_view::npos : nul - at));
        if (nul == std::string_view::npos)
            break;
        at = nul + 1;
    }

    // Quoted words come back exactly, and none of them is a pattern.
    const std::vector<CommandLineWord> back = rw::splitCommandLine(joined(words, style, Writing::Quoted));
    RW_REQUIRE(texts(back) == words);
    for (const CommandLineWord& w : back)
        RW_REQUIRE(!w.pattern);

    // Plain words come back as they are.
    std::vector<std::string> plain;
    for (const std::string& w : words)
        if (!w.empty() && w.find_first_of("\"\\ \t") == std::string::npos)
            plain.push_back(w);
    const std::vector<CommandLineWord> plainBack = rw::splitCommandLine(joined(plain, style, Writing::Plain));
    RW_REQUIRE(texts(plainBack) == plain);
    for (const CommandLineWord& w : plainBack)
        RW_REQUIRE(w.pattern == hasWildcard(w.text));

    // Words without blanks, their quotes escaped, come back as they are.
    std::vector<std::string> unblank;
    for (const std::string& w : words)
        if (!w.empty() && w.find_first_of(" \t") == std::string::npos)
            unblank.push_back(w);
    RW_REQUIRE(texts(rw::splitCommandLine(joined(unblank, style, Writing::Escaped))) == unblank);

    // Quoted as Explorer copies a path, with nothing doubled: words without
    // quotes whose last backslash run, if any, is one long (a folder,
    // "C:\My Tracks\") come back as they are.
    std::vector<std::string> paths;
    for (const std::string& w : words) {
        const std::size_t run = w.size() - std::min(w.size(), w.find_last_not_of('\\') + 1);
        if (w.find('"') == std::string::npos && run <= 1)
            paths.push_back(w);
    }
    RW_REQUIRE(texts(rw::splitCommandLine(joined(paths, style, Writing::AsExplorer))) == paths);

    checkMatching(words);

    // Whole characters: the matcher agrees with the table.
    const auto bytes = std::span(data, size);
    const std::size_t half = bytes.size() / 2;
    const std::string pattern = fromAlphabet(bytes.first(std::min<std::size_t>(half, 24)));
    const std::string name = fromAlphabet(bytes.subspan(half).first(std::min<std::size_t>(bytes.size() - half, 24)));
    RW_REQUIRE(rw::matchesWildcard(pattern, name) == referenceMatch(pattern, name));
    return 0;
}
