// The ride rules as opening a design runs them (ride types with the height
// walk, then vehicles, then modes), on a coaster of a few hundred elements.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "session/opening_rules.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A steel coaster in the expansion layout, padded to the size the game saves:
// ten laps (320 elements) of station, a chain lift (bit 7 set), turns, a drop and a loop,
// each lap ending where it started.
Bytes coasterDesign()
{
    Bytes design(196, 0);
    design[0] = 15; // Steel Roller Coaster
    design[1] = 0;
    design[6] = 1;
    design[7] = 0x04;
    auto add = [&](std::uint8_t code, std::uint8_t flags = 0) {
        design.push_back(code);
        design.push_back(flags);
    };
    for (int lap = 0; lap < 10; ++lap) {
        for (std::uint8_t code : {0, 1, 1, 1, 6})
            add(code);
        for (int i = 0; i < 8; ++i)
            add(4, 0x80);
        for (std::uint8_t code : {9, 16, 17, 12})
            add(code);
        for (int i = 0; i < 8; ++i)
            add(10);
        for (std::uint8_t code : {15, 40, 41, 18, 19, 2, 3})
            add(code);
    }
    add(255);
    design.resize(8198, 0);
    return design;
}

void OpenTimeRules(benchmark::State& state)
{
    rw::MemoryStream design(coasterDesign());
    rw::ChoiceLists lists;
    for (auto _ : state) {
        lists = rw::applyOpeningRules(design);
        benchmark::DoNotOptimize(lists);
        benchmark::ClobberMemory();
    }
    // The design must be the realistic one it claims to be: a coaster that
    // several ride types accept.
    if (lists.rideTypes[0] == rw::NoChoice || lists.rideTypes[4] == rw::NoChoice)
        state.SkipWithError("the benchmark design qualifies for too few ride types");
}
BENCHMARK(OpenTimeRules);

} // namespace

BENCHMARK_MAIN();
