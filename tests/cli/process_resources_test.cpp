// How many threads the tool works on, and the memory it keeps, seen from
// outside as the system sees the process: its tasks in /proc and its peak
// resident size, with the cores it may use set before it starts, as taskset
// sets them.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "design_fixtures.h"

namespace rw {
namespace {

namespace fs = std::filesystem;

// The CPUs this test may run on, lowest first.
std::vector<int> allowedCpus()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> cpus;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &set))
                cpus.push_back(cpu);
    return cpus;
}

// The tool started in dir on the given CPUs (all of the test's when empty),
// its standard output into a pipe that only the test empties.
class Started {
public:
    Started(const std::vector<std::string>& args, const fs::path& dir, const std::vector<int>& cpus)
    {
        if (cpus.size() > CPU_SETSIZE)
            throw std::runtime_error("too many CPUs to name");
        int pipeEnds[2];
        if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
            throw std::runtime_error("no pipe");
        std::vector<std::string> argv = {RIDEWRIGHT_CLI};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> raw;
        for (std::string& a : argv)
            raw.push_back(a.data());
        raw.push_back(nullptr);
        cpu_set_t set;
        CPU_ZERO(&set);
        for (const int cpu : cpus)
            CPU_SET(cpu, &set);
        pid_ = ::fork();
        if (pid_ == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(pipeEnds[1], 1);
            ::dup2(null, 2);
            if (::chdir(dir.c_str()) != 0 || (!cpus.empty() && sched_setaffinity(0, sizeof set, &set) != 0))
                ::_exit(127);
            ::execv(raw[0], raw.data());
            ::_exit(127);
        }
        ::close(pipeEnds[1]);
        out_ = pipeEnds[0];
    }
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;
    ~Started()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            finish();
        }
        ::close(out_);
    }

    // Whether output came within a minute. The pool's threads are all
    // started before the first file is delivered, and stay until the last
    // files are taken.
    bool outputCame() const
    {
        pollfd wait = {out_, POLLIN, 0};
        return ::poll(&wait, 1, 60000) == 1;
    }

    // The threads the process has now.
    std::size_t threads() const
    {
        std::size_t count = 0;
        for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid_) + "/task")) {
            (void)entry;
            ++count;
        }
        return count;
    }

    // Reads the output to its end and waits for the exit: the status, and
    // the peak resident size in kB.
    struct Ending {
        int status = -1;
        long peakKb = 0;
    };
    Ending finish()
    {
        char buffer[65536];
        while (::read(out_, buffer, sizeof buffer) > 0)
            ;
        Ending ending;
        int wstatus = 0;
        rusage usage{};
        while (::wait4(pid_, &wstatus, 0, &usage) < 0 && errno == EINTR)
            ;
        pid_ = -1;
        ending.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
        ending.peakKb = usage.ru_maxrss;
        return ending;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
};

class WorkerThreads : public ::testing::Test {
protected:
    test::TempDir dir;
    const std::vector<int> cpus = allowedCpus();

    // count copies of one design, 0.TD4 and on, in a folder of their own.
    fs::path designs(std::size_t count)
    {
        const fs::path folder = dir.file("designs" + std::to_string(count));
        fs::create_directory(folder);
        const test::Bytes design = test::readTestData("wooden-simple.TD4");
        for (std::size_t i = 0; i < count; ++i)
            test::writeFile((folder / std::to_string(i)).replace_extension(".TD4").string(), design);
        return folder;
    }
};

// info over a folder prints far more than a pipe holds, so with nobody
// reading, the tool waits on its output while its threads wait on it: the
// threads it has then are all it works with.
TEST_F(WorkerThreads, AsManyAsJobsAskForElseTheCoresTheProcessMayUse)
{
    const fs::path folder = designs(2000);
    struct Case {
        std::vector<std::string> jobs;
        std::size_t cores; // allowed to the tool, 0 for all the test has
        std::size_t threads;
    };
    std::vector<Case> cases = {
        {{"-j", "1"}, 0, 1},
        {{"-j", "2"}, 0, 2},
        {{"--jobs", "3"}, 0, 3},
        // Asked for, more than the cores: they take turns.
        {{"-j", "3"}, 1, 3},
        {{}, 1, 1},
    };
    if (cpus.size() >= 2)
        cases.push_back({{}, 2, 2});
    for (const Case& c : cases) {
        SCOPED_TRACE((c.jobs.empty() ? "default" : c.jobs[0] + " " + c.jobs[1]) + " on "
                     + (c.cores ? std::to_string(c.cores) : "all") + " cores");
        std::vector<std::string> args = {"info"};
        args.insert(args.end(), c.jobs.begin(), c.jobs.end());
        args.push_back(folder.string());
        Started tool(args, dir.path(), std::vector<int>(cpus.begin(), cpus.begin() + c.cores));
        ASSERT_TRUE(tool.outputCame());
        EXPECT_EQ(tool.threads(), c.threads);
        EXPECT_EQ(tool.finish().status, 0);
    }
}

// A 4096 x 4096 render needs a great deal of memory while it is drawn, and
// each worker draws one: the peak is that of one picture per worker, never
// more for more designs, nor for a machine's cores the process may not use.
// Measured against a render of one design in the same run, so that the
// bound follows what one picture costs.
TEST_F(WorkerThreads, LargeRendersPeakAtOnePictureAWorker)
{
    const auto peakKb = [&](const fs::path& folder, std::vector<std::string> jobs, std::size_t cores) {
        fs::remove_all(dir.file("out"));
        std::vector<std::string> args = {"render", "--size", "4096x4096", "-d", dir.file("out"), folder.string()};
        args.insert(args.end(), jobs.begin(), jobs.end());
        Started tool(args, dir.path(), std::vector<int>(cpus.begin(), cpus.begin() + cores));
        const Started::Ending ending = tool.finish();
        EXPECT_EQ(ending.status, 0);
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.file("out")), fs::directory_iterator()),
                  std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
        return ending.peakKb;
    };
    const long one = peakKb(designs(1), {}, 0);
    // What results waiting for their turn may hold, and what a thread's
    // stack and heap cost on top of a picture.
    constexpr long SlackKb = 64 * 1024 + 16 * 1024;
    {
        SCOPED_TRACE("20 designs on one core");
        EXPECT_LE(peakKb(designs(20), {}, 1), one + SlackKb) << "one design: " << one << " kB";
    }
    {
        SCOPED_TRACE("-j 4 over 40 designs");
        EXPECT_LE(peakKb(designs(40), {"-j", "4"}, 0), 4 * one + SlackKb) << "one design: " << one << " kB";
    }
}

// A notice that names the design's size is another notice for each size.
// What the run keeps to fold repeated notices into one line grows with the
// notices seen, and is measured against the same run with -q, which keeps
// none: under 100 bytes a notice, where the notice's words and the path
// kept as strings took over 250.
TEST_F(WorkerThreads, NoticesAllDifferentCostLittleToKeep)
{
    // Below the first size (19,155 more bytes) whose checksum happens to
    // read as a later game's.
    constexpr std::size_t Count = 19000;
    const fs::path folder = dir.file("sizes");
    fs::create_directory(folder);
    for (std::size_t i = 0; i < Count; ++i) {
        test::Bytes design = test::smallDesign({{0, 52}, {1, 2}, {6, 6}, {40, 10}}, {16, 0});
        design.resize(design.size() + i, 0);
        test::writeFile((folder / std::to_string(i)).replace_extension(".TD4").string(), test::encodeDesign(design));
    }
    const auto peakKb = [&](std::vector<std::string> quiet) {
        std::vector<std::string> args = {"info", "-j", "1", folder.string()};
        args.insert(args.end(), quiet.begin(), quiet.end());
        Started tool(args, dir.path(), {});
        const Started::Ending ending = tool.finish();
        EXPECT_EQ(ending.status, 0);
        return ending.peakKb;
    };
    const long quiet = peakKb({"-q"});
    EXPECT_LE(peakKb({}) - quiet, long(Count * 100 / 1024)) << "with -q: " << quiet << " kB";
}

// A collection's records need not all be held for the aligned table's
// columns: its peak memory, like --json's, stays under 16 MiB over a
// collection whose rows alone would take more, with the paths the run
// holds and the program itself. Long names make a row cost what a
// collection of hundreds of thousands of designs would. On two threads:
// each thread's own heap and stack come on top, and on a machine of many
// cores those alone would decide the figure.
TEST_F(WorkerThreads, ReadingALargeCollectionStaysUnder16MiB)
{
    constexpr std::size_t Count = 30000;
    const fs::path folder = dir.file("collection");
    fs::create_directory(folder);
    const test::Bytes design = test::readTestData("wooden-simple.TD4");
    const std::string longName(90, 'n');
    for (std::size_t i = 0; i < Count; ++i)
        test::writeFile((folder / (longName + std::to_string(i) + ".TD4")).string(), design);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"scan", "-j", "2", folder.string()},
          std::vector<std::string>{"info", "--json", "-j", "2", folder.string()}}) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        Started tool(args, dir.path(), {});
        const Started::Ending ending = tool.finish();
        EXPECT_EQ(ending.status, 0);
        EXPECT_GT(ending.peakKb, 0);
        EXPECT_LT(ending.peakKb, 16 * 1024);
    }
}

} // namespace
} // namespace rw
