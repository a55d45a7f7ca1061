// A journal that a killed run left, as a later run finds it: read from the
// disk, so any bytes at all, and acted on by tidying the folder. Whatever the
// journal says, tidying never crashes; touches nothing outside the folder,
// nor anything inside a folder within it; removes, renames or writes over
// nothing in the folder that the journal does not name, except the journal
// itself and temporaries old enough to be a dead run's; and says what it did
// in a note about the folder whenever it changed anything else.
//
// Each run lays out afresh, in a folder of its own:
//   outside.TD4                  beside the folder, never to be touched
//   work/                        the folder tidied
//     .rw-jjjjjj.journal         the journal: the input's bytes
//     decoy.TD4, .rw-abcdef,     files the journal may or may not name; the
//     .rw-abcdef.old             temporary is recent, so it is not abandoned
//     .rw-Old123                 a temporary last written two hours ago
//     sub/inner.TD4              in a folder within it, never to be touched
//   and a file for each name the journal names, as the input asks, where
//   it lies within the run's folder.
//
// Input layout, every byte optional (missing ones read as 0):
//   setup    bit 0  the journal begins with its header line, made here
//            bit 1  the files made for the journal's names were last
//                   written two hours ago
//   made     bit k: make a file for the journal's name k (counted from 0,
//            mod 8) where nothing is
//   journal  the rest

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/property_check.h"
#include "platform/file_io.h"

namespace {

namespace fs = std::filesystem;

const fs::path& base()
{
    static const fs::path made = [] {
        char name[] = "/tmp/ridewright-fuzz-journal-XXXXXX";
        RW_REQUIRE(::mkdtemp(name) != nullptr);
        return fs::path(name);
    }();
    return made;
}

constexpr std::string_view Header = "ridewright journal 1\n";
constexpr const char* JournalName = ".rw-jjjjjj.journal";
constexpr const char* OldTemporary = ".rw-Old123";

void put(const fs::path& path, std::string_view content, bool old = false)
{
    {
        std::ofstream out(path, std::ios::binary);
        out.write(content.data(), std::streamsize(content.size()));
        RW_REQUIRE(out.good());
    }
    if (old) {
        const std::time_t then = std::time(nullptr) - 2 * 60 * 60;
        const timespec times[2] = {{then, 0}, {then, 0}};
        RW_REQUIRE(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0);
    }
}

// Every file and folder under base(), by its path from there: "f:" and the
// content for a file, "d" for a folder, "l:" and the target for a link.
std::map<std::string, std::string> snapshot()
{
    std::map<std::string, std::string> found;
    for (fs::recursive_directory_iterator it(base()), end; it != end; ++it) {
        const std::string name = it->path().lexically_relative(base()).string();
        const fs::file_status status = it->symlink_status();
        if (fs::is_symlink(status)) {
            found[name] = "l:" + fs::read_symlink(it->path()).string();
        } else if (fs::is_directory(status)) {
            found[name] = "d";
        } else {
            std::ifstream in(it->path(), std::ios::binary);
            found[name] = "f:" + std::string(std::istreambuf_iterator<char>(in), {});
        }
    }
    return found;
}

// The journal's fields as its format lays them out: after the header, texts
// each ended by a NUL.
std::vector<std::string> fieldsOf(std::string_view journal)
{
    std::vector<std::string> fields;
    if (!journal.starts_with(Header))
        return fields;
    journal.remove_prefix(Header.size());
    for (std::size_t nul; (nul = journal.find('\0')) != std::string_view::npos; journal.remove_prefix(nul + 1))
        fields.emplace_back(journal.substr(0, nul));
    return fields;
}

bool isPlainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos && name.size() < 200;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    rw_fuzz::Input in(data, size);
    const std::uint8_t setup = in.next();
    const std::uint8_t made = in.next();
    const auto rest = in.rest();
    std::string journal(reinterpret_cast<const char*>(rest.data()), rest.size());
    if (setup & 1)
        journal.insert(0, Header);

    std::error_code error;
    fs::remove_all(base() / "work", error);
    fs::create_directories(base() / "work" / "sub");
    const fs::path work = base() / "work";
    put(base() / "outside.TD4", "outside");
    put(work / "decoy.TD4", "decoy");
    put(work / ".rw-abcdef", "recent temporary");
    put(work / ".rw-abcdef.old", "backup");
    put(work / OldTemporary, "old temporary", true);
    put(work / "sub" / "inner.TD4", "inner");
    put(work / JournalName, journal);

    // A file for each name as the input asks, where nothing is: also for a
    // name that reaches into a folder within or out beside the folder, so
    // that a journal read as naming it would show.
    const std::vector<std::string> fields = fieldsOf(journal);
    std::set<std::string> named{JournalName, OldTemporary};
    for (std::size_t k = 0; k < fields.size(); ++k) {
        if (isPlainName(fields[k]))
            named.insert(fields[k]);
        if (!((made >> (k % 8)) & 1) || fields[k].empty() || fields[k].size() >= 200)
            continue;
        const fs::path path = (work / fields[k]).lexically_normal();
        const fs::path within = path.lexically_relative(base());
        if (within.empty() || *within.begin() == ".." || fs::exists(fs::symlink_status(path, error))
            || !fs::is_directory(path.parent_path(), error))
            continue;
        put(path, "named " + std::to_string(k), (setup & 2) != 0);
    }

    const std::map<std::string, std::string> before = snapshot();
    const std::vector<rw::TidyNote> notes = rw::tidyFolder(work.string());
    const std::map<std::string, std::string> after = snapshot();

    bool changed = false; // anything but the journal
    std::set<std::string> paths;
    for (const auto& [path, what] : before)
        paths.insert(path);
    for (const auto& [path, what] : after)
        paths.insert(path);
    for (const std::string& path : paths) {
        const auto was = before.find(path), is = after.find(path);
        if (was != before.end() && is != after.end() && was->second == is->second)
            continue;
        // Only what lies directly in the folder, by a name it may touch.
        RW_REQUIRE(path.starts_with("work/"));
        const std::string name = path.substr(5);
        RW_REQUIRE(name.find('/') == std::string::npos);
        RW_REQUIRE(named.count(name) == 1);
        // The old temporary, unless the journal names it, can only go.
        if (name == OldTemporary && std::count(fields.begin(), fields.end(), name) == 0)
            RW_REQUIRE(is == after.end());
        changed = changed || name != JournalName;
    }
    RW_REQUIRE(!changed || !notes.empty());
    for (const rw::TidyNote& note : notes) {
        RW_REQUIRE(note.path.starts_with(work.string()));
        RW_REQUIRE(!note.text.empty());
    }
    return 0;
}
