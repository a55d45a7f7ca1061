#pragma once

#include <string>
#include <vector>

namespace rw::test {

struct CliResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the built ridewright-cli with the given arguments in the given folder
// and collects its exit status and both output streams.
CliResult runCli(const std::vector<std::string>& args, const std::string& workingDir = ".");

} // namespace rw::test
