#include "cli/standard_output.h"

#include <cerrno>
#include <iostream>

#include "cli/cli_support.h"
#include "platform/console.h"

namespace rw::cli {

namespace {

// Never destroyed: the standard library flushes std::cout at exit, after
// every object of this file would be gone.
StandardOutputBuffer* ours = nullptr;
// Finishing and closing may both meet the one failure: it is told once.
bool told = false;

// The error of the first write that failed, 0 if none has.
int outputError()
{
    if (ours != nullptr && std::cout.rdbuf() == ours)
        return ours->error();
    // Someone else's buffer: its failure shows only as the stream's state.
    return std::cout.bad() ? EIO : 0;
}

int failed(int error)
{
    if (!told && error != EPIPE)
        reportError("standard output", errorText(error));
    told = true;
    return Failure;
}

} // namespace

void takeOverStandardOutput()
{
    if (ours == nullptr)
        ours = new StandardOutputBuffer(isTerminal(stdout));
    std::cout.rdbuf(ours);
}

void stopIfOutputFailed()
{
    if (outputError() != 0)
        throw OutputFailed();
}

int finishOutput(int status)
{
    std::cout.flush();
    const int error = outputError();
    return error != 0 ? failed(error) : status;
}

int closeOutput(int status)
{
    status = finishOutput(status);
    if (ours == nullptr || std::cout.rdbuf() != ours)
        return status;
    const int error = ours->close();
    return error != 0 ? failed(error) : status;
}

} // namespace rw::cli
