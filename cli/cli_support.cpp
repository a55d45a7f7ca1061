#include "cli/cli_support.h"

#include <algorithm>
#include <iostream>
#include <new>

#include <sys/stat.h>

#include "session/design_session.h"

namespace rw::cli {

int forEachFile(const std::vector<std::string>& paths, const std::function<int(const std::string&)>& body)
{
    int status = Success;
    for (const std::string& path : paths) {
        int result = Failure;
        try {
            result = body(path);
        } catch (const FileError& e) {
            reportError(e.path(), e.reason());
        } catch (const CliError& e) {
            reportError(e.path(), e.what());
        } catch (const std::bad_alloc&) {
            reportError(path, "Out of memory");
        } catch (const std::exception& e) {
            reportError(path, e.what());
        }
        status = std::max(status, result);
    }
    return status;
}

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
