#include "platform/memory_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace rw {

namespace {

std::string describe(FileError::Kind kind, const std::string& path)
{
    return (kind == FileError::Kind::Open ? "Cannot open file " : "Cannot create file ") + path;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

} // namespace

FileError::FileError(Kind kind, std::string path, std::string reason)
    : std::runtime_error(describe(kind, path))
    , kind_(kind)
    , path_(std::move(path))
    , reason_(std::move(reason))
{
}

std::size_t MemoryStream::read(void* buffer, std::size_t count)
{
    if (position_ >= bytes_.size())
        return 0;
    const std::size_t n = std::min(count, bytes_.size() - position_);
    std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += n;
    return n;
}

void MemoryStream::write(const void* buffer, std::size_t count)
{
    if (count == 0)
        return;
    if (position_ + count > bytes_.size())
        bytes_.resize(position_ + count);
    std::memcpy(bytes_.data() + position_, buffer, count);
    position_ += count;
}

void MemoryStream::clear()
{
    bytes_.clear();
    position_ = 0;
}

void MemoryStream::setSize(std::size_t size)
{
    bytes_.resize(size);
}

void MemoryStream::copyFrom(const MemoryStream& source)
{
    if (&source == this) {
        position_ = bytes_.size();
        return;
    }
    bytes_ = source.bytes_;
    position_ = bytes_.size();
}

void MemoryStream::loadFromFile(const std::string& path)
{
    File file(std::fopen(path.c_str(), "rb"));
    if (!file)
        throw FileError(FileError::Kind::Open, path, std::strerror(errno));

    std::vector<std::uint8_t> content;
    std::uint8_t chunk[65536];
    for (;;) {
        const std::size_t n = std::fread(chunk, 1, sizeof chunk, file.get());
        content.insert(content.end(), chunk, chunk + n);
        if (n < sizeof chunk) {
            if (std::ferror(file.get()))
                throw FileError(FileError::Kind::Open, path, std::strerror(errno ? errno : EIO));
            break;
        }
    }
    bytes_ = std::move(content);
    position_ = 0;
}

void MemoryStream::saveToFile(const std::string& path) const
{
    File file(std::fopen(path.c_str(), "wb"));
    if (!file)
        throw FileError(FileError::Kind::Create, path, std::strerror(errno));
    if (std::fwrite(bytes_.data(), 1, bytes_.size(), file.get()) != bytes_.size())
        throw FileError(FileError::Kind::Create, path, std::strerror(errno ? errno : EIO));
    std::FILE* raw = file.release();
    if (std::fclose(raw) != 0)
        throw FileError(FileError::Kind::Create, path, std::strerror(errno ? errno : EIO));
}

} // namespace rw
