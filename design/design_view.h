#pragma once

// A read-only look at a decoded design: nothing reached through it can move
// a cursor or change a byte, so a function that takes one only reads.
//
// Reads follow the design's rule for short files: a byte at or past the end
// reads as 0. The element list is the pairs (code, flags) from the layout's
// track start up to and including nothing after the end marker; a list cut
// short by the end of the design stops at the last whole pair.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>

#include "design/track_design.h"
#include "platform/memory_stream.h"

namespace rw {

struct TrackElement {
    std::uint8_t code = 0;
    std::uint8_t flags = 0;

    bool operator==(const TrackElement&) const = default;
};

class DesignView {
public:
    DesignView() = default;
    DesignView(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    // A stream converts so that callers holding one need not unwrap it; the
    // view never touches the stream's position.
    DesignView(const MemoryStream& design) : bytes_(design.bytes()) {}

    std::size_t size() const { return bytes_.size(); }
    std::span<const std::uint8_t> bytes() const { return bytes_; }

    std::uint8_t byte(std::size_t offset) const { return offset < bytes_.size() ? bytes_[offset] : 0; }
    std::uint16_t word(std::size_t offset) const { return std::uint16_t(byte(offset) | byte(offset + 1) << 8); }

    std::uint8_t rideType() const { return byte(offset::RideType); }
    std::uint8_t vehicleType() const { return byte(offset::VehicleType); }
    std::uint8_t operatingMode() const { return byte(offset::OperatingMode); }
    std::uint8_t speedSetting() const { return byte(offset::SpeedSetting); }
    std::uint8_t flags() const { return byte(offset::DesignFlags); }
    bool isExpansionLayout() const { return (flags() & ExpansionFormatBit) != 0; }
    // Whether the elements are a maze's walls rather than track pieces.
    bool holdsMaze() const { return rideType() == MazeRideType; }
    std::size_t trackDataStart() const
    {
        return isExpansionLayout() ? ExpansionTrackDataStart : OriginalTrackDataStart;
    }

    // The track's elements, stopping before the end marker or at the end of
    // the design when there is none.
    class Elements;
    Elements elements() const;

private:
    std::span<const std::uint8_t> bytes_;
};

class DesignView::Elements {
public:
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = TrackElement;
        using difference_type = std::ptrdiff_t;
        using pointer = const TrackElement*;
        using reference = TrackElement;

        iterator() = default;
        iterator(std::span<const std::uint8_t> bytes, std::size_t at) : bytes_(bytes), at_(at) { settle(); }

        TrackElement operator*() const { return {bytes_[at_], bytes_[at_ + 1]}; }
        iterator& operator++()
        {
            at_ += 2;
            settle();
            return *this;
        }
        iterator operator++(int)
        {
            iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const iterator& other) const { return at_ == other.at_; }
        // The offset of the element's code byte in the design.
        std::size_t offset() const { return at_; }

    private:
        // An iterator that has nothing left to show stands at End.
        void settle()
        {
            if (at_ + 2 > bytes_.size() || bytes_[at_] == TrackEndMarker)
                at_ = End;
        }

        static constexpr std::size_t End = std::size_t(-1);
        std::span<const std::uint8_t> bytes_;
        std::size_t at_ = End;
    };

    Elements(std::span<const std::uint8_t> bytes, std::size_t start) : bytes_(bytes), start_(start) {}
    iterator begin() const { return iterator(bytes_, start_); }
    iterator end() const { return iterator(); }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t start_;
};

inline DesignView::Elements DesignView::elements() const { return Elements(bytes_, trackDataStart()); }

} // namespace rw
