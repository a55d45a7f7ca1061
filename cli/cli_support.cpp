#include "cli/cli_support.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/memory_stream.h"

namespace rw::cli {

namespace fs = std::filesystem;

void reportError(const std::string& path, const std::string& reason)
{
    std::cerr << "ridewright-cli: " << path << ": " << reason << '\n';
}

std::vector<std::uint8_t> readWholeFile(const std::string& path)
{
    MemoryStream stream;
    try {
        stream.loadFromFile(path);
    } catch (const FileError& e) {
        throw CliError(path, e.reason());
    }
    return std::move(stream.buffer());
}

void checkCanWrite(const std::string& path, bool force)
{
    std::error_code ec;
    if (!force && fs::exists(path, ec))
        throw CliError(path, "File exists (use --force to replace it)");
}

namespace {

std::string systemReason(int error) { return std::strerror(error); }

// The mode a new file would get from the user's umask, or the mode of the
// file being replaced.
mode_t targetMode(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        return st.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

void writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, bool force)
{
    checkCanWrite(path, force);

    const fs::path target(path);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string hidden = ".";
    hidden += target.filename().string();
    hidden += ".XXXXXX";
    std::string temp = (folder / hidden).string();

    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        throw CliError(path, systemReason(errno));

    auto fail = [&](int error) {
        ::close(fd);
        ::unlink(temp.c_str());
        throw CliError(path, systemReason(error));
    };

    const std::uint8_t* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        p += n;
        left -= std::size_t(n);
    }
    if (::fchmod(fd, targetMode(path)) != 0 || ::fsync(fd) != 0)
        fail(errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        throw CliError(path, systemReason(error));
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        throw CliError(path, systemReason(error));
    }
}

} // namespace rw::cli
