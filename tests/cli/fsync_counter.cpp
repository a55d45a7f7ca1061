// Preloaded into ridewright-cli: appends a line naming the call to the file
// RIDEWRIGHT_FSYNC_LOG names each time the tool flushes a file to disk, then
// lets the call through.

#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

void note(const char* call)
{
    const char* log = std::getenv("RIDEWRIGHT_FSYNC_LOG");
    if (!log)
        return;
    const int fd = ::open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    [[maybe_unused]] const ssize_t written = ::write(fd, call, std::strlen(call));
    ::close(fd);
}

template <typename Call>
Call next(const char* name)
{
    return reinterpret_cast<Call>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" int fsync(int fd)
{
    static const auto real = next<int (*)(int)>("fsync");
    note("fsync\n");
    return real(fd);
}

extern "C" int fdatasync(int fd)
{
    static const auto real = next<int (*)(int)>("fdatasync");
    note("fdatasync\n");
    return real(fd);
}
