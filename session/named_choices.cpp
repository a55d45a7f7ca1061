/*
 * Turns typed text into a position in one of three choice lists, and a speed in mph into the byte
 * that shows it, or else into a sentence saying why not. wordsOf first picks the list's codes,
 * name function and wording, so findNamedEntry runs one search and builds one form of sentence for
 * each kind of list. Both lookups answer with either a result or a refusal, and neither changes
 * the lists or the design.
 */
#include "session/named_choices.h"

#include <algorithm>
#include <span>
#include <vector>

#include "platform/letter_case.h"
#include "report/statistics_report.h"
#include "rules/game_codes.h"
#include "rules/ride_names.h"

namespace rw {

namespace {

// codes is a view into the arrays of the ChoiceLists that wordsOf was given, so a ListWords must
// not outlive them.
struct ListWords {
    std::span<const std::uint8_t> codes;
    bool ownFirst;
    std::string (*name)(unsigned);
    const char* what;
    const char* offeredFor;
};

ListWords wordsOf(const ChoiceLists& lists, ChoiceList list)
{
    switch (list) {
    case ChoiceList::RideTypes:
        return {listedCodes(lists.rideTypes), lists.ownRideType.has_value(), rideTypeName, "Ride type", "this track"};
    case ChoiceList::Vehicles:
        return {listedCodes(lists.vehicles), lists.ownVehicle.has_value(), vehicleName, "Vehicle", "this ride"};
    case ChoiceList::Modes:
        break;
    }
    return {listedCodes(lists.modes), lists.ownMode.has_value(), opModeName, "Operating mode", "this ride"};
}

// A code in decimal, as the choices command prints it; nothing for any other
// text, which can only be a name.
std::optional<std::uint8_t> codeIn(std::string_view value)
{
    // Three digits at most keep stoi well inside the range of int; 256 to 999 are turned away
    // below and so get looked up as names. Leading zeros pass: "007" is code 7.
    if (value.empty() || value.size() > 3 || !std::all_of(value.begin(), value.end(), [](char c) {
            return c >= '0' && c <= '9';
        }))
        return std::nullopt;
    const int code = std::stoi(std::string(value));
    return code <= 255 ? std::optional<std::uint8_t>(std::uint8_t(code)) : std::nullopt;
}

// "0 Wooden Roller Coaster, 1 Stand-Up Steel Roller Coaster": the entries
// as the choices command lists them, the design's own marked.
std::string entriesOf(const ListWords& words)
{
    if (words.codes.empty())
        return "none";
    std::string text;
    for (std::size_t i = 0; i < words.codes.size(); ++i) {
        text += (i == 0 ? "" : ", ") + std::to_string(words.codes[i]) + ' ' + words.name(words.codes[i]);
        if (words.ownFirst && i == 0)
            text += OwnEntryMark;
    }
    return text;
}

} // namespace

NamedEntry findNamedEntry(const ChoiceLists& lists, ChoiceList list, std::string_view value)
{
    const ListWords words = wordsOf(lists, list);
    std::string named = std::string(words.what) + " \"" + std::string(value) + '"';
    std::vector<int> found;
    // Text that reads as a code is not tried as a name: a code missing from the list leaves found
    // empty and ends in the first refusal.
    if (const auto code = codeIn(value)) {
        const auto at = std::find(words.codes.begin(), words.codes.end(), *code);
        if (at != words.codes.end())
            return {.index = int(at - words.codes.begin())};
        named = std::string(words.what) + ' ' + std::to_string(*code);
        // A code whose name equals the one given for NoChoice is told by its number alone.
        if (const std::string name = words.name(*code); name != words.name(NoChoice))
            named += " (" + name + ')';
    } else {
        for (std::size_t i = 0; i < words.codes.size(); ++i)
            if (sameInAnyCase(words.name(words.codes[i]), value))
                found.push_back(int(i));
        if (found.size() == 1)
            return {.index = found.front()};
    }
    if (found.empty())
        return {.refusal = named + " is not offered for " + words.offeredFor + "; the list offers " + entriesOf(words)};
    std::string codes;
    for (const int i : found)
        codes += (codes.empty() ? "" : ", ") + std::to_string(words.codes[std::size_t(i)]);
    return {.refusal = named + " is more than one entry of the list (" + codes + "); give the code of the one meant"};
}

SpeedByte speedByteShowing(int mph)
{
    // The scan relies on byteToMph rising with the byte: below ends as the last speed under mph,
    // above keeps the first one over it.
    std::optional<int> below, above;
    for (int byte = 0; byte <= 255; ++byte) {
        const int shown = byteToMph(std::uint8_t(byte));
        if (shown == mph)
            return {.byte = std::uint8_t(byte)};
        if (shown < mph)
            below = shown;
        else if (!above)
            above = shown;
    }
    // No byte matched, so at least one of the two is set; just one is when mph lies outside the
    // field's whole range, as a negative speed does.
    const std::string nearest = below && above ? "are " + std::to_string(*below) + " and " + std::to_string(*above)
                                               : "is " + std::to_string(below ? *below : *above);
    return {.refusal = "The speed field never shows " + std::to_string(mph) + " mph; the nearest it shows " + nearest
                     + " mph"};
}

std::string noSpeedSetting(DesignView design)
{
    // The mode is not checked for a speed field, so the caller must already know that the speed
    // cannot be set.
    if (design.rideType() == ride::HedgeMaze)
        return "A " + rideTypeName(ride::HedgeMaze) + " has no speed to set";
    return opModeName(design.operatingMode()) + " shows no speed; the speed is set only in "
         + opModeName(mode::PoweredLaunch) + ", " + opModeName(mode::UpwardLaunch) + ", "
         + opModeName(mode::StationToStation) + " and " + opModeName(mode::DownwardLaunch);
}

} // namespace rw
