#pragma once

// JSON written straight into text, one value after another. Records printed
// by the thousand cost several times the work on their files when each was
// first built as a document and then dumped.
//
// The text is the same as nlohmann::json's dump() (indent -1) or dump(n),
// so that single-file output reads as it always has; text that is not valid
// UTF-8 (a file name from an old Windows disk) has each bad byte replaced by
// U+FFFD instead of failing the record.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace rw::cli {

class JsonWriter {
public:
    // indent < 0: all on one line, with no spaces; otherwise one member or
    // element a line, indented by that many spaces a level. Objects and
    // arrays nest at most 32 deep (std::length_error past that).
    explicit JsonWriter(int indent = -1) : indent_(indent) { text_.reserve(1024); }
    // Writes into buffer's memory, emptied first: a caller writing record
    // after record gives back what take() gave it.
    JsonWriter(std::string&& buffer, int indent) : indent_(indent), text_(std::move(buffer)) { text_.clear(); }

    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();
    // Inside an object: the member's name, before its value.
    JsonWriter& key(std::string_view name);

    JsonWriter& value(std::string_view text);
    JsonWriter& value(const char* text) { return value(std::string_view(text)); }
    JsonWriter& value(const std::string& text) { return value(std::string_view(text)); }
    JsonWriter& value(bool b);
    JsonWriter& value(double number);
    template <typename Integer>
        requires(std::is_integral_v<Integer> && !std::is_same_v<Integer, bool>)
    JsonWriter& value(Integer number)
    {
        if constexpr (std::is_signed_v<Integer>)
            return integer(static_cast<long long>(number));
        else
            return unsignedInteger(static_cast<unsigned long long>(number));
    }
    JsonWriter& null();
    // An array of strings, the commonest member of a record.
    JsonWriter& value(const std::vector<std::string>& texts);

    const std::string& text() const { return text_; }
    std::string take() { return std::move(text_); }

private:
    void beforeValue();
    void open();
    void newLine(std::size_t depth);
    JsonWriter& integer(long long number);
    JsonWriter& unsignedInteger(unsigned long long number);
    JsonWriter& close(char bracket);

    // Whether each open object or array is still empty, innermost last:
    // held in place, as records nest a few levels at most and a vector
    // cost an allocation a record.
    static constexpr std::size_t MaxDepth = 32;
    int indent_;
    std::string text_;
    std::array<bool, MaxDepth> empty_{};
    std::size_t depth_ = 0;
    bool afterKey_ = false;
};

// text as a JSON string, quotes included, escaped as JsonWriter does.
void appendJsonString(std::string& out, std::string_view text);

} // namespace rw::cli
