#pragma once

// Byte codes written the way the rule tables are read by people: "1-3, 5,
// 7-8" or "none". The tables in this folder are kept in that form so that
// each one can be checked against its source by eye, and are expanded into
// flat arrays while compiling.
//
// Everything here runs during constant evaluation. A malformed list, a code
// past the table, or a code given two values throws, which turns into a
// compile error in the table that contains the mistake.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string_view>

namespace rw::codes {

// Calls visit(code) for every code of the list, in the order written.
template <typename Visit>
constexpr void forEachCode(std::string_view list, Visit visit)
{
    std::size_t i = 0;
    auto skipSpaces = [&] {
        while (i < list.size() && list[i] == ' ')
            ++i;
    };
    auto number = [&] {
        skipSpaces();
        if (i >= list.size() || list[i] < '0' || list[i] > '9')
            throw std::invalid_argument("code list: number expected");
        unsigned value = 0;
        while (i < list.size() && list[i] >= '0' && list[i] <= '9') {
            value = value * 10 + unsigned(list[i] - '0');
            if (value > 255)
                throw std::invalid_argument("code list: code above 255");
            ++i;
        }
        skipSpaces();
        return value;
    };

    skipSpaces();
    if (list.substr(i) == "none")
        return;
    for (;;) {
        const unsigned first = number();
        unsigned last = first;
        if (i < list.size() && list[i] == '-') {
            ++i;
            last = number();
            if (last <= first)
                throw std::invalid_argument("code list: range must ascend");
        }
        for (unsigned code = first; code <= last; ++code)
            visit(std::uint8_t(code));
        if (i == list.size())
            return;
        if (list[i] != ',')
            throw std::invalid_argument("code list: comma expected");
        ++i;
    }
}

// One class value and the codes that have it.
struct ClassCodes {
    std::uint8_t value;
    std::string_view codes;
};

// A table of N entries in which every code 0 to N-1 is given exactly one
// class by the lists; a code missing or given twice is an error.
template <std::size_t N>
constexpr std::array<std::uint8_t, N> classTable(std::initializer_list<ClassCodes> classes)
{
    std::array<bool, N> given{};
    std::array<std::uint8_t, N> table{};
    for (const ClassCodes& c : classes) {
        forEachCode(c.codes, [&](std::uint8_t code) {
            if (code >= N)
                throw std::invalid_argument("class table: code past the table");
            if (given[code])
                throw std::invalid_argument("class table: code given two classes");
            given[code] = true;
            table[code] = c.value;
        });
    }
    for (const bool g : given)
        if (!g)
            throw std::invalid_argument("class table: code without a class");
    return table;
}

} // namespace rw::codes
