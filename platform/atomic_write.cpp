// Replacing files whole, the same way on every system: the order of the
// steps, what is kept to go back to, and what is put back when a step fails.
// The steps themselves are the system's (see atomic_write_system.h).

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <optional>
#include <utility>
#include <vector>

#include "platform/atomic_write_system.h"
#include "platform/file_io.h"
#include "platform/file_reasons.h"
#include "platform/file_system.h"
#include "platform/native_path.h"
#include "platform/path_names.h"

namespace rw {

namespace {

using namespace atomic_write;

// One file of a write, from its temporary to its replaced target. Whatever is
// still its own when it goes (a temporary not renamed into place, a backup
// not needed any more) is removed then.
struct Pending {
    std::string path; // as given, for messages
    bool mayReplace = true;
    Replacement replacement;
    bool replaced = false;
    Backup backup;
    bool movedOnto = false; // the target's file has been moved onto the placeholder
    bool keep = false;      // the earlier content could not be put back: leave it
    bool appeared = false;  // a file that was to be new was found in its place

    Pending() = default;
    ~Pending()
    {
        if (!backup.path.empty() && !keep)
            removeFile(backup.path);
        if (!replacement.temporary.path.empty())
            removeFile(replacement.temporary.path);
        untrack(replacement.temporary.slot);
    }
    Pending(const Pending&) = delete;
    Pending& operator=(const Pending&) = delete;

    const std::string& target() const { return replacement.target; }
    FileError failure(std::string reason) const
    {
        return FileError(appeared ? FileError::Kind::Exists : FileError::Kind::Create, path, std::move(reason));
    }
};

// Leaves the target as it was before on failure, adding to trouble what
// could not be put back.
Failure replace(Pending& p, std::string& trouble)
{
    if (p.backup.aside) {
        if (Failure failure = moveOver(p.target(), p.backup.path))
            return failure;
        p.movedOnto = true;
    }
    Temporary& temporary = p.replacement.temporary;
    bool appeared = false;
    if (Failure failure = p.mayReplace ? moveOver(temporary.path, p.target())
                                       : moveToNew(temporary.path, p.target(), appeared)) {
        if (appeared)
            p.appeared = true;
        if (p.movedOnto) {
            if (!moveOver(p.backup.path, p.target())) {
                p.backup.path.clear();
            } else {
                p.keep = true;
                trouble += "; its previous content is kept as " + p.backup.path;
            }
        }
        return failure;
    }
    // It is the target now: neither the handler nor the clean-up may remove it.
    temporary.path.clear();
    untrack(std::exchange(temporary.slot, -1));
    p.replaced = true;
    return std::nullopt;
}

// Undoes the replacements before the failed one, the latest first. Returns
// what could not be undone, for the error's reason.
std::string putBack(std::span<Pending> done)
{
    std::string trouble;
    for (auto p = done.rbegin(); p != done.rend(); ++p) {
        if (!p->replaced)
            continue;
        if (!p->replacement.existed) {
            if (!removeFile(p->target()))
                trouble += "; " + p->path + " could not be removed again";
        } else if (!moveOver(p->backup.path, p->target())) {
            p->backup.path.clear();
        } else {
            p->keep = true;
            trouble += "; the previous " + p->path + " is kept as " + p->backup.path;
        }
    }
    return trouble;
}

// ---- The journal of a group of files ---------------------------------------
//
// While the targets of a group are replaced one by one, a journal beside them
// names, for each, the target, its temporary and its backup. A run killed
// between two renames leaves it behind, and tidyFolder() then sees from it
// how far the run got: a temporary file that is gone has been renamed over
// its target (the only other way one goes is the run's own clean-up, which
// removes the journal first). None gone: nothing was replaced, and undoing
// is removing the temporaries. Some gone: the rest are whole (every one was
// written, flushed and closed before the journal was made), and completing
// is renaming them over their targets. The journal holds names only, so its
// files must share a folder; a group spread over several folders is written
// without one.

constexpr std::string_view JournalHeader = "ridewright journal 1\n";

struct JournalEntry {
    std::string target, temporary, backup; // names in the journal's folder
    bool aside = false;                    // the backup was an empty placeholder
};

std::string joined(const std::string& folder, const std::string& name)
{
    if (folder == ".")
        return name;
    const char last = folder.back();
    return last == '/' || last == '\\' || last == ':' ? folder + name : folder + "/" + name;
}

std::vector<std::uint8_t> journalContent(std::span<const Pending> pending)
{
    std::string text(JournalHeader);
    for (const Pending& p : pending) {
        for (const std::string& name : {fileNamePart(p.target()), fileNamePart(p.replacement.temporary.path),
                                        p.backup.path.empty() ? std::string() : fileNamePart(p.backup.path)}) {
            text += name;
            text += '\0';
        }
        text += p.backup.aside ? "1" : "0";
        text += '\0';
    }
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// Nothing when the content is not a whole journal.
std::optional<std::vector<JournalEntry>> journalEntries(std::span<const std::uint8_t> content)
{
    const std::string_view text(reinterpret_cast<const char*>(content.data()), content.size());
    if (!text.starts_with(JournalHeader))
        return std::nullopt;
    std::vector<std::string> fields;
    for (std::size_t at = JournalHeader.size(); at < text.size();) {
        const std::size_t end = text.find('\0', at);
        if (end == std::string_view::npos)
            return std::nullopt;
        fields.emplace_back(text.substr(at, end - at));
        at = end + 1;
    }
    if (fields.empty() || fields.size() % 4 != 0)
        return std::nullopt;
    std::vector<JournalEntry> entries;
    for (std::size_t i = 0; i < fields.size(); i += 4) {
        // Only names beside the journal: a name with a folder in it is none
        // of ours.
        for (std::size_t k = 0; k < 3; ++k)
            if (fileNamePart(fields[i + k]) != fields[i + k] || fields[i + k] == "." || fields[i + k] == "..")
                return std::nullopt;
        if (fields[i].empty() || fields[i + 1].empty())
            return std::nullopt;
        entries.push_back({fields[i], fields[i + 1], fields[i + 2], fields[i + 3] == "1"});
    }
    return entries;
}

// Removes the journal when the group is done with, before the run ends.
struct JournalKept {
    Journal journal;
    ~JournalKept() { endJournal(journal); }
};

// Whether every target is in one folder, and which.
std::optional<std::string> sharedFolder(std::span<const Pending> pending)
{
    const std::string folder = folderOf(pending.front().target());
    for (const Pending& p : pending)
        if (folderOf(p.target()) != folder)
            return std::nullopt;
    return folder;
}

// So that the renames themselves survive a power cut, each folder once.
void syncFolders(std::span<const Pending> pending)
{
    std::vector<std::string> folders;
    for (const Pending& p : pending) {
        std::string folder = folderOf(p.target());
        if (std::find(folders.begin(), folders.end(), folder) != folders.end())
            continue;
        syncFolder(folder);
        folders.push_back(std::move(folder));
    }
}

} // namespace

void writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, Durability durability)
{
    const FileToWrite one[] = {{path, bytes}};
    writeFilesAtomically(one, durability);
}

void writeFilesAtomically(std::span<const FileToWrite> files, Durability durability)
{
    // Declared first so that it is released last, after the temporary files
    // and backups have been cleaned up.
    std::optional<HeldSignals> held;
    std::vector<Pending> pending(files.size());

    for (std::size_t i = 0; i < files.size(); ++i) {
        pending[i].path = files[i].path;
        pending[i].mayReplace = files[i].mayReplace;
        if (Failure failure = writeTemporary(files[i].path, files[i].bytes, durability, pending[i].replacement))
            throw pending[i].failure(std::move(*failure));
        if (!files[i].mayReplace && pending[i].replacement.existed) {
            pending[i].appeared = true;
            throw pending[i].failure(fileExistsReason());
        }
    }
    if (file_io_hooks::afterTemporariesWritten)
        file_io_hooks::afterTemporariesWritten();

    held.emplace();
    JournalKept kept;
    // A single file is replaced in one rename and needs nothing to go back to.
    if (pending.size() > 1) {
        for (Pending& p : pending) {
            if (!p.replacement.existed)
                continue;
            if (Failure failure = keepBackup(p.target(), p.backup))
                throw p.failure(std::move(*failure));
        }
        // A journal that cannot be made leaves the group as it was before
        // journals: whole unless the run is killed between two renames.
        if (const std::optional<std::string> folder = sharedFolder(pending))
            (void)createJournal(*folder, journalContent(pending), kept.journal);
    }
    for (std::size_t i = 0; i < pending.size(); ++i) {
        if (file_io_hooks::beforeReplacing)
            file_io_hooks::beforeReplacing(i);
        std::string trouble;
        if (Failure failure = replace(pending[i], trouble)) {
            // This run puts things back itself; a later one must not finish
            // the write from the journal should this one die doing so.
            endJournal(kept.journal);
            trouble += putBack(std::span(pending).first(i));
            throw pending[i].failure(*failure + trouble);
        }
    }
    // The backups go before the journal: a journal left without its
    // backups is harmless, backups left without a journal would stay.
    for (Pending& p : pending)
        if (!p.backup.path.empty() && removeFile(p.backup.path))
            p.backup.path.clear();
    endJournal(kept.journal);
    if (durability == Durability::Flushed)
        syncFolders(pending);
}

namespace {

enum class HiddenKind { None, Temporary, Backup, Journal };

// What the name says a hidden file of the writes is: ".rw-", the random
// letters of either system, and a suffix.
HiddenKind hiddenKind(std::string_view name)
{
    if (!name.starts_with(".rw-"))
        return HiddenKind::None;
    name.remove_prefix(4);
    std::size_t letters = 0;
    while (letters < name.size()
           && ((name[letters] >= 'a' && name[letters] <= 'z') || (name[letters] >= 'A' && name[letters] <= 'Z')
               || (name[letters] >= '0' && name[letters] <= '9')))
        ++letters;
    if (letters != RandomLetters && letters != RandomLettersWindows)
        return HiddenKind::None;
    const std::string_view suffix = name.substr(letters);
    return suffix.empty()                 ? HiddenKind::Temporary
         : suffix == BackupSuffix         ? HiddenKind::Backup
         : suffix == JournalSuffix        ? HiddenKind::Journal
                                          : HiddenKind::None;
}

// Whether a temporary or a backup the journal names, files its run made, is
// a folder there: renaming it would move everything in it.
bool namesAFolder(const std::string& folder, const std::vector<JournalEntry>& entries)
{
    namespace fs = std::filesystem;
    std::error_code error;
    for (const JournalEntry& e : entries)
        for (const std::string* name : {&e.temporary, &e.backup})
            if (!name->empty() && fs::is_directory(fs::symlink_status(nativePath(joined(folder, *name)), error)))
                return true;
    return false;
}

std::string namesOf(const std::vector<JournalEntry>& entries)
{
    std::string names;
    for (std::size_t i = 0; i < entries.size(); ++i)
        names += (i == 0 ? "" : i + 1 == entries.size() ? " and " : ", ") + entries[i].target;
    return names;
}

// Finishes or undoes the group the journal names (see above).
TidyNote recover(const std::string& folder, const std::vector<JournalEntry>& entries)
{
    const auto at = [&folder](const std::string& name) { return joined(folder, name); };
    bool anyReplaced = false, allReplaced = true;
    for (const JournalEntry& e : entries) {
        const bool replaced = !anythingAt(at(e.temporary));
        anyReplaced = anyReplaced || replaced;
        allReplaced = allReplaced && replaced;
    }
    std::string trouble;
    for (const JournalEntry& e : entries) {
        const std::string target = at(e.target);
        if (anyReplaced) {
            if (anythingAt(at(e.temporary)))
                if (Failure failure = moveOver(at(e.temporary), target))
                    trouble += "; " + e.target + ": " + *failure;
        } else {
            // A target moved onto its placeholder just before the run was cut
            // short is moved back.
            if (e.aside && !e.backup.empty() && !anythingAt(target))
                if (Failure failure = moveOver(at(e.backup), target))
                    trouble += "; " + e.target + ": " + *failure;
            removeFile(at(e.temporary));
        }
    }
    const std::string names = namesOf(entries);
    const std::string path = at(entries.front().target);
    if (!trouble.empty())
        return {path, "An earlier run was cut short writing " + names + ", and what it left could not all be "
                          + (anyReplaced ? "put in place" : "put back") + trouble};
    for (const JournalEntry& e : entries)
        if (!e.backup.empty())
            removeFile(at(e.backup));
    if (allReplaced)
        return {path, "An earlier run wrote " + names + " but was cut short before it cleared up; "
                          "the copies it kept of the old files were removed"};
    if (anyReplaced)
        return {path, "An earlier run was cut short while writing " + names + "; the write was completed, "
                          "so they are all new"};
    return {path, "An earlier run was cut short while writing " + names + "; the write was undone, "
                      "so they are as they were"};
}

} // namespace

std::vector<TidyNote> tidyFolder(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::vector<std::string> temporaries, journals;
    std::error_code error;
    for (fs::directory_iterator it(nativePath(folder), error); !error && it != fs::directory_iterator();
         it.increment(error)) {
        std::string name = utf8Path(it->path().filename());
        const HiddenKind kind = hiddenKind(name);
        if (kind == HiddenKind::Temporary)
            temporaries.push_back(std::move(name));
        else if (kind == HiddenKind::Journal)
            journals.push_back(std::move(name));
    }
    std::vector<TidyNote> notes;
    std::sort(journals.begin(), journals.end());
    for (const std::string& name : journals) {
        JournalKept taken;
        std::vector<std::uint8_t> content;
        if (!takeAbandonedJournal(joined(folder, name), taken.journal, content))
            continue;
        // One cut short while it was being written named nothing that was
        // replaced yet; its temporaries are cleared as any others are. One
        // whose run's own files are folders is none of ours.
        if (const auto entries = journalEntries(content); entries && !namesAFolder(folder, *entries)) {
            for (const JournalEntry& e : *entries)
                std::erase(temporaries, e.temporary);
            notes.push_back(recover(folder, *entries));
        }
    }
    std::size_t removed = 0;
    for (const std::string& name : temporaries) {
        const std::string path = joined(folder, name);
        if (isAbandonedTemporary(path) && removeFile(path))
            ++removed;
    }
    if (removed > 0)
        notes.push_back({folder, "Removed " + std::to_string(removed) + " temporary "
                                     + (removed == 1 ? "file" : "files") + " (.rw-...) that an earlier run left behind"});
    return notes;
}

} // namespace rw
