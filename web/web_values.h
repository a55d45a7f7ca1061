#pragma once

// Bytes between the page's typed arrays and the core's vectors.

#include <cstdint>
#include <span>
#include <vector>

#include <emscripten/val.h>

namespace rw::web {

// A Uint8Array of its own (a copy), which stays valid when the module's
// memory grows.
inline emscripten::val bytesOf(std::span<const std::uint8_t> bytes)
{
    const emscripten::val view(emscripten::typed_memory_view(bytes.size(), bytes.data()));
    return emscripten::val::global("Uint8Array").new_(view);
}

inline std::vector<std::uint8_t> bytesFrom(const emscripten::val& array)
{
    std::vector<std::uint8_t> bytes(array["length"].as<std::size_t>());
    emscripten::val(emscripten::typed_memory_view(bytes.size(), bytes.data())).call<void>("set", array);
    return bytes;
}

} // namespace rw::web
