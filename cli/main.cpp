// ridewright-cli: the track design tools of the window program, for whole
// folders of designs at once.

#include "cli/command_line.h"
#include "cli/standard_output.h"
#include "platform/console.h"
#include "platform/file_io.h"

int main(int argc, char** argv)
{
    // Ctrl-C during a save must not leave a hidden half-written file behind.
    rw::removeTemporaryFilesOnSignals();
    rw::prepareStandardStreams();
    // Into a pipe or a file, a record a line for thousands of designs is
    // written in large blocks; a person at a terminal still sees each line.
    rw::cli::takeOverStandardOutput();
    return rw::cli::closeOutput(rw::cli::runCommandLine(argc, argv));
}
