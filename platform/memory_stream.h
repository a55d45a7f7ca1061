#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace rw {

// A growable byte buffer with a current position: an open design is held in
// one while it is changed, and the transforms work on it in place.
//
// The end-of-stream behaviour is relied on elsewhere and is deliberate:
// read() delivers only the bytes that exist and leaves the rest of the
// caller's buffer untouched; write() at or past the end extends the stream,
// zero-filling any gap between the old end and the position.
class MemoryStream {
public:
    MemoryStream() = default;
    explicit MemoryStream(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

    // Copies up to count bytes from the position on; returns how many it
    // delivered (fewer at the end, 0 at or past it) and advances by that many.
    std::size_t read(void* buffer, std::size_t count);
    void write(const void* buffer, std::size_t count);

    void clear();
    std::size_t size() const { return bytes_.size(); }
    // Shrinking keeps the head; growing appends zero bytes. The position is
    // left alone, even when it ends up past the new end.
    void setSize(std::size_t size);
    std::size_t position() const { return position_; }
    void setPosition(std::size_t position) { position_ = position; }

    // Replaces the content with a copy of all of source's bytes; the
    // position goes to the end, as after writing them.
    void copyFrom(const MemoryStream& source);

    std::span<const std::uint8_t> bytes() const { return bytes_; }
    // For codecs that build or scan the whole buffer at once.
    std::vector<std::uint8_t>& buffer() { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

} // namespace rw
