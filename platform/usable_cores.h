#pragma once

// How many cores this process may run on, for the tools that spread work
// over threads.

#include <cstddef>

namespace rw {

// The cores the process's affinity allows (as taskset, a container's CPU
// set or a job object restrict it), which can be far fewer than the machine
// has: more threads than that only take turns on the same cores. At least
// 1, whatever the system says.
std::size_t usableCores();

} // namespace rw
