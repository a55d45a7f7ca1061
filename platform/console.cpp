#include "platform/console.h"

#ifdef _WIN32
#include <initializer_list>

#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace rw {

#ifdef _WIN32

bool isTerminal(std::FILE* stream) { return ::_isatty(::_fileno(stream)) != 0; }

void prepareStandardStreams()
{
    SetConsoleOutputCP(CP_UTF8);
    for (const DWORD which : {STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
        const HANDLE console = GetStdHandle(which);
        DWORD mode = 0;
        if (console != INVALID_HANDLE_VALUE && GetConsoleMode(console, &mode))
            SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    }
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
}

#else

bool isTerminal(std::FILE* stream) { return ::isatty(::fileno(stream)) != 0; }

void prepareStandardStreams() {}

#endif

} // namespace rw
