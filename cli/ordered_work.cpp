#include "cli/ordered_work.h"

#include <algorithm>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

namespace rw::cli {

std::size_t workerCount()
{
    return std::max(1u, std::thread::hardware_concurrency());
}

namespace {

// A file takes a few microseconds, about what waking a thread costs, so the
// threads take files in runs and wake one another only when someone waits.
constexpr std::size_t Run = 16;
constexpr std::size_t NoOne = std::numeric_limits<std::size_t>::max();

class OrderedPool {
public:
    OrderedPool(std::size_t count, std::size_t slotCount, const std::function<void(std::size_t, std::size_t)>& work)
        : count_(count), slotCount_(slotCount),
          // A run as long as all free slots would leave the other threads
          // nothing to take: the delivering thread, which holds the lock
          // when a slot frees, would do every file itself. Each thread's
          // share of the slots at most.
          run_(std::clamp<std::size_t>(slotCount / workerCount(), 1, Run)), work_(work), done_(slotCount, false)
    {
        // The delivering thread works too, so one thread fewer than cores.
        const std::size_t threads = std::min(workerCount() - 1, (count + run_ - 1) / run_);
        threads_.reserve(threads);
        for (std::size_t i = 0; i < threads; ++i)
            threads_.emplace_back([this] { takeWork(); });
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
            done_[index % slotCount_] = false;
            delivered_ = index + 1;
            // A waiting thread is woken for a whole run of free slots, or for
            // the last few files.
            wake = idleThreads_ > 0 && (delivered_ + slotCount_ >= next_ + run_ || delivered_ + slotCount_ >= count_);
        }
        if (wake)
            spaceFree_.notify_one();
    }

private:
    bool hasSpace() const { return next_ < delivered_ + slotCount_; }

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
        for (std::size_t index = begin; index < end; ++index)
            work_(index, index % slotCount_);
        lock.lock();
        for (std::size_t index = begin; index < end; ++index)
            done_[index % slotCount_] = true;
        if (waitingFor_ >= begin && waitingFor_ < end)
            workDone_.notify_one();
    }

    const std::size_t count_;
    const std::size_t slotCount_;
    const std::size_t run_;
    const std::function<void(std::size_t, std::size_t)>& work_;
    std::mutex mutex_;
    std::condition_variable spaceFree_;
    std::condition_variable workDone_;
    std::vector<bool> done_;
    std::size_t next_ = 0;
    std::size_t delivered_ = 0;
    std::size_t waitingFor_ = NoOne;
    std::size_t idleThreads_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace

void runInOrder(std::size_t count, std::size_t slotCount, const std::function<void(std::size_t, std::size_t)>& work,
                const std::function<void(std::size_t, std::size_t)>& deliver)
{
    slotCount = std::max<std::size_t>(slotCount, 1);
    if (count < 2 || workerCount() < 2) {
        for (std::size_t index = 0; index < count; ++index) {
            work(index, 0);
            deliver(index, 0);
        }
        return;
    }
    OrderedPool pool(count, slotCount, work);
    for (std::size_t index = 0; index < count; ++index) {
        pool.waitFor(index);
        deliver(index, index % slotCount);
        pool.release(index);
    }
}

} // namespace rw::cli
