#include "cli/ordered_work.h"

#include <algorithm>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "cli/run_state.h"
#include "platform/usable_cores.h"

namespace rw::cli {

std::size_t workerCount()
{
    const std::size_t asked = detail::run().jobs;
    return asked > 0 ? asked : usableCores();
}

namespace {

// A file takes a few microseconds, about what waking a thread costs, so the
// threads take files in runs and wake one another only when someone waits.
constexpr std::size_t Run = 16;
constexpr std::size_t NoOne = std::numeric_limits<std::size_t>::max();

using Work = std::function<std::size_t(std::size_t, std::size_t)>;

class OrderedPool {
public:
    OrderedPool(std::size_t count, std::size_t slotCount, std::size_t workers, std::size_t byteBudget,
                const Work& work)
        : count_(count), slotCount_(slotCount), byteBudget_(byteBudget),
          // A run as long as all free slots would leave the other threads
          // nothing to take: the delivering thread, which holds the lock
          // when a slot frees, would do every file itself. Each thread's
          // share of the slots at most.
          run_(std::clamp<std::size_t>(slotCount / workers, 1, Run)), work_(work), done_(slotCount, false),
          bytes_(slotCount, 0)
    {
        // The delivering thread works too, so one thread fewer than workers.
        const std::size_t threads = std::min(workers - 1, (count + run_ - 1) / run_);
        threads_.reserve(threads);
        try {
            for (std::size_t i = 0; i < threads; ++i)
                threads_.emplace_back([this] { takeWork(); });
        } catch (const std::system_error&) {
            // The system would start no more (a -j far beyond the cores):
            // those started do the work.
        }
    }

    ~OrderedPool()
    {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        spaceFree_.notify_all();
        for (std::thread& thread : threads_)
            thread.join();
    }

    // Returns once index's work is done, doing other files' work meanwhile
    // rather than sleeping: the delivering thread is one of the workers.
    void waitFor(std::size_t index)
    {
        std::unique_lock lock(mutex_);
        while (!done_[index % slotCount_]) {
            if (next_ < count_ && hasSpace()) {
                workRun(lock);
                continue;
            }
            waitingFor_ = index;
            workDone_.wait(lock, [&] { return done_[index % slotCount_]; });
            waitingFor_ = NoOne;
        }
    }

    // index has been delivered: its slot can take another file.
    void release(std::size_t index)
    {
        bool wake = false;
        {
            const std::lock_guard lock(mutex_);
            const std::size_t slot = index % slotCount_;
            done_[slot] = false;
            heldBytes_ -= std::exchange(bytes_[slot], 0);
            delivered_ = index + 1;
            // A waiting thread is woken for a whole run of free slots, or for
            // the last few files, once the results held leave it room.
            wake = idleThreads_ > 0 && withinBudget()
                && (delivered_ + slotCount_ >= next_ + run_ || delivered_ + slotCount_ >= count_);
        }
        if (wake)
            spaceFree_.notify_one();
    }

private:
    // With nothing held there is room for one more whatever the budget, so
    // that a result larger than it still gets done.
    bool withinBudget() const { return heldBytes_ < byteBudget_ || heldBytes_ == 0; }
    bool hasSpace() const { return next_ < delivered_ + slotCount_ && withinBudget(); }

    void takeWork()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            if (!stopping_ && next_ < count_ && !hasSpace()) {
                ++idleThreads_;
                spaceFree_.wait(lock, [&] { return stopping_ || next_ >= count_ || hasSpace(); });
                --idleThreads_;
            }
            if (stopping_ || next_ >= count_)
                return;
            workRun(lock);
        }
    }

    // Takes the next run of files and works on them with the lock released.
    void workRun(std::unique_lock<std::mutex>& lock)
    {
        const std::size_t begin = next_;
        const std::size_t end = std::min({begin + run_, delivered_ + slotCount_, count_});
        next_ = end;
        lock.unlock();
        std::size_t held = 0;
        for (std::size_t index = begin; index < end; ++index) {
            const std::size_t bytes = work_(index, index % slotCount_);
            bytes_[index % slotCount_] = bytes;
            held += bytes;
        }
        lock.lock();
        heldBytes_ += held;
        for (std::size_t index = begin; index < end; ++index)
            done_[index % slotCount_] = true;
        if (waitingFor_ >= begin && waitingFor_ < end)
            workDone_.notify_one();
    }

    const std::size_t count_;
    const std::size_t slotCount_;
    const std::size_t byteBudget_;
    const std::size_t run_;
    const Work& work_;
    std::mutex mutex_;
    std::condition_variable spaceFree_;
    std::condition_variable workDone_;
    std::vector<bool> done_;
    // What each slot's result holds, written by the thread that worked on
    // it before its done_ is set and read after, both under the lock.
    std::vector<std::size_t> bytes_;
    std::size_t heldBytes_ = 0;
    std::size_t next_ = 0;
    std::size_t delivered_ = 0;
    std::size_t waitingFor_ = NoOne;
    std::size_t idleThreads_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace

void runInOrder(std::size_t count, std::size_t slotCount, const Work& work,
                const std::function<void(std::size_t, std::size_t)>& deliver, std::size_t byteBudget)
{
    slotCount = std::max<std::size_t>(slotCount, 1);
    const std::size_t workers = workerCount();
    if (count < 2 || workers < 2) {
        for (std::size_t index = 0; index < count; ++index) {
            work(index, 0);
            deliver(index, 0);
        }
        return;
    }
    OrderedPool pool(count, slotCount, workers, byteBudget, work);
    for (std::size_t index = 0; index < count; ++index) {
        pool.waitFor(index);
        deliver(index, index % slotCount);
        pool.release(index);
    }
}

} // namespace rw::cli
