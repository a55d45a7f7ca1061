#pragma once

#include <cstdint>
#include <span>

#include <QString>

#include "platform/memory_stream.h"

namespace rw {

// Reads the whole file into stream. Throws FileError (Open) when it cannot.
void loadFile(const QString& path, MemoryStream& stream);

// Writes the bytes through a temporary file that replaces path only once it
// is complete, so a failed save never destroys the file already there.
// Throws FileError (Create) when it cannot.
void saveFile(const QString& path, std::span<const std::uint8_t> bytes);

// The design's preview: the path without its extension plus ".TP4", or, on a
// case-sensitive file system where that file does not exist, a file of the
// same stem whose extension is ".tp4" in another letter case. Empty when
// there is none.
QString findCompanionPreview(const QString& designPath);

// The path without its extension plus ".TP4", whether or not it exists.
QString companionPreviewName(const QString& designPath);

// The text after the last "/", "\" or ":".
QString fileNamePart(const QString& path);

} // namespace rw
