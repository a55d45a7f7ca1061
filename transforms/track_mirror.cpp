#include "transforms/track_mirror.h"

#include <array>
#include <utility>

#include "design/track_design.h"
#include "platform/path_names.h"

namespace rw {

namespace {

// Each pair is the left-handed and the right-handed form of one track piece.
// Every code not listed is symmetric and mirrors to itself (the end marker
// 255 among them).
constexpr std::pair<std::uint8_t, std::uint8_t> MirrorPairs[] = {
    {16, 17},   {18, 19},   {20, 21},   {22, 23},   {24, 25},   {26, 27},   {28, 29},   {30, 31},
    {32, 33},   {34, 35},   {36, 37},   {38, 39},   {40, 41},   {42, 43},   {44, 45},   {46, 47},
    {48, 49},   {50, 51},   {52, 53},   {54, 55},
    {58, 59},   {60, 61},
    {81, 82},   {83, 84},   {85, 86},   {87, 88},   {89, 90},   {91, 92},   {93, 94},   {95, 96},
    {97, 98},
    {102, 103}, {104, 105}, {106, 107}, {108, 109},
    {133, 134}, {135, 136}, {137, 138}, {139, 140},
    {158, 159}, {160, 161}, {162, 163}, {164, 165}, {166, 167}, {168, 169}, {170, 171},
    {174, 175}, {176, 177}, {178, 179}, {180, 181},
    {183, 184}, {185, 186}, {187, 188}, {189, 190},
    {193, 194}, {195, 196},
    {199, 200},
    {211, 212},
};
static_assert(std::size(MirrorPairs) == 58);

constexpr std::array<std::uint8_t, 256> makeMirrorMap()
{
    std::array<std::uint8_t, 256> map{};
    for (int c = 0; c < 256; ++c)
        map[std::size_t(c)] = std::uint8_t(c);
    for (const auto& [left, right] : MirrorPairs) {
        map[left] = right;
        map[right] = left;
    }
    return map;
}

constexpr std::array<std::uint8_t, 256> MirrorMap = makeMirrorMap();

constexpr std::string_view MirrorSuffix = "Mirror";

} // namespace

std::uint8_t mirrorElementCode(std::uint8_t code) { return MirrorMap[code]; }

void mirrorTrackData(MemoryStream& design)
{
    // Only whole pairs are walked: a list that runs to the end of the design
    // without its end marker stops there instead of growing the design.
    std::size_t at = std::size_t(trackDataStart(design));
    while (at + 2 <= design.size()) {
        const std::uint8_t code = readDesignByte(design, at);
        writeDesignByte(design, at, mirrorElementCode(code));
        at += 2;
        if (code == TrackEndMarker)
            break;
    }
    design.setPosition(at);
}

MirroredName mirrorFileName(const std::string& name)
{
    const std::string stem = withoutExtension(name);
    const std::size_t fileNameLength = fileNamePart(stem).size();

    // Removing the suffix must leave a file name: "Mirror.TD4" gains a second
    // suffix rather than becoming ".TD4", and loses it again next time.
    MirroredName result;
    result.undone = fileNameLength > MirrorSuffix.size() && stem.ends_with(MirrorSuffix);
    result.name = result.undone ? stem.substr(0, stem.size() - MirrorSuffix.size()) : stem + std::string(MirrorSuffix);
    result.name += fileExtension(name);
    return result;
}

} // namespace rw
