/*
 * Builds the exception for a file failure, its message made from kind and path.
 */
#include "platform/file_io.h"

namespace rw {

namespace {

std::string describe(FileError::Kind kind, const std::string& path)
{
    return (kind == FileError::Kind::Open ? "Cannot open file " : "Cannot create file ") + path;
}

} // namespace

// The base is initialised first, so describe reads path before it is moved from.
FileError::FileError(Kind kind, std::string path, std::string reason)
    : std::runtime_error(describe(kind, path))
    , kind_(kind)
    , path_(std::move(path))
    , reason_(std::move(reason))
{
}

} // namespace rw
