#pragma once

// What the file layer's tests ask of what it did: its failure, if any, and
// what a folder holds afterwards.

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_io.h"
#include "platform/native_path.h"
#include "support/test_support.h"

namespace rw::test {

inline Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

// The FileError action threw, or nothing when it did not.
template <class Action>
std::optional<FileError> failureOf(Action&& action)
{
    try {
        action();
    } catch (const FileError& e) {
        return e;
    }
    return std::nullopt;
}

// The names in folder as UTF-8, sorted.
inline std::vector<std::string> listing(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(utf8Path(entry.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace rw::test
