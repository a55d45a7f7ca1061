/*
 * Turns a list of track elements into text, one piece a line under a header, and reads such text
 * back. Reading cuts the text into lines, drops comments, splits words and makes an element of
 * each piece line, checking that it joins the one before. The first problem ends the reading: the
 * result then has the line number and a message and no elements. The line helpers report a problem
 * without its place, and readTrackText adds the line number.
 */
#include "track/track_text.h"

#include <charconv>
#include <optional>

#include "track/piece_joins.h"
#include <algorithm>

namespace rw {

namespace {

// The words are views into the line, so they last only as long as the text behind it. A carriage
// return counts as space, so lines that end in one before the newline read like those that do not.
std::vector<std::string_view> wordsOf(std::string_view line)
{
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r'))
            ++at;
        std::size_t end = at;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r')
            ++end;
        if (end > at)
            words.push_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

// The whole word must be the number: from_chars stops at the x of "3x" without an error, so where
// it stopped is compared as well.
std::optional<int> smallNumber(std::string_view word, int most)
{
    int value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || value < 0 || value > most)
        return std::nullopt;
    return value;
}

std::string quoted(std::string_view word)
{
    std::string text(1, '"');
    text.append(word);
    text.push_back('"');
    return text;
}

// The piece of one line and why it cannot be read, if it cannot.
struct LineRead {
    TrackElement element;
    std::string problem;
};

// words must hold at least the piece's name; readTrackText skips lines without words. Marks may
// come in any order, each at most once.
LineRead readPieceLine(const std::vector<std::string_view>& words)
{
    LineRead read;
    const auto code = pieceByIdentifier(words[0]);
    if (!code) {
        read.problem = quoted(words[0]) + " is not a piece";
        return read;
    }
    read.element.code = *code;
    // Tracked apart from the flags, because scheme 0 sets no bit yet must still count as given:
    // "scheme 0 scheme 2" is refused.
    bool chain = false, inverted = false, scheme = false, bits = false;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string_view mark = words[i];
        const auto once = [&](bool& seen) {
            if (seen)
                read.problem = quoted(mark) + " is given twice";
            seen = true;
            return read.problem.empty();
        };
        if (mark == "chain") {
            if (!once(chain))
                return read;
            read.element.flags |= ChainLiftBit;
        } else if (mark == "inverted") {
            if (!once(inverted))
                return read;
            read.element.flags |= InvertedBit;
        } else if (mark == "scheme" || mark == "bits") {
            const bool isScheme = mark == "scheme";
            if (!once(isScheme ? scheme : bits))
                return read;
            const int most = isScheme ? 3 : 15;
            const auto value = i + 1 < words.size() ? smallNumber(words[i + 1], most) : std::nullopt;
            if (!value) {
                read.problem = quoted(mark) + " needs a number from 0 to " + std::to_string(most);
                return read;
            }
            // Steps over the number, which would otherwise be read as the next mark.
            ++i;
            // The limits keep each value in its own bits: scheme 2 becomes 0x20, and bits 15 fills
            // 0x0F, just short of the scheme's bits.
            read.element.flags |= std::uint8_t(isScheme ? *value << ColourSchemeShift : *value);
        } else {
            read.problem = quoted(mark) + " is not a mark (chain, inverted, scheme N, bits N)";
            return read;
        }
    }
    return read;
}

} // namespace

// Marks are written in a fixed order: flags 0xE5 give "chain inverted scheme 2 bits 5". A scheme
// or bits of 0 is not written.
std::string trackTextLine(TrackElement element)
{
    std::string line(pieceIdentifier(element.code));
    if (line.empty())
        line = "piece-code-" + std::to_string(element.code);
    if (element.flags & ChainLiftBit)
        line += " chain";
    if (element.flags & InvertedBit)
        line += " inverted";
    if (const int scheme = (element.flags & ColourSchemeBits) >> ColourSchemeShift)
        line += " scheme " + std::to_string(scheme);
    if (const int bits = element.flags & PieceDataBits)
        line += " bits " + std::to_string(bits);
    return line;
}

std::string writeTrackText(std::span<const TrackElement> elements)
{
    std::string text(TrackTextHeader);
    text += '\n';
    for (const TrackElement element : elements) {
        text += trackTextLine(element);
        text += '\n';
    }
    return text;
}

TrackTextRead readTrackText(std::string_view text)
{
    TrackTextRead read;
    bool headerSeen = false;
    std::size_t lineNumber = 0;
    std::size_t previousLine = 0;
    // Clears the pieces read so far, so a failed read does not hand back part of a track.
    const auto fail = [&](std::string why) {
        read.line = lineNumber;
        read.problem = "line " + std::to_string(lineNumber) + ": " + std::move(why);
        read.elements.clear();
        return read;
    };
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        // A last line without a newline is still read; the rest then becomes empty and ends the
        // loop.
        text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        const std::vector<std::string_view> words = wordsOf(line);
        if (words.empty())
            continue;
        // Blank and comment lines were skipped above, so the header may come after them but must
        // come before any piece.
        if (!headerSeen) {
            if (words.size() != 2 || words[0] != "ridewright-track")
                return fail("not a track's text: it must begin with the line \"" + std::string(TrackTextHeader) + "\"");
            if (words[1] != "1")
                return fail("version " + std::string(words[1]) + " of the track text is not one this program reads (it reads 1)");
            headerSeen = true;
            continue;
        }
        LineRead piece = readPieceLine(words);
        if (!piece.problem.empty())
            return fail(std::move(piece.problem));
        // The first piece may start in any state, and nothing compares the last piece with the
        // first.
        if (!read.elements.empty() && !joins(read.elements.back(), piece.element)) {
            const TrackElement before = read.elements.back();
            return fail(std::string(pieceIdentifier(piece.element.code)) + " does not join "
                        + std::string(pieceIdentifier(before.code)) + " on line " + std::to_string(previousLine)
                        + ": that ends " + trackEndWords(*endOf(before)) + ", this starts "
                        + trackEndWords(*startOf(piece.element)));
        }
        read.elements.push_back(piece.element);
        previousLine = lineNumber;
    }
    if (!headerSeen) {
        lineNumber = std::max<std::size_t>(lineNumber, 1);
        return fail("not a track's text: it must begin with the line \"" + std::string(TrackTextHeader) + "\"");
    }
    return read;
}

} // namespace rw
