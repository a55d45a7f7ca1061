#pragma once

// The files the design commands read and write: .TD4 designs and the .TP4
// previews that live beside them.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/memory_stream.h"

namespace rw::cli {

// The decoded design of a .TD4 file. Throws CliError.
MemoryStream readDesignFile(const std::string& path);

// The .TD4 file image of a design, as the window's Save writes it.
std::vector<std::uint8_t> encodeDesignFile(const MemoryStream& design);

// The design's companion preview: the file in the same folder with the same
// stem and the extension .TP4 in any letter case (.TP4 itself preferred).
// Empty when there is none. Throws CliError when the folder cannot be read.
std::string findCompanionPreview(const std::string& designPath);

// Where the preview of a design written to designPath goes: the same folder
// and stem, extension ".TP4".
std::string companionPreviewPath(const std::string& designPath);

// True when the path's extension is .TD4 in any letter case.
bool isDesignFileName(const std::string& path);

} // namespace rw::cli
