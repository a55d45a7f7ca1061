#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/command_line_words.h"

namespace rw {
namespace {

std::vector<std::string> texts(const std::vector<CommandLineWord>& words)
{
    std::vector<std::string> out;
    for (const CommandLineWord& w : words)
        out.push_back(w.text);
    return out;
}

TEST(CommandLineWords, SplitsAsWindowsProgramsDoButKeepsAQuotedFolderAsAFolder)
{
    using Words = std::vector<std::string>;
    const struct {
        const char* line;
        Words words;
    } cases[] = {
        {R"(tool verify a.TD4  b.TD4)", {"verify", "a.TD4", "b.TD4"}},
        {R"("C:\Program Files\tool.exe" info x)", {"info", "x"}},
        {"tool\tinfo\t\"My Loop.TD4\"", {"info", "My Loop.TD4"}},
        // Explorer's "Copy as path" of a folder, and two of them.
        {R"(tool scan "C:\Spiele\Ascii\" --csv)", {"scan", R"(C:\Spiele\Ascii\)", "--csv"}},
        {R"(tool scan "C:\A\" "D:\B b\")", {"scan", R"(C:\A\)", R"(D:\B b\)"}},
        {R"(tool scan "C:\A\\\")", {"scan", R"(C:\A\\)"}},
        // What a program that quotes as the C runtime splits writes.
        {R"(tool scan "C:\A b\\" x)", {"scan", R"(C:\A b\)", "x"}},
        {R"(tool "say \"hi\" there" x)", {"say \"hi\" there", "x"}},
        {R"(tool a\"b "c\"d")", {"a\"b", "c\"d"}},
        {R"(tool a\\"b c" d)", {R"(a\b c)", "d"}},
        {R"(tool "a""b" c)", {"a\"b", "c"}},
        {R"(tool \\server\share\x C:\Tracks\)", {R"(\\server\share\x)", R"(C:\Tracks\)"}},
        {R"(tool "" x)", {"", "x"}},
        {"tool   ", {}},
        {"tool", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(texts(splitCommandLine(c.line)), c.words) << c.line;
}

TEST(CommandLineWords, OnlyAWildcardOutsideQuotesMakesAPattern)
{
    const auto words = splitCommandLine(R"(tool info *.TD4 "*.TD4" "My Tracks"\Big?.TD4 "x*"y a.TD4)");
    ASSERT_EQ(words.size(), 6u);
    const bool patterns[] = {false, true, false, true, false, false};
    for (std::size_t i = 0; i < words.size(); ++i)
        EXPECT_EQ(words[i].pattern, patterns[i]) << words[i].text;
    EXPECT_EQ(words[3].text, R"(My Tracks\Big?.TD4)");
}

TEST(CommandLineWords, WildcardsMatchInAnyLetterCase)
{
    const struct {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"*.TD4", "loop.td4", true},
        {"*.TD4", "loop.TD4.bak", false},
        {"*.TD4", ".TD4", true},
        {"Big*.TD4", "BIGLOOP.Td4", true},
        {"Big*.TD4", "a big.TD4", false},
        {"?.TD4", "\xC3\x84.TD4", true}, // Ä: one character of two bytes
        {"??.TD4", "\xC3\x84.TD4", false},
        {"*a*b*", "xaybz", true},
        {"*a*b", "xaybz", false},
        {"*", "", true},
        {"a?", "a", false},
        {"\xC3\x84*", "\xC3\x84rger.td4", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(matchesWildcard(c.pattern, c.name), c.matches) << c.pattern << " / " << c.name;
}

TEST(CommandLineWords, PatternsExpandInFilesAndFoldersSortedAsTheToolSorts)
{
    // A small disk: folder (as the pattern writes it) to what it lists.
    const std::map<std::string, std::vector<ListedName>> disk = {
        {"", {{"b.TD4"}, {"A.td4"}, {"notes.txt"}, {"Big", true}, {"sub", true}, {"sub0", true}}},
        {"sub\\", {{"z.TD4"}, {"a.TD4"}}},
        {"sub0\\", {{"a.TD4"}}},
        {"Big\\", {{"q.TD4"}}},
        {"C:\\T\\", {{"Loop.TD4"}, {"Big One.TD4"}, {"big two.td4"}}},
        {"C:", {{"Here.TD4"}}},
    };
    std::vector<std::string> asked;
    const FolderLister list = [&](const std::string& folder) {
        asked.push_back(folder);
        const auto at = disk.find(folder);
        return at == disk.end() ? std::vector<ListedName>{} : at->second;
    };
    using Paths = std::vector<std::string>;
    const struct {
        const char* pattern;
        Paths paths;
    } cases[] = {
        {"*.TD4", {"A.td4", "b.TD4"}},
        {"C:\\T\\Big*.TD4", {"C:\\T\\Big One.TD4", "C:\\T\\big two.td4"}},
        {"C:*.td4", {"C:Here.TD4"}},
        // Before the last component only folders match, and what follows
        // a pattern must be there; "sub\" before "sub0\" as "/" sorts
        // before "0".
        {"*\\a.TD4", {"sub\\a.TD4", "sub0\\a.TD4"}},
        {"*\\Q.td4", {"Big\\q.TD4"}},
        {"s*\\*.TD4", {"sub\\a.TD4", "sub\\z.TD4", "sub0\\a.TD4"}},
        {"*\\", {"Big\\", "sub\\", "sub0\\"}},
        // Nothing matches: kept, for the tool to say it is missing.
        {"*.TP4", {"*.TP4"}},
        {"nowhere\\*.TD4", {"nowhere\\*.TD4"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(expandPattern(c.pattern, list), c.paths) << c.pattern;

    // A root is never listed as though it were a pattern's component.
    asked.clear();
    expandPattern("\\\\srv\\share\\*.TD4", list);
    EXPECT_EQ(asked, std::vector<std::string>{"\\\\srv\\share\\"});
}

} // namespace
} // namespace rw
