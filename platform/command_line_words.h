#pragma once

// A Windows program is given its command line as one text and splits it
// itself, and no shell there expands "*.TD4" for it: these are the rules
// this program splits and expands by. They are plain text rules, so they
// build and are tested everywhere; program_arguments_windows.cpp puts them
// to work with the system's listing of folders.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rw {

struct CommandLineWord {
    std::string text;
    // A "*" or "?" stood outside quotes: the word is a pattern to expand.
    bool pattern = false;
};

// The words of a command line (UTF-8) after the program's own name, split
// as the C runtime splits them, with one change so that a folder can be
// quoted as Explorer copies it ("C:\My Tracks\"):
//
//  - words are separated by spaces and tabs outside quotes; quotes group
//    and are removed; "" inside quotes is one literal quote;
//  - backslashes are ordinary characters except in a run right before a
//    quote: an even run 2n gives n backslashes and the quote groups; an
//    odd run 2n+1 gives n backslashes and a literal quote (\" is a quote);
//  - except: inside quotes, an odd run before a quote that ends the word
//    (a space, a tab or the end follows) and after which the rest of the
//    line holds an even number of quotes gives n+1 backslashes and closes
//    the quotes. "C:\Tracks\" is then the folder C:\Tracks\, while
//    "say \"hi\" there" still holds two quotes: read as a close, the \" after
//    hi would leave the quote at the end of the line open, so it is not.
std::vector<CommandLineWord> splitCommandLine(std::string_view line);

// Whether name matches pattern, where "*" is any run of characters and "?"
// exactly one (a character, not a byte of UTF-8), and A-Z match a-z. Other
// letters match only themselves: the Windows side folds them first.
bool matchesWildcard(std::string_view pattern, std::string_view name);

struct ListedName {
    std::string name;
    bool folder = false;
};

// What a folder holds, "." and ".." left out; folder is the part of the
// pattern before the component being matched, empty for the current
// folder, as written ("C:", "C:\", "designs\"). Empty when it cannot be
// listed.
using FolderLister = std::function<std::vector<ListedName>(const std::string& folder)>;
using NameMatcher = std::function<bool(std::string_view pattern, std::string_view name)>;

// The paths a pattern stands for: each component with "*" or "?" replaced
// by every name in its folder that matches (only folders, before the last
// component); the folders before the first such component kept as written,
// those after it only where they exist. Sorted byte by byte with "\" read as
// "/", the order the program gives a folder's files in. A pattern that
// matches nothing is kept as it is, so that the program says no such file
// exists, as a shell does.
std::vector<std::string> expandPattern(const std::string& pattern, const FolderLister& list,
                                       const NameMatcher& matches = matchesWildcard);

} // namespace rw
