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

// The path helpers of platform/, for Qt strings.
QString findCompanionPreview(const QString& designPath);
QString companionPreviewName(const QString& designPath);
QString fileNamePart(const QString& path);

} // namespace rw
