// ridewright-cli: the track design tools of the window program, for whole
// folders of designs at once.

#include "cli/command_line.h"
#include "platform/file_io.h"

int main(int argc, char** argv)
{
    // Ctrl-C during a save must not leave a hidden half-written file behind.
    rw::removeTemporaryFilesOnSignals();
    return rw::cli::runCommandLine(argc, argv);
}
