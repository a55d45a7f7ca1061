// Throughput of the .TD4 codec and the change fingerprint on a real design
// saved by the game, with a plain memcpy of the same bytes as the yardstick.

#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "design/track_codec.h"
#include "design/track_fingerprint.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

const Bytes& realFile()
{
    static const Bytes file = [] {
        std::ifstream in(RIDEWRIGHT_TEST_DATA "/wooden-simple.TD4", std::ios::binary);
        if (!in)
            throw std::runtime_error("missing tests/data/wooden-simple.TD4");
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    return file;
}

const Bytes& realDesign()
{
    static const Bytes design = [] {
        rw::MemoryStream source(realFile());
        rw::MemoryStream out;
        rw::decodeTrackFile(source, out);
        return out.buffer();
    }();
    return design;
}

// Every figure is in bytes of the decoded design per second, so they compare
// directly with the memcpy line.
void setDesignBytes(benchmark::State& state)
{
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(realDesign().size()));
}

void Memcpy(benchmark::State& state)
{
    const Bytes& design = realDesign();
    Bytes target(design.size());
    for (auto _ : state) {
        std::memcpy(target.data(), design.data(), design.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    setDesignBytes(state);
}
BENCHMARK(Memcpy);

void Decode(benchmark::State& state)
{
    rw::MemoryStream source(realFile());
    rw::MemoryStream design;
    for (auto _ : state) {
        rw::decodeTrackFile(source, design);
        benchmark::DoNotOptimize(design.buffer().data());
    }
    setDesignBytes(state);
}
BENCHMARK(Decode);

void Encode(benchmark::State& state)
{
    rw::MemoryStream work;
    for (auto _ : state) {
        work.buffer() = realDesign();
        rw::encodeTrackFile(work);
        benchmark::DoNotOptimize(work.buffer().data());
    }
    setDesignBytes(state);
}
BENCHMARK(Encode);

// The checksum runs over encoded bytes, so it is measured on a design-sized
// buffer of incompressible data rather than on the 190 bytes the real design
// encodes to.
void Checksum(benchmark::State& state)
{
    Bytes noise(realDesign().size());
    std::uint32_t x = 12345;
    for (auto& b : noise)
        b = std::uint8_t((x = x * 1103515245u + 12345u) >> 24);
    for (auto _ : state)
        benchmark::DoNotOptimize(rw::trackChecksum(noise));
    setDesignBytes(state);
}
BENCHMARK(Checksum);

void Fingerprint(benchmark::State& state)
{
    const Bytes& design = realDesign();
    for (auto _ : state)
        benchmark::DoNotOptimize(rw::trackFingerprint(design));
    setDesignBytes(state);
}
BENCHMARK(Fingerprint);

} // namespace

BENCHMARK_MAIN();
