// Opening one design many times in a session, timed: the figure the browser
// page's benchmark sets beside the same loop in WebAssembly. The file is
// read once; what is timed is the session's work (decoding, checks, rules,
// lists), not the file system's, which differs too much between a disk and
// node's or the browser's emulation to compare. Not a test.
//   open_timing DESIGN [COUNT]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/file_io.h"
#include "session/design_session.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: open_timing DESIGN [COUNT]\n");
        return 2;
    }
    const std::string path = argv[1];
    const int count = argc > 2 ? std::atoi(argv[2]) : 20000;
    const std::vector<std::uint8_t> file = rw::readFileCapped(path, rw::MaxInputFileSize);
    rw::DesignSession session;
    if (!session.open(path, file).opened)
        return 1;
    const auto start = std::chrono::steady_clock::now();
    // Every open is checked: one that stopped at a refusal would time less work.
    for (int i = 0; i < count; ++i)
        if (!session.open(path, file).opened)
            return 1;
    const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    std::printf("%.2f\n", spent.count() / count);
    return 0;
}
