#include "cli/cli_support.h"

#include <iostream>

#include <sys/stat.h>

#include "session/design_session.h"

namespace rw::cli {

void reportError(const std::string& path, const std::string& reason)
{
    std::cerr << "ridewright-cli: " << path << ": " << reason << '\n';
}

bool reportOpening(const std::string& path, const OpenResult& result)
{
    if (!result.opened) {
        reportError(path, result.refusal);
        return false;
    }
    for (const std::string& notice : result.notices)
        reportError(path, notice);
    return true;
}

void checkCanWrite(const std::string& path, bool force)
{
    // lstat, not stat: a link pointing nowhere is still something the user
    // put there.
    struct stat st {};
    if (!force && ::lstat(path.c_str(), &st) == 0)
        throw CliError(path, "File exists (use --force to replace it)");
}

void writeOutputs(std::span<const FileToWrite> files, bool force)
{
    for (const FileToWrite& file : files)
        checkCanWrite(file.path, force);
    writeFilesAtomically(files);
}

void writeOutput(const std::string& path, std::span<const std::uint8_t> bytes, bool force)
{
    checkCanWrite(path, force);
    writeFileAtomically(path, bytes);
}

} // namespace rw::cli
