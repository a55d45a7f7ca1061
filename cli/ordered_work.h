#pragma once

// Work on many files spread over every core, with its results handed back in
// the order of the files, so that a run's output is the same whatever the
// threads did.

#include <cstddef>
#include <functional>

namespace rw::cli {

// The threads runInOrder works on, the caller's among them: one per core.
std::size_t workerCount();

// Calls work(index, slot) for each index below count on a pool of threads,
// the calling thread among them, and deliver(index, slot) on the calling
// thread for each index in turn, each after its work is done. slot is below slotCount and belongs to one
// index from the start of its work until its deliver returns, so results can
// be kept in slotCount places whatever count is: at most slotCount files
// are ever between their work and their delivery.
//
// work must not throw. When deliver throws, the threads finish the work they
// hold, stop and are joined before the exception leaves.
//
// With one core, or a single index, everything runs on the calling thread.
void runInOrder(std::size_t count, std::size_t slotCount, const std::function<void(std::size_t, std::size_t)>& work,
                const std::function<void(std::size_t, std::size_t)>& deliver);

} // namespace rw::cli
