/*
 * Prepares the standard streams for each system and provides a stream buffer that writes to
 * descriptor 1 itself. Text enters through xsputn or overflow, gathers in held_ and leaves through
 * drain and writeOut, which repeats writeSome until nothing is left. The first failure stays in
 * error_, which is never reset, so later writes are refused early. Writing must be over before
 * close, as writeOut then fails with EBADF.
 */
#include "platform/console.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <initializer_list>

#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace rw {

namespace {

constexpr int StandardOutput = 1;
// Large enough that a record a line for thousands of designs costs few
// system calls.
constexpr std::size_t Block = 64 * 1024;

#ifdef _WIN32
// _write takes an unsigned count and a console may refuse huge ones.
long writeSome(const char* data, std::size_t size)
{
    return ::_write(StandardOutput, data, unsigned(std::min<std::size_t>(size, 1u << 20)));
}
int closeOutput() { return ::_close(StandardOutput); }
#else
long writeSome(const char* data, std::size_t size) { return long(::write(StandardOutput, data, size)); }
int closeOutput() { return ::close(StandardOutput); }
#endif

} // namespace

bool ownsItsWindow(unsigned consoleProcesses, bool inputIsConsole) { return consoleProcesses == 1 && inputIsConsole; }

#ifdef _WIN32

bool isTerminal(std::FILE* stream) { return ::_isatty(::_fileno(stream)) != 0; }

bool startedInItsOwnWindow()
{
    // Room for two is enough, since only a count of exactly one matters; with more processes the
    // call returns the number needed.
    DWORD processes[2];
    const DWORD count = GetConsoleProcessList(processes, 2);
    DWORD mode = 0;
    return ownsItsWindow(unsigned(count), GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0);
}

void prepareStandardStreams()
{
    SetConsoleOutputCP(CP_UTF8);
    for (const DWORD which : {STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
        const HANDLE console = GetStdHandle(which);
        DWORD mode = 0;
        // A stream sent to a file or pipe has no console mode and is passed over. The OR keeps the
        // modes already set.
        if (console != INVALID_HANDLE_VALUE && GetConsoleMode(console, &mode))
            SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    }
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
}

#else

bool isTerminal(std::FILE* stream) { return ::isatty(::fileno(stream)) != 0; }

bool startedInItsOwnWindow() { return false; }

void prepareStandardStreams() {}

#endif

StandardOutputBuffer::StandardOutputBuffer(bool eachLine) : eachLine_(eachLine) { held_.reserve(Block); }

StandardOutputBuffer::~StandardOutputBuffer()
{
    // The result is lost here, so a caller who needs the error calls close first.
    if (!closed_)
        drain();
}

bool StandardOutputBuffer::writeOut(const char* data, std::size_t size)
{
    if (error_ != 0)
        return false;
    if (closed_) {
        error_ = EBADF;
        return false;
    }
    used_ = true;
    while (size > 0) {
        const long n = writeSome(data, size);
        if (n < 0 && errno == EINTR)
            continue;
        // A write of nothing counts as EIO, or the loop could spin forever.
        if (n <= 0) {
            error_ = n < 0 ? errno : EIO;
            return false;
        }
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

bool StandardOutputBuffer::drain()
{
    const bool written = writeOut(held_.data(), held_.size());
    held_.clear();
    return written;
}

StandardOutputBuffer::int_type StandardOutputBuffer::overflow(int_type c)
{
    // An eof argument carries no character and only asks for a flush.
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return sync() == 0 ? traits_type::not_eof(c) : traits_type::eof();
    const char one = traits_type::to_char_type(c);
    return xsputn(&one, 1) == 1 ? c : traits_type::eof();
}

std::streamsize StandardOutputBuffer::xsputn(const char* text, std::streamsize count)
{
    if (error_ != 0 || count <= 0)
        return 0;
    const std::size_t size = std::size_t(count);
    // With 65,000 bytes held, 1,000 more would pass 65,536, so the held text goes first, which
    // keeps the order. A text of a whole Block or more then skips the copy.
    if (held_.size() + size > Block) {
        if (!drain())
            return 0;
        if (size >= Block)
            return writeOut(text, size) ? count : 0;
    }
    held_.append(text, size);
    // Searching the new text is enough: an earlier newline has already caused a drain.
    if (eachLine_ && std::memchr(text, '\n', size) != nullptr && !drain())
        return 0;
    return count;
}

int StandardOutputBuffer::sync() { return drain() ? 0 : -1; }

int StandardOutputBuffer::close()
{
    // A second call must not close the descriptor number again, as another file may have it by
    // then.
    if (closed_)
        return error_;
    drain();
    closed_ = true;
    // After EINTR the descriptor is closed all the same. A program started
    // with no standard output at all that had nothing to say has not failed.
    if (closeOutput() != 0 && errno != EINTR && !(errno == EBADF && !used_) && error_ == 0)
        error_ = errno;
    return error_;
}

std::string errorText(int error) { return std::strerror(error); }

} // namespace rw
