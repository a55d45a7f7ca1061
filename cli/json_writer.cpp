#include "cli/json_writer.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace rw::cli {

namespace {

// The length of the well-formed UTF-8 sequence at the start of text, or 0
// when it is not one: a stray continuation byte, a sequence cut short, an
// overlong form, a surrogate or a code point past U+10FFFF.
std::size_t utf8Sequence(std::string_view text)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // the second byte's range
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else
        return 0;
    if (text.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    return length;
}

// The bytes a string cannot hold as they are: controls, the quote, the
// backslash, and every byte of a multi-byte sequence, which is checked.
constexpr auto Special = [] {
    std::array<bool, 256> special{};
    for (int c = 0; c < 256; ++c)
        special[std::size_t(c)] = c < 0x20 || c >= 0x80 || c == '"' || c == '\\';
    return special;
}();

// Whether any of the eight bytes in word is special: below 0x20, from 0x80,
// '"' or '\\'. Eight bytes a step, where a byte at a time made escaping a
// tenth of a record's cost.
bool anySpecial(std::uint64_t word)
{
    constexpr std::uint64_t Ones = 0x0101010101010101u;
    constexpr std::uint64_t Highs = 0x8080808080808080u;
    const auto zeroByte = [](std::uint64_t w) { return (w - Ones) & ~w & Highs; };
    const std::uint64_t control = (word - Ones * 0x20) & ~word & Highs;
    return ((word & Highs) | control | zeroByte(word ^ (Ones * '"')) | zeroByte(word ^ (Ones * '\\'))) != 0;
}

// The length of the run of plain bytes at the start of text.
std::size_t plainRun(std::string_view text)
{
    std::size_t n = 0;
    for (; n + 8 <= text.size(); n += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + n, 8);
        if (anySpecial(word))
            break;
    }
    while (n < text.size() && !Special[static_cast<unsigned char>(text[n])])
        ++n;
    return n;
}

} // namespace

void appendJsonString(std::string& out, std::string_view text)
{
    static constexpr char Hex[] = "0123456789abcdef";
    out += '"';
    std::size_t i = 0;
    while (i < text.size()) {
        // Most text needs no escape: copy such runs whole.
        const std::size_t plain = i + plainRun(text.substr(i));
        out.append(text.substr(i, plain - i));
        if (plain == text.size())
            break;
        i = plain;
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const std::size_t length = utf8Sequence(text.substr(i));
            if (length == 0) {
                out += "\xEF\xBF\xBD";
                ++i;
            } else {
                out.append(text.substr(i, length));
                i += length;
            }
            continue;
        }
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += Hex[c >> 4];
                out += Hex[c & 0x0F];
            } else {
                out += char(c);
            }
        }
        ++i;
    }
    out += '"';
}

void JsonWriter::newLine(std::size_t depth)
{
    text_ += '\n';
    text_.append(depth * std::size_t(indent_), ' ');
}

void JsonWriter::beforeValue()
{
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (depth_ == 0)
        return;
    if (!empty_[depth_ - 1])
        text_ += ',';
    empty_[depth_ - 1] = false;
    if (indent_ >= 0)
        newLine(depth_);
}

JsonWriter& JsonWriter::key(std::string_view name)
{
    // On one line, the comma, the quoted name and the colon go in as one
    // piece: a record is mostly its keys, and five appends a key cost more
    // than the figures after them.
    constexpr std::size_t Longest = 64;
    if (indent_ < 0 && !afterKey_ && name.size() <= Longest && plainRun(name) == name.size()) {
        char piece[Longest + 4];
        std::size_t n = 0;
        if (depth_ > 0) {
            if (!empty_[depth_ - 1])
                piece[n++] = ',';
            empty_[depth_ - 1] = false;
        }
        piece[n++] = '"';
        std::memcpy(piece + n, name.data(), name.size());
        n += name.size();
        piece[n++] = '"';
        piece[n++] = ':';
        text_.append(piece, n);
        afterKey_ = true;
        return *this;
    }
    beforeValue();
    if (plainRun(name) == name.size()) {
        text_ += '"';
        text_ += name;
        text_ += '"';
    } else {
        appendJsonString(text_, name);
    }
    text_ += indent_ >= 0 ? ": " : ":";
    afterKey_ = true;
    return *this;
}

void JsonWriter::open()
{
    if (depth_ == MaxDepth)
        throw std::length_error("JSON nested too deep");
    empty_[depth_++] = true;
}

JsonWriter& JsonWriter::beginObject()
{
    beforeValue();
    text_ += '{';
    open();
    return *this;
}

JsonWriter& JsonWriter::beginArray()
{
    beforeValue();
    text_ += '[';
    open();
    return *this;
}

JsonWriter& JsonWriter::close(char bracket)
{
    const bool empty = empty_[--depth_];
    if (!empty && indent_ >= 0)
        newLine(depth_);
    text_ += bracket;
    return *this;
}

JsonWriter& JsonWriter::endObject()
{
    return close('}');
}

JsonWriter& JsonWriter::endArray()
{
    return close(']');
}

JsonWriter& JsonWriter::value(std::string_view text)
{
    beforeValue();
    appendJsonString(text_, text);
    return *this;
}

JsonWriter& JsonWriter::value(bool b)
{
    beforeValue();
    text_ += b ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::value(double number)
{
    // JSON has no NaN or infinity.
    if (!std::isfinite(number))
        return null();
    beforeValue();
    char digits[32];
    // Most figures have two decimals at most (G forces, ratings, heights),
    // and their shortest text is the hundredths written out, which costs a
    // fraction of the general search. Below 10,000 that text is never longer
    // than the exponent form, which the general case would pick instead.
    const double hundredths = std::round(number * 100);
    if (std::abs(hundredths) < 1e6 && hundredths / 100 == number) {
        long long h = static_cast<long long>(hundredths);
        if (h < 0 || std::signbit(number))
            text_ += '-';
        h = h < 0 ? -h : h;
        text_.append(digits, std::to_chars(digits, digits + sizeof digits, h / 100).ptr);
        text_ += '.';
        text_ += char('0' + h % 100 / 10);
        if (h % 10)
            text_ += char('0' + h % 10);
        return *this;
    }
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    const std::string_view written(digits, std::size_t(end - digits));
    text_ += written;
    // A whole number still reads back as a floating-point one.
    if (written.find_first_of(".e") == std::string_view::npos)
        text_ += ".0";
    return *this;
}

JsonWriter& JsonWriter::integer(long long number)
{
    beforeValue();
    char digits[24];
    text_.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
    return *this;
}

JsonWriter& JsonWriter::unsignedInteger(unsigned long long number)
{
    beforeValue();
    char digits[24];
    text_.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
    return *this;
}

JsonWriter& JsonWriter::null()
{
    beforeValue();
    text_ += "null";
    return *this;
}

JsonWriter& JsonWriter::value(const std::vector<std::string>& texts)
{
    beginArray();
    for (const std::string& text : texts)
        value(text);
    return endArray();
}

} // namespace rw::cli
