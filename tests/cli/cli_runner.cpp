/*
 * Runs the command-line tool as a child process and gathers what it did into a CliResult. Both
 * public functions go through run, which forks, polls until the child ends or its time is up, and
 * then reads back what was captured. The streams go to temporary files rather than pipes, so a
 * tool that prints a lot cannot stall on a full pipe while the parent only waits.
 */
#include "cli_runner.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <thread>
#include <iterator>
#include <stdexcept>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace rw::test {

namespace {

std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

CliResult run(const std::vector<std::string>& args, const std::string& workingDir, std::chrono::milliseconds timeout,
              const std::string& stdoutPath)
{
    char outName[] = "/tmp/ridewright-cli-out.XXXXXX";
    char errName[] = "/tmp/ridewright-cli-err.XXXXXX";
    // mkstemp writes the real name over the X's, so outName can be read and unlinked later. A
    // given stdoutPath is opened without O_CREAT, so it must already exist.
    const int outFd = stdoutPath.empty() ? ::mkstemp(outName) : ::open(stdoutPath.c_str(), O_WRONLY | O_CLOEXEC);
    const int errFd = ::mkstemp(errName);
    if (outFd < 0 || errFd < 0)
        throw std::runtime_error("cannot create capture files");

    std::vector<std::string> argv = {RIDEWRIGHT_CLI};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    // raw points into argv's strings, so argv must not change from here on.
    for (auto& a : argv)
        raw.push_back(a.data());
    raw.push_back(nullptr);

    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    // posix_spawn has no portable chdir action in this glibc; a shell-free
    // fork keeps the arguments exactly as given.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(outFd, 1);
        ::dup2(errFd, 2);
        if (::chdir(workingDir.c_str()) != 0)
            ::_exit(127);
        ::execv(raw[0], raw.data());
        ::_exit(127);
    }
    CliResult result;
    int wstatus = 0;
    // With WNOHANG waitpid returns 0 while the child still runs and its pid once it has ended;
    // EINTR only means another round.
    for (pid_t done = 0; (done = ::waitpid(pid, &wstatus, WNOHANG)) != pid;) {
        if (done < 0 && errno != EINTR)
            throw std::runtime_error("lost the tool's process");
        if (Clock::now() - start > timeout) {
            result.timedOut = true;
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &wstatus, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    result.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    ::close(outFd);
    ::close(errFd);

    // A tool that exits with 2 gives 2; one ended by a signal, the timeout's SIGKILL included,
    // gives -1. 127 is also what the child returns when chdir or execv fails.
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    if (stdoutPath.empty()) {
        result.out = slurp(outName);
        ::unlink(outName);
    }
    result.err = slurp(errName);
    ::unlink(errName);
    return result;
}

} // namespace

CliResult runCli(const std::vector<std::string>& args, const std::string& workingDir, std::chrono::milliseconds timeout)
{
    return run(args, workingDir, timeout, {});
}

CliResult runCliInto(const std::string& stdoutPath, const std::vector<std::string>& args, const std::string& workingDir)
{
    return run(args, workingDir, std::chrono::seconds(60), stdoutPath);
}

} // namespace rw::test
