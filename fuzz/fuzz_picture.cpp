// Any bytes as a picture to import. The readers either refuse the file with
// a std::runtime_error or give a picture of at least one pixel whose buffer
// is exactly its size. The file's first bytes choose the reader as the
// fronts' do, so a fuzzer that finds one format's signature explores that
// reader's code (the BMP reader is compiled here, and so instrumented).
// Mapping the pixels to the palette is left out: it is the same for every
// picture of a size, and under the sanitizers it would take most of the
// time.

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>

#include "fuzz/property_check.h"
#include "preview/picture_formats.h"
#include "preview/preview_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> file(data, size);
    rw::RgbImage image;
    try {
        image = rw::readPicture(file);
    } catch (const std::runtime_error&) {
        return 0;
    }
    // Only a file of a kind the fronts take is read at all.
    RW_REQUIRE(rw::pictureFormatOf(file).has_value());
    RW_REQUIRE(image.width > 0 && image.height > 0);
    RW_REQUIRE(image.rgb.size() == std::size_t(image.width) * std::size_t(image.height) * 3);
    RW_REQUIRE(std::uint64_t(image.width) * std::uint64_t(image.height) <= rw::MaxImportPixels);
    return 0;
}
