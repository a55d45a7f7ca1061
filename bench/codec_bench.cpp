// Throughput of the .TD4 codec, the checksum and the change fingerprint, each
// line set against the simplest loops that do the same work, timed in the
// same rounds: memcpy of the decoded design, and a plain run-length decoder
// and encoder written here from the format's description (design/
// track_codec.h), with their buffers allocated once and no checks. The
// codec has more to do than those loops (a cap, cut-short blocks, a result
// of its own); the point is how close it comes.
//
// Three sets of designs: the game's own small coaster; a mix as a player's
// collection holds (realistic_designs.h: 20 to 600 pieces, both layouts);
// and designs of random bytes, which nothing shrinks.
//
// Counters, all from the same rounds (processor time of the benchmark's
// thread), alternating the order of the loops:
//   bytes_per_second  decoded design bytes through the codec
//   x_memcpy          the codec's time over memcpy's (lower is better)
//   vs_plain          the plain loop's time over the codec's (above 1: faster)

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

#include "bench/realistic_designs.h"
#include "design/track_codec.h"
#include "design/track_fingerprint.h"
#include "design/design_file.h"

namespace {

using rw::bench::Bytes;

struct Sample {
    std::vector<Bytes> designs; // decoded
    std::vector<Bytes> files;   // encoded, with the trailer
    std::size_t decodedBytes = 0;
};

Sample sampleOf(std::vector<Bytes> designs)
{
    Sample sample;
    for (const Bytes& design : designs) {
        sample.files.push_back(rw::encodeDesignFile(design));
        sample.decodedBytes += design.size();
    }
    sample.designs = std::move(designs);
    return sample;
}

const Sample& gameSample()
{
    static const Sample sample = sampleOf({rw::bench::gameDesign()});
    return sample;
}

const Sample& mixSample()
{
    static const Sample sample = [] {
        rw::bench::Random random(rw::bench::CollectionSeed);
        std::vector<Bytes> designs;
        for (int i = 0; i < 256; ++i)
            designs.push_back(rw::bench::realisticDesign(random));
        return sampleOf(std::move(designs));
    }();
    return sample;
}

const Sample& noiseSample()
{
    static const Sample sample = [] {
        rw::bench::Random random(rw::bench::CollectionSeed);
        std::vector<Bytes> designs;
        for (int i = 0; i < 16; ++i)
            designs.push_back(rw::bench::incompressibleDesign(random));
        return sampleOf(std::move(designs));
    }();
    return sample;
}

const Sample& sample(std::int64_t which)
{
    return which == 0 ? gameSample() : which == 1 ? mixSample() : noiseSample();
}

// ---- The plain loops -------------------------------------------------------

// The blocks expanded into out, which has room for them; the trailer's four
// bytes are left alone. Returns the decoded length.
std::size_t plainDecode(const std::uint8_t* in, std::size_t size, std::uint8_t* out)
{
    const std::uint8_t* end = in + size - 4;
    std::uint8_t* to = out;
    while (in < end) {
        const int control = std::int8_t(*in++);
        if (control >= 0) {
            std::memcpy(to, in, std::size_t(control + 1));
            to += control + 1;
            in += control + 1;
        } else {
            std::memset(to, *in++, std::size_t(1 - control));
            to += 1 - control;
        }
    }
    return std::size_t(to - out);
}

// The game's choice of blocks: a run of two or more equal bytes, else a
// literal up to the next pair of equal bytes; neither longer than 125.
// Checked against the codec on every design before it is timed.
std::size_t plainEncode(const std::uint8_t* in, std::size_t size, std::uint8_t* out)
{
    constexpr std::size_t Longest = 125;
    std::uint8_t* to = out;
    std::size_t i = 0;
    while (i < size) {
        std::size_t run = 1;
        while (i + run < size && run < Longest && in[i + run] == in[i])
            ++run;
        if (run >= 2) {
            *to++ = std::uint8_t(1 - int(run));
            *to++ = in[i];
            i += run;
            continue;
        }
        // A byte that pairs with the next one ends the literal, except the
        // one that fills it: the game takes that in without looking ahead.
        const std::size_t start = i++;
        while (i < size && i - start < Longest
               && (i - start == Longest - 1 || !(i + 1 < size && in[i] == in[i + 1])))
            ++i;
        *to++ = std::uint8_t(i - start - 1);
        std::memcpy(to, in + start, i - start);
        to += i - start;
    }
    return std::size_t(to - out);
}

// ---- Rounds ------------------------------------------------------------------

// The thread's own processor time: on a machine shared with other work, the
// wall clock also counts the time the thread waited for a core, which falls
// on one loop of a round and not the others.
double threadSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

template <typename Loop>
double seconds(Loop loop)
{
    const double start = threadSeconds();
    loop();
    return threadSeconds() - start;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Each iteration is a round: memcpy, the plain loop and the codec over the
// sample, in an order that turns with every round. The ratios are medians
// of the rounds' own, so that a round the shared machine took the core away
// from counts for no more than any other.
template <typename Codec, typename Plain>
void rounds(benchmark::State& state, const Sample& s, Codec codec, Plain plain)
{
    // Enough passes in a round for the clock's own cost not to count.
    const std::size_t passes = std::max<std::size_t>(1, 256 * 1024 / s.decodedBytes);
    std::vector<std::uint8_t> target(rw::MaxDecodedDesignSize + 256);
    const auto copy = [&] {
        for (const Bytes& design : s.designs) {
            std::memcpy(target.data(), design.data(), design.size());
            benchmark::DoNotOptimize(target.data());
            benchmark::ClobberMemory();
        }
    };
    std::vector<double> xMemcpy, vsPlain;
    std::size_t round = 0;
    for (auto _ : state) {
        double t[3] = {};
        for (int k = 0; k < 3; ++k) {
            const std::size_t which = (round + std::size_t(k)) % 3;
            t[which] = seconds([&] {
                for (std::size_t pass = 0; pass < passes; ++pass)
                    which == 0 ? codec() : which == 1 ? plain() : copy();
            });
        }
        ++round;
        state.SetIterationTime(t[0]);
        xMemcpy.push_back(t[0] / t[2]);
        vsPlain.push_back(t[1] / t[0]);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * passes * s.decodedBytes));
    state.counters["x_memcpy"] = median(xMemcpy);
    state.counters["vs_plain"] = median(vsPlain);
}

void Decode(benchmark::State& state)
{
    const Sample& s = sample(state.range(0));
    std::vector<std::uint8_t> out(rw::MaxDecodedDesignSize + 256);
    for (std::size_t i = 0; i < s.files.size(); ++i) {
        const std::size_t n = plainDecode(s.files[i].data(), s.files[i].size(), out.data());
        if (!std::equal(out.begin(), out.begin() + std::ptrdiff_t(n), s.designs[i].begin(), s.designs[i].end()))
            throw std::logic_error("the plain decoder is wrong");
    }
    rounds(
        state, s,
        [&] {
            for (const Bytes& file : s.files)
                benchmark::DoNotOptimize(rw::decodeTrackBytes(file, rw::MaxDecodedDesignSize));
        },
        [&] {
            for (const Bytes& file : s.files) {
                benchmark::DoNotOptimize(plainDecode(file.data(), file.size(), out.data()));
                benchmark::ClobberMemory();
            }
        });
}

void Encode(benchmark::State& state)
{
    const Sample& s = sample(state.range(0));
    std::vector<std::uint8_t> out(2 * rw::MaxDecodedDesignSize);
    for (std::size_t i = 0; i < s.designs.size(); ++i) {
        const std::size_t n = plainEncode(s.designs[i].data(), s.designs[i].size(), out.data());
        if (!std::equal(out.begin(), out.begin() + std::ptrdiff_t(n), s.files[i].begin(), s.files[i].end() - 4))
            throw std::logic_error("the plain encoder chooses other blocks than the codec");
    }
    rounds(
        state, s,
        [&] {
            for (const Bytes& design : s.designs)
                benchmark::DoNotOptimize(rw::encodeTrackBytes(design));
        },
        [&] {
            for (const Bytes& design : s.designs) {
                benchmark::DoNotOptimize(plainEncode(design.data(), design.size(), out.data()));
                benchmark::ClobberMemory();
            }
        });
}

// Argument: 0 the game's design, 1 the collection's mix, 2 random bytes.
BENCHMARK(Decode)->ArgName("set")->Arg(0)->Arg(1)->Arg(2)->UseManualTime();
BENCHMARK(Encode)->ArgName("set")->Arg(0)->Arg(1)->Arg(2)->UseManualTime();

// The checksum runs over encoded bytes, so it is measured on a design-sized
// buffer of incompressible data rather than on the 190 bytes the real design
// encodes to.
void Checksum(benchmark::State& state)
{
    const Bytes& noise = noiseSample().designs.front();
    for (auto _ : state)
        benchmark::DoNotOptimize(rw::trackChecksum(noise));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(noise.size()));
}
BENCHMARK(Checksum);

void Fingerprint(benchmark::State& state)
{
    const Sample& s = mixSample();
    for (auto _ : state)
        for (const Bytes& design : s.designs)
            benchmark::DoNotOptimize(rw::trackFingerprint(design));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(s.decodedBytes));
}
BENCHMARK(Fingerprint);

} // namespace

BENCHMARK_MAIN();
