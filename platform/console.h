#pragma once

// The standard streams as a command-line program needs them.

#include <cstddef>
#include <cstdio>
#include <streambuf>
#include <string>

namespace rw {

// Whether stream is a terminal a person watches (not a pipe or a file).
bool isTerminal(std::FILE* stream);

// Whether the program has a console window of its own that nobody else
// reads, as when it is started from Explorer: Windows then made the window
// for it alone and closes it the moment the program ends, words and all.
// Never so elsewhere, nor when standard input is no console to wait on.
bool startedInItsOwnWindow();

// The same, from what the system tells: how many processes share the
// console (this one included; 0 without one) and whether standard input is
// that console. A Command Prompt shares its console with what it starts.
bool ownsItsWindow(unsigned consoleProcesses, bool inputIsConsole);

// Makes stdout and stderr carry the program's UTF-8 text byte for byte: on
// Windows the console is told the text is UTF-8 and understands the
// terminal's escape sequences, and "\n" is no longer written as "\r\n", so
// that output is the same on every system. Elsewhere nothing needs doing.
void prepareStandardStreams();

// Standard output held in blocks and written straight to the system. The C
// library's stream, once a write fails, drops what it held and keeps only a
// flag, so by the time anyone asks, the reason (a full disk, a closed pipe)
// is gone; this keeps the error of the first write that failed. From then on
// everything is refused, so the stream it serves goes bad at once and a
// program learns of the failure at its next write or flush.
class StandardOutputBuffer final : public std::streambuf {
public:
    // eachLine: written out as each line ends, for a person at a terminal;
    // otherwise a block at a time.
    explicit StandardOutputBuffer(bool eachLine);
    ~StandardOutputBuffer() override;
    StandardOutputBuffer(const StandardOutputBuffer&) = delete;
    StandardOutputBuffer& operator=(const StandardOutputBuffer&) = delete;

    // 0 while every write has gone through; else the system's error number
    // (errno) of the first that failed.
    int error() const { return error_; }

    // Writes out what is held and closes standard output: some file systems
    // (NFS) tell of a full disk only then. Returns error().
    int close();

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    bool drain();
    bool writeOut(const char* data, std::size_t size);

    std::string held_;
    bool eachLine_;
    bool closed_ = false;
    bool used_ = false;
    int error_ = 0;
};

// The system's words for an error number, as a file's failure gives them
// ("No space left on device").
std::string errorText(int error);

} // namespace rw
