#include "platform/memory_stream.h"

#include <algorithm>
#include <cstring>

namespace rw {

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

} // namespace rw
