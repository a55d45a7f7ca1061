// Opening one design many times in a session, timed: the figure the browser
// page's benchmark sets beside the same loop in WebAssembly. Not a test.
//   open_timing DESIGN [COUNT]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "session/design_session.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: open_timing DESIGN [COUNT]\n");
        return 2;
    }
    const std::string path = argv[1];
    const int count = argc > 2 ? std::atoi(argv[2]) : 20000;
    rw::DesignSession session;
    if (!session.openFile(path).opened)
        return 1;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i)
        session.openFile(path);
    const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    std::printf("%.2f\n", spent.count() / count);
    return 0;
}
