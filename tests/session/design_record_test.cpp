/*
 * Reads track designs into a record of named fields and checks the values, with designs built in
 * memory beside one stored sample. A design's bytes go through DesignView to readDesignRecord, and
 * valueOf then finds a field by its key and takes its value from the record. Later tests leave
 * records aside and check the field table itself: its keys, their order and the edition ranks.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "report/statistics_fields.h"
#include "rules/game_editions.h"
#include "session/design_record.h"
#include "support/test_support.h"
#include "track/track_walk.h"
#include "support/track_files.h"
#include "transforms/track_digest.h"

namespace rw {
namespace {

using test::Bytes;

// An original-layout design whose track is codes, each with flags 0.
Bytes designOf(const std::vector<std::uint8_t>& codes)
{
    // The track starts at byte 56, after a head left at zero.
    Bytes b(56, 0);
    for (const std::uint8_t code : codes)
        b.insert(b.end(), {code, 0});
    // The end marker is written even when there are no codes, so designOf({}) is 58 bytes: the
    // head and the marker.
    b.insert(b.end(), {255, 0});
    return b;
}

// One side is 2, 0, 43, with 43 the turn. The turn comes last, so taking the final code off opens
// the course.
std::vector<std::uint8_t> square() { return {2, 0, 43, 2, 0, 43, 2, 0, 43, 2, 0, 43}; }

const RecordField& field(std::string_view key)
{
    // An unknown key gives null here. Throwing stops the test with the misspelt key named, where
    // following the pointer would crash it.
    const RecordField* found = designRecordField(key);
    if (!found)
        throw std::logic_error("no record field " + std::string(key));
    return *found;
}

FieldValue valueOf(std::string_view key, const DesignRecord& record) { return recordValue(field(key), record); }

struct RecordCase {
    const char* what;
    Bytes design;
};

std::vector<RecordCase> recordCases()
{
    std::vector<std::uint8_t> higher = square();
    higher[0] = 6; // flat to up
    higher[1] = 9; // up to flat: the track ends a land step above its start
    std::vector<std::uint8_t> open = square();
    // Eleven codes remain and the fourth 43 is gone, so the track cannot come back to its start.
    open.pop_back();
    return {
        {"the sample design", test::readDesign(test::testDataPath("wooden-simple.TD4"))},
        {"a closed square", designOf(square())},
        {"a square without its last turn", designOf(open)},
        {"a square ending a step higher", designOf(higher)},
        {"no track", designOf({})},
    };
}

// scan reads the record from the measure of the track, plan and the page
// from the walk they draw: the two must give the same record, and the
// track's fields must be what the walk found.
TEST(DesignRecord, FromTheMeasureAndFromTheWalkAlike)
{
    for (const RecordCase& c : recordCases()) {
        SCOPED_TRACE(c.what);
        const DesignView view(c.design);
        const TrackWalk walk = walkTrack(view);
        const DesignRecord measured = readDesignRecord(view);
        const DesignRecord walked = readDesignRecord(view, walk);
        for (const RecordField& f : designRecordFields()) {
            SCOPED_TRACE(f.key);
            // The four parts are compared whatever kind of value the field holds, so a value put
            // in the wrong part by one of the two readings fails as well.
            const FieldValue a = recordValue(f, measured), b = recordValue(f, walked);
            EXPECT_EQ(a.present, b.present);
            EXPECT_EQ(a.whole, b.whole);
            EXPECT_EQ(a.decimal, b.decimal);
            EXPECT_EQ(a.text, b.text);
        }

        EXPECT_EQ(valueOf("closed", measured).whole, walk.closed);
        const FieldValue problem = valueOf("circuitProblem", measured);
        // The problem is there exactly when the circuit is open. Its text is compared under that
        // condition, since a closed circuit has none.
        EXPECT_EQ(problem.present, !walk.closed);
        if (problem.present) {
            EXPECT_EQ(problem.text, walk.problem);
        }
        EXPECT_EQ(valueOf("tiles.width", measured).whole, walk.width());
        EXPECT_EQ(valueOf("tiles.length", measured).whole, walk.length());
        // The walk measures height in sixteenths of a land step. Dividing by 16 is exact in a
        // double, so the values can be compared without a tolerance.
        EXPECT_EQ(valueOf("minHeightLandSteps", measured).decimal, walk.minHeight / 16.0);
        EXPECT_EQ(valueOf("maxHeightLandSteps", measured).decimal, walk.maxHeight / 16.0);
        std::size_t elements = 0;
        for ([[maybe_unused]] const TrackElement e : view.elements())
            ++elements;
        EXPECT_EQ(valueOf("elements", measured).whole, static_cast<long long>(elements));
        // Sixteen hex digits and the closing null. The format pads with zeros, so a hash of 0x1a
        // would give fourteen zeros and then 1a.
        char digest[17];
        std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(trackHash(view)));
        EXPECT_EQ(valueOf("track", measured).text, std::string_view(digest));
    }
}

TEST(DesignRecord, TheSampleDesign)
{
    // These values are written out by hand: the comparison of the two readings would still pass if
    // both went wrong in the same way.
    const Bytes design = test::readDesign(test::testDataPath("wooden-simple.TD4"));
    const DesignRecord record = readDesignRecord(DesignView(design));
    EXPECT_EQ(valueOf("layout", record).text, "expansion");
    EXPECT_EQ(valueOf("rideType.code", record).whole, 0);
    EXPECT_EQ(valueOf("edition", record).text, "added-attractions");
    EXPECT_EQ(valueOf("editionReason", record).text, record.edition.reason);
    EXPECT_FALSE(record.edition.reason.empty());
    EXPECT_EQ(valueOf("elements", record).whole, 6);
    // A fixed value shows a change in trackHash itself, which comparing the field with trackHash
    // cannot.
    EXPECT_EQ(valueOf("track", record).text, "7c7b0ad67837aa84");
    EXPECT_EQ(valueOf("closed", record).whole, 1);
    EXPECT_FALSE(valueOf("circuitProblem", record).present);
    EXPECT_EQ(valueOf("tiles.width", record).whole, 4);
    EXPECT_EQ(valueOf("tiles.length", record).whole, 5);
}

TEST(DesignRecord, HeightsInLandSteps)
{
    // Codes 6 and 9 together climb one land step and nothing later descends, so the lowest point
    // is the start at 0.0 and the highest is 1.0.
    std::vector<std::uint8_t> codes = square();
    codes[0] = 6;
    codes[1] = 9;
    const DesignRecord record = readDesignRecord(DesignView(designOf(codes)));
    EXPECT_EQ(valueOf("minHeightLandSteps", record).decimal, 0.0);
    EXPECT_EQ(valueOf("maxHeightLandSteps", record).decimal, 1.0);
    EXPECT_EQ(valueOf("closed", record).whole, 0);
    EXPECT_EQ(valueOf("circuitProblem", record).text,
              "the track comes back to its start 1 land step above where it began");
}

// The writers put a code's parts in one object under its key, so they must
// come one after the other; and the statistics keep the report's order.
TEST(DesignRecordFields, EveryKeyOnceAndEveryGroupTogether)
{
    std::set<std::string_view> keys, groupsClosed;
    std::string_view group;
    std::vector<std::string_view> statistics;
    for (const RecordField& f : designRecordFields()) {
        SCOPED_TRACE(f.key);
        EXPECT_TRUE(keys.insert(f.key).second) << "twice";
        // With two booleans, != means exactly one is true: a field comes from a statistic or from
        // its own reader, not both and not neither.
        EXPECT_TRUE((f.statistic != nullptr) != (f.read != nullptr)) << "read one way";
        EXPECT_EQ(designRecordField(f.key), &f);
        // The group is what stands before the first dot: tiles.width gives tiles. Without a dot
        // find returns npos, and substr then gives the whole key, as for closed.
        const std::string_view here = f.key.substr(0, f.key.find('.'));
        if (here != group) {
            // A group is closed once another begins. With keys a.x, b, a.y, group a closes at b
            // and is found closed again at a.y, which fails.
            groupsClosed.insert(group);
            EXPECT_FALSE(groupsClosed.contains(here)) << "a group split";
            group = here;
        }
        if (f.statistic) {
            EXPECT_EQ(f.statistic->key, f.key);
            statistics.push_back(f.key);
        }
    }
    std::vector<std::string_view> report;
    for (const StatisticsField& f : statisticsFields())
        report.push_back(f.key);
    EXPECT_EQ(statistics, report);

    // Lookup takes whole keys in their exact letter case: a group name such as tiles is no key,
    // and Track is not track.
    for (const std::string_view missing : {"", "rideType", "tiles", "Track", "nonsense"})
        EXPECT_EQ(designRecordField(missing), nullptr) << missing;
}

// --where edition<... and the page's sort go by these ranks: every edition in
// release order, and no other field ranked.
TEST(DesignRecordFields, EditionsRankInReleaseOrder)
{
    const RecordField& edition = field("edition");
    const GameEdition order[] = {GameEdition::Original, GameEdition::AddedAttractions, GameEdition::LoopyLandscapes};
    // Stops here on a different count, because the loop below indexes order by the position in
    // ranks.
    ASSERT_EQ(edition.ranks.size(), std::size(order));
    for (std::size_t i = 0; i < edition.ranks.size(); ++i)
        EXPECT_EQ(edition.ranks[i], editionId(order[i]));
    EXPECT_FALSE(edition.rankWords.empty());
    for (const RecordField& f : designRecordFields())
        if (&f != &edition) {
            EXPECT_TRUE(f.ranks.empty() && f.rankWords.empty()) << f.key;
        }
}

} // namespace
} // namespace rw
