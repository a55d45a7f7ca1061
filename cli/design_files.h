#pragma once

// The files the design commands read and write: .TD4 designs and the .TP4
// previews that live beside them.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/companion_preview.h"
#include "platform/memory_stream.h"

namespace rw::cli {

// The decoded design of a .TD4 file. Throws CliError.
MemoryStream readDesignFile(const std::string& path);

// The .TD4 file image of a design, as the window's Save writes it.
std::vector<std::uint8_t> encodeDesignFile(const MemoryStream& design);

// True when the path's extension is .TD4 in any letter case.
bool isDesignFileName(const std::string& path);

} // namespace rw::cli
