#pragma once

// Work on many files spread over the cores, with its results handed back in
// the order of the files, so that a run's output is the same whatever the
// threads did.

#include <cstddef>
#include <functional>

namespace rw::cli {

// The threads runInOrder works on, the caller's among them: as many as the
// run's -j asked for, else one per core the process may run on.
std::size_t workerCount();

// What results waiting for their turn may hold together. Four pictures of
// the largest size, 4096 x 4096 at a byte a pixel, that did not compress at
// all: a collection of previews (a few kB each) never comes near it, so it
// costs them no thread's work, while large pictures behind a slow one wait
// in tens of megabytes rather than a whole picture per slot.
inline constexpr std::size_t HeldBytesBudget = std::size_t(64) << 20;

// Calls work(index, slot) for each index below count on a pool of
// workerCount() threads, the calling thread among them, and
// deliver(index, slot) on the calling thread for each index in turn, each
// after its work is done. slot is below slotCount and belongs to one index
// from the start of its work until its deliver returns, so results can be
// kept in slotCount places whatever count is: at most slotCount files are
// ever between their work and their delivery.
//
// work returns the bytes its result holds until it is delivered. No file is
// started while results waiting hold byteBudget or more, unless none waits:
// what they hold stays below byteBudget plus the files being worked on,
// and a result larger than the budget still gets done.
//
// work must not throw. When deliver throws, the threads finish the work they
// hold, stop and are joined before the exception leaves.
//
// With one worker, or a single index, everything runs on the calling thread.
void runInOrder(std::size_t count, std::size_t slotCount,
                const std::function<std::size_t(std::size_t, std::size_t)>& work,
                const std::function<void(std::size_t, std::size_t)>& deliver,
                std::size_t byteBudget = HeldBytesBudget);

} // namespace rw::cli
