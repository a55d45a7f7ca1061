#include "cli/ordered_work.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace rw::cli {

std::size_t workerCount()
{
    return std::max(1u, std::thread::hardware_concurrency());
}

namespace {

class OrderedPool {
public:
    OrderedPool(std::size_t count, std::size_t slotCount, const std::function<void(std::size_t, std::size_t)>& work)
        : count_(count), slotCount_(slotCount), work_(work), done_(slotCount, false)
    {
        const std::size_t threads = std::min(workerCount(), count);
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

    // Blocks until index's work is done.
    void waitFor(std::size_t index)
    {
        std::unique_lock lock(mutex_);
        workDone_.wait(lock, [&] { return done_[index % slotCount_]; });
    }

    // index has been delivered: its slot can take the next file.
    void release(std::size_t index)
    {
        {
            const std::lock_guard lock(mutex_);
            done_[index % slotCount_] = false;
            delivered_ = index + 1;
        }
        spaceFree_.notify_one();
    }

private:
    void takeWork()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            spaceFree_.wait(lock, [&] { return stopping_ || next_ >= count_ || next_ < delivered_ + slotCount_; });
            if (stopping_ || next_ >= count_)
                return;
            const std::size_t index = next_++;
            lock.unlock();
            work_(index, index % slotCount_);
            lock.lock();
            done_[index % slotCount_] = true;
            // Only the delivering thread waits for work to be done.
            workDone_.notify_one();
        }
    }

    const std::size_t count_;
    const std::size_t slotCount_;
    const std::function<void(std::size_t, std::size_t)>& work_;
    std::mutex mutex_;
    std::condition_variable spaceFree_;
    std::condition_variable workDone_;
    std::vector<bool> done_;
    std::size_t next_ = 0;
    std::size_t delivered_ = 0;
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
