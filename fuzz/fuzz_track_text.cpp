// The track as text, read from any bytes and written from any track.
// Reading never crashes and either gives pieces that follow one another or
// refuses at a line the text has; that line is the first bad one: the text
// before it reads (or holds nothing yet but blank lines), and the text up to
// and with it is refused there for the same reason. What was read, written
// and read again is the same track, and writing it again the same text. A
// track of joined pieces with any flags, written and read, comes back
// element for element.
//
// Input layout: the whole input is a text to read. It is also, two bytes a
// piece (flags, then which of the pieces that join the one before), a track
// to write and read back.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/property_check.h"
#include "track/piece_joins.h"
#include "track/track_text.h"

namespace {

bool sameElements(const std::vector<rw::TrackElement>& a, const std::vector<rw::TrackElement>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].code != b[i].code || a[i].flags != b[i].flags)
            return false;
    return true;
}

// Where each line begins, and one past the end as the last entry: line n
// (from 1) is text[starts[n-1], starts[n]).
std::vector<std::size_t> lineStarts(std::string_view text)
{
    std::vector<std::size_t> starts{0};
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n')
            starts.push_back(i + 1);
    if (starts.back() != text.size())
        starts.push_back(text.size());
    return starts;
}

void checkRead(std::string_view text)
{
    const rw::TrackTextRead read = rw::readTrackText(text);
    if (read.ok()) {
        RW_REQUIRE(read.line == 0);
        for (std::size_t i = 0; i < read.elements.size(); ++i) {
            RW_REQUIRE(!rw::pieceIdentifier(read.elements[i].code).empty());
            RW_REQUIRE(i == 0 || rw::joins(read.elements[i - 1], read.elements[i]));
        }
        const std::string written = rw::writeTrackText(read.elements);
        const rw::TrackTextRead again = rw::readTrackText(written);
        RW_REQUIRE(again.ok() && sameElements(again.elements, read.elements));
        RW_REQUIRE(rw::writeTrackText(again.elements) == written);
        return;
    }
    RW_REQUIRE(read.elements.empty());
    const std::vector<std::size_t> starts = lineStarts(text);
    const std::size_t lines = starts.size() - 1;
    RW_REQUIRE(read.line >= 1 && read.line <= std::max<std::size_t>(lines, 1));
    RW_REQUIRE(read.problem.starts_with("line " + std::to_string(read.line) + ": "));
    const std::size_t lineStart = read.line <= lines ? starts[read.line - 1] : text.size();
    const std::size_t lineEnd = read.line <= lines ? starts[read.line] : text.size();
    // Up to the line and with it: refused there, for the same reason.
    const rw::TrackTextRead through = rw::readTrackText(text.substr(0, lineEnd));
    RW_REQUIRE(!through.ok() && through.line == read.line && through.problem == read.problem);
    // Before it: a track, or blank lines to which only the header is missing.
    const std::string_view before = text.substr(0, lineStart);
    if (!rw::readTrackText(before).ok()) {
        const rw::TrackTextRead headed = rw::readTrackText(std::string(before) + std::string(rw::TrackTextHeader));
        RW_REQUIRE(headed.ok() && headed.elements.empty());
    }
}

std::vector<std::uint8_t> namedCodes()
{
    std::vector<std::uint8_t> codes;
    for (unsigned code = 0; code < 256; ++code)
        if (!rw::pieceIdentifier(std::uint8_t(code)).empty())
            codes.push_back(std::uint8_t(code));
    return codes;
}

void checkWritten(const std::uint8_t* data, std::size_t size)
{
    static const std::vector<std::uint8_t> codes = namedCodes();
    std::vector<rw::TrackElement> track;
    std::vector<std::uint8_t> joining;
    for (std::size_t at = 0; at + 1 < size; at += 2) {
        const std::uint8_t flags = data[at];
        joining.clear();
        for (const std::uint8_t code : codes)
            if (track.empty() || rw::joins(track.back(), {code, flags}))
                joining.push_back(code);
        if (joining.empty())
            break;
        track.push_back({joining[data[at + 1] % joining.size()], flags});
    }
    const std::string text = rw::writeTrackText(track);
    const rw::TrackTextRead read = rw::readTrackText(text);
    RW_REQUIRE(read.ok() && sameElements(read.elements, track));
    // A line a piece, after the header.
    RW_REQUIRE(lineStarts(text).size() - 1 == track.size() + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    checkRead(std::string_view(reinterpret_cast<const char*>(data), size));
    checkWritten(data, size);
    return 0;
}
