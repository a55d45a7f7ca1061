#pragma once

// The system calls file_io.cpp reads and writes files with, reached through
// one table so that a test can stand between the writer and the system: fail
// a step, or let a write take only part of what it was given. The programs
// never change it; it holds the system's own calls.

#include <sys/types.h>

namespace rw::posix_calls {

struct Calls {
    int (*open)(const char* path, int flags, mode_t mode);
    ssize_t (*read)(int fd, void* buffer, size_t size);
    ssize_t (*write)(int fd, const void* bytes, size_t size);
    int (*fchmod)(int fd, mode_t mode);
    int (*fsync)(int fd);
    int (*close)(int fd);
    int (*rename)(const char* from, const char* to);
    int (*link)(const char* from, const char* to);
    int (*unlink)(const char* path);
};

// The system's calls, for a test to hand on to.
extern const Calls systemCalls;
// What file_io.cpp calls; systemCalls unless a test put in its own.
extern Calls calls;

} // namespace rw::posix_calls
