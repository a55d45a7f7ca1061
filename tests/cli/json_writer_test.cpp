/*
 * Compares the text JsonWriter makes with what nlohmann::json dumps for the same values, byte for
 * byte, so spacing and key order count too. One nested document goes through the writer at three
 * indents, then numbers and single bytes are swept through compact writers. Input that is not
 * valid UTF-8 goes straight to appendJsonString and is held against texts spelled out by hand.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "cli/json_writer.h"

namespace rw::cli {
namespace {

// Every kind of value the tool prints, nested as its records nest them.
std::string sampleDocument(int indent)
{
    JsonWriter w(indent);
    w.beginObject();
    // A hex escape takes in every hex digit that follows it, so the space after \x7f keeps the
    // letters of caf out of it.
    w.key("path").value("in/\"quoted\" \\ tab\there\nline\x01\x1f\x7f caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xA2");
    w.key("report").value(std::vector<std::string>{"Ride type: Wooden", "", "Excitement: 6.54"});
    w.key("empty object").beginObject().endObject();
    w.key("empty array").beginArray().endArray();
    w.key("numbers").beginArray();
    w.value(0).value(-1).value(std::numeric_limits<long long>::min());
    // The 8-bit values must come out as the numbers 255 and -3, not as characters.
    w.value(std::numeric_limits<unsigned long long>::max()).value(std::uint8_t(255)).value(std::int8_t(-3));
    w.value(3.2).value(0.1).value(100.0).value(-1.5).value(0.01).value(655.35).value(1e-7);
    w.endArray();
    w.key("flags").beginObject().key("yes").value(true).key("no").value(false).key("none").null().endObject();
    w.key("nested").beginArray().beginObject().key("code").value(52).endObject().beginArray().endArray().endArray();
    w.endObject();
    return w.take();
}

TEST(JsonWriter, WritesTheValuesAsNlohmannDumpsThemInEveryIndent)
{
    // ordered_json keeps keys in the order given; plain json would sort them and the texts would
    // differ. A brace list whose elements are all pairs starting with a string becomes an object,
    // other lists arrays.
    nlohmann::ordered_json expected = {
        {"path", "in/\"quoted\" \\ tab\there\nline\x01\x1f\x7f caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xA2"},
        {"report", {"Ride type: Wooden", "", "Excitement: 6.54"}},
        {"empty object", nlohmann::ordered_json::object()},
        {"empty array", nlohmann::ordered_json::array()},
        {"numbers",
         {0, -1, std::numeric_limits<long long>::min(), std::numeric_limits<unsigned long long>::max(), 255, -3, 3.2,
          0.1, 100.0, -1.5, 0.01, 655.35, 1e-7}},
        {"flags", {{"yes", true}, {"no", false}, {"none", nullptr}}},
        {"nested", {{{"code", 52}}, nlohmann::ordered_json::array()}},
    };
    for (const int indent : {-1, 2, 4}) {
        SCOPED_TRACE(indent);
        const std::string text = sampleDocument(indent);
        EXPECT_EQ(text, expected.dump(indent));
        EXPECT_EQ(nlohmann::ordered_json::parse(text), expected);
    }
}

// Figures of two decimals take a short way to their text; it must be the
// text the general one gives, whatever the figure, and texts must be copied
// whole whichever of their bytes need escaping.
TEST(JsonWriter, ShortWaysGiveTheSameTextAsTheGeneralOnes)
{
    std::vector<double> numbers = {-0.0, 9999.99, 10000.0, 99999.0, 1e15, 0.001, 0.125, 1.0 / 3, -655.36};
    // Takes every hundredth from -3000.00 to 200.00, then steps of 0.97 up to 10999.98, so that
    // the decimals keep changing: 200.00, 200.97, 201.94.
    for (int hundredths = -300000; hundredths <= 1100000; hundredths += hundredths < 20000 ? 1 : 97)
        numbers.push_back(hundredths / 100.0);
    for (const double number : numbers) {
        JsonWriter w;
        w.value(number);
        ASSERT_EQ(w.text(), nlohmann::json(number).dump()) << number;
    }
    std::string text = "a quite long plain run of text, then";
    for (int c = 0; c < 256; ++c) {
        for (const std::size_t at : {std::size_t(0), std::size_t(7), std::size_t(8), text.size() - 1}) {
            std::string sample = text;
            sample[at] = char(c);
            JsonWriter w;
            w.beginObject().key(sample).value(sample).endObject();
            const nlohmann::json expected = {{sample, sample}};
            // A byte from 0x80 up stands among ASCII here and so is not UTF-8; dump throws on that
            // by default, hence the handler that writes U+FFFD.
            ASSERT_EQ(w.text(), expected.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace))
                << c << " at " << at;
        }
    }
}

TEST(JsonWriter, ReplacesEachByteThatIsNotUtf8AndKeepsTheRest)
{
    const std::string R = "\xEF\xBF\xBD"; // U+FFFD
    // Each bad byte gets its own U+FFFD, not each bad sequence: the three bytes of a surrogate
    // give three, while E2 before x gives one and the x stays.
    const struct {
        const char* name;
        std::string text;
        std::string written;
    } cases[] = {
        {"Latin-1 name", "caf\xE9.TD4", "caf" + R + ".TD4"},
        {"stray continuation", "a\x80z", "a" + R + "z"},
        {"overlong slash", "\xC0\xAF", R + R},
        {"surrogate", "\xED\xA0\x80", R + R + R},
        {"past U+10FFFF", "\xF4\x90\x80\x80", R + R + R + R},
        {"cut short at the end", "ok\xE2\x82", "ok" + R + R},
        {"cut short before ASCII", "\xE2x", R + "x"},
        {"three-byte kept", "\xE2\x82\xAC", "\xE2\x82\xAC"},
        {"four-byte kept", "\xF0\x9F\x8E\xA2", "\xF0\x9F\x8E\xA2"},
        {"highest kept", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out;
        appendJsonString(out, c.text);
        EXPECT_EQ(out, "\"" + c.written + "\"");
        EXPECT_TRUE(nlohmann::json::accept(out));
    }
}

} // namespace
} // namespace rw::cli
