// ridewright-cli: the track design tools of the window program, for whole
// folders of designs at once.

#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/standard_output.h"
#include "platform/console.h"
#include "platform/file_io.h"
#include "platform/program_arguments.h"

int main(int argc, char** argv)
{
    // Ctrl-C during a save must not leave a hidden half-written file behind.
    rw::removeTemporaryFilesOnSignals();
    rw::prepareStandardStreams();
    // Into a pipe or a file, a record a line for thousands of designs is
    // written in large blocks; a person at a terminal still sees each line.
    rw::cli::takeOverStandardOutput();
    // On Windows the tool itself expands "*.TD4"; elsewhere the shell has.
    std::vector<std::string> arguments = rw::programArguments(argc, argv);
    std::vector<char*> words;
    for (std::string& argument : arguments)
        words.push_back(argument.data());
    words.push_back(nullptr);
    return rw::cli::closeOutput(rw::cli::runCommandLine(int(arguments.size()), words.data()));
}
