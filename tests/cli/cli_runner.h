#pragma once

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

namespace rw::test {

struct CliResult {
    int status = -1; // -1 when the tool did not exit by itself
    std::string out;
    std::string err;
    bool timedOut = false;
    std::chrono::milliseconds elapsed{0};
};

// Runs the built ridewright-cli with the given arguments in the given folder
// and collects its exit status and both output streams. A run that outlives
// the timeout is killed, so a tool that blocks fails its test instead of
// hanging the suite.
CliResult runCli(const std::vector<std::string>& args, const std::string& workingDir = ".",
                 std::chrono::milliseconds timeout = std::chrono::seconds(60));

#ifdef _WIN32
// The tool started with arguments as they would be typed after its name in
// a Command Prompt (" info *.TD4"), split and expanded by the tool itself,
// and what it printed kept as it is. runCli reads the paths printed back
// with "/", as the other systems print them.
CliResult runCliAsTyped(const std::string& arguments, const std::string& workingDir = ".",
                        std::chrono::milliseconds timeout = std::chrono::seconds(60));
#endif

#ifndef _WIN32
// runCli with the tool's standard output sent to stdoutPath (a device such as
// /dev/full, say) instead of being collected; out is left empty.
CliResult runCliInto(const std::string& stdoutPath, const std::vector<std::string>& args,
                     const std::string& workingDir = ".");
#endif

// The lines of what the tool printed, without their line ends.
inline std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace rw::test
