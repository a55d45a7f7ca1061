#include "cli/outputs.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/output_folders.h"
#include "cli/run_state.h"
#include "platform/file_system.h"
#include "platform/native_path.h"
#include "platform/path_names.h"

namespace rw::cli {

namespace {

std::string folderKey(const std::filesystem::path& folder) { return utf8Path(folder.lexically_normal()); }

} // namespace

OutputTargets::OutputTargets(const OutputChoice& choice, const PathList& inputs, bool outputOptional)
    : choice_(choice)
{
    const std::size_t inputCount = inputs.size();
    if (!choice.output.empty() && inputCount != 1)
        throw CliError(choice.output, "-o takes a single input; use -d DIR for several");
    if (choice.output.empty() && choice.folder.empty() && !outputOptional)
        throw CliError(inputCount == 1 ? "-o" : "-d", inputCount == 1 ? "give -o OUT or -d DIR"
                                                                       : "give -d DIR to write several files");
    if (choice.folder.empty())
        return;
    // Made up front rather than by the first file written, so that a folder
    // that cannot be made is one error and not one for every input.
    std::error_code error;
    std::filesystem::create_directories(nativePath(choice.folder), error);
    if (!std::filesystem::is_directory(nativePath(choice.folder)))
        throw CliError(choice.folder, error ? error.message() : "Not a folder");
    kept_ = keptFolders(inputs);
    for (const auto& [input, folders] : kept_)
        detail::run().foldersToMake.insert(folderKey(nativePath(pathInFolder(choice.folder, folders))));
}

std::string OutputTargets::path(const std::string& input, const std::string& name) const
{
    if (!choice_.output.empty())
        return choice_.output;
    const auto kept = kept_.find(input);
    return pathInFolder(kept == kept_.end() ? choice_.folder : pathInFolder(choice_.folder, kept->second), name);
}

const char* const KeptFoldersHelp =
    " (made if missing).\n"
    "Where inputs in different folders share a name (letter case and extension aside),\n"
    "each goes into DIR/SUB instead, SUB being its folders: below the folder named, for a\n"
    "file found in one; as written before its name, for a file named itself (without a\n"
    "leading / or drive, . or ..)";

void addOutputOptions(CLI::App& command, OutputChoice& choice, const std::string& output, const std::string& folder,
                      const std::string& force)
{
    CLI::Option* out = command.add_option("-o,--output", choice.output, output);
    CLI::Option* dir = command.add_option("-d,--directory", choice.folder, folder + KeptFoldersHelp);
    out->excludes(dir);
    command.add_flag("-f,--force", choice.force, force);
}

namespace {

const char* const ExistsRefusal = "File exists (use --force to replace it)";

detail::HashSet& writtenThisRun() { return detail::run().written; }

std::uint64_t writtenKey(const std::string& path)
{
    const std::string normal = utf8Path(nativePath(path).lexically_normal());
    return bytesHash(std::span(reinterpret_cast<const std::uint8_t*>(normal.data()), normal.size()));
}

} // namespace

void checkCanWrite(const std::string& path, bool force)
{
    if (writtenThisRun().contains(writtenKey(path)))
        throw CliError(path, "Already written from another input of the same name; not replaced");
    // A link pointing nowhere is still something the user put there.
    if (!force && anythingAt(path))
        throw CliError(path, ExistsRefusal);
}

void writeOutputs(std::span<const FileToWrite> files, bool force, Durability durability)
{
    for (const FileToWrite& file : files)
        checkCanWrite(file.path, force);
    // A folder below -d's that none of this run's files has needed yet. One
    // that cannot be made is said by the write, naming the file.
    auto& toMake = detail::run().foldersToMake;
    for (const FileToWrite& file : files) {
        if (toMake.empty())
            break;
        const std::filesystem::path folder = nativePath(file.path).parent_path();
        if (toMake.erase(folderKey(folder)) != 0) {
            std::error_code ignored;
            std::filesystem::create_directories(folder, ignored);
        }
    }
    // A run killed in this folder (SIGKILL, a crash, a power cut) may have
    // left hidden files, or a design without its new preview: cleared, and
    // said, before this run adds its own.
    for (const FileToWrite& file : files) {
        std::string folder = utf8Path(nativePath(file.path).parent_path());
        if (folder.empty())
            folder = ".";
        if (!detail::run().foldersTidied.insert(folderKey(nativePath(folder))).second)
            continue;
        for (const TidyNote& note : tidyFolder(folder))
            reportError(note.path, note.text);
    }
    // Without --force each file is put in place by a rename that refuses to
    // replace, so that one appearing since the check above is kept too.
    std::vector<FileToWrite> toWrite(files.begin(), files.end());
    for (FileToWrite& file : toWrite)
        file.mayReplace = force;
    try {
        writeFilesAtomically(toWrite, durability);
    } catch (const FileError& e) {
        if (e.kind() == FileError::Kind::Exists)
            throw CliError(e.path(), ExistsRefusal);
        throw;
    }
    for (const FileToWrite& file : files)
        writtenThisRun().insert(writtenKey(file.path));
}

void writeOutput(const std::string& path, std::span<const std::uint8_t> bytes, bool force, Durability durability)
{
    const FileToWrite one[] = {{path, bytes}};
    writeOutputs(one, force, durability);
}

} // namespace rw::cli
