// Writes a first corpus for fuzz_picture_import into the folder given: small
// PNG, JPEG and BMP files of a few shapes and colour kinds, each behind the
// target's setup byte. Made at build time so that no picture is kept in the
// tree; the GIFs come from tests/data (scripts/fuzz copies them).

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <turbojpeg.h>
#include <zlib.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Samples row by row from the top, channels interleaved, the same on every run. Colour sums wrap
// at 256, while the fourth channel, the alpha, rises from left to right: at width 3 it is 0, 85,
// 170.
Bytes pixels(int width, int height, int channels)
{
    Bytes out;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c)
                out.push_back(std::uint8_t(c == 3 ? (x * 255 / width) : (x * 40 + y * 23 + c * 90)));
    return out;
}

// Most significant byte first, the order PNG uses for its numbers.
void put32(Bytes& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(std::uint8_t(v >> shift));
}

// The length counts the data alone, while the checksum covers the type and the data; that is why
// the two are joined in body first. The type must have four characters.
void chunk(Bytes& png, const char* type, const Bytes& data)
{
    put32(png, std::uint32_t(data.size()));
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    put32(png, std::uint32_t(crc32(0, body.data(), uInt(body.size()))));
}

// colourType 0 grey, 2 RGB, 6 RGBA; 8 bits a sample.
Bytes png(int width, int height, int colourType)
{
    const int channels = colourType == 0 ? 1 : colourType == 2 ? 3 : 4;
    const Bytes data = pixels(width, height, channels);
    Bytes raw;
    for (int y = 0; y < height; ++y) {
        // Each PNG row starts with its filter type, and 0 leaves the samples as they are. A 5 by 3
        // grey picture thus has 3 * (1 + 5) = 18 bytes before compression.
        raw.push_back(0);
        raw.insert(raw.end(), data.begin() + std::ptrdiff_t(y) * width * channels,
                   data.begin() + std::ptrdiff_t(y + 1) * width * channels);
    }
    // Holds the buffer's capacity going into compress() and the packed length coming out, so the
    // buffer is cut to it afterwards.
    uLongf size = compressBound(uLong(raw.size()));
    Bytes packed(size);
    compress(packed.data(), &size, raw.data(), uLong(raw.size()));
    packed.resize(size);
    Bytes out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes header;
    put32(header, std::uint32_t(width));
    put32(header, std::uint32_t(height));
    // After the size come the sample depth, the colour type, and zeros for the compression method,
    // filter method and no interlacing.
    header.insert(header.end(), {8, std::uint8_t(colourType), 0, 0, 0});
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", packed);
    chunk(out, "IEND", {});
    return out;
}

// Gives an empty result when the compressor fails, which main() turns into a failed run. For a
// grey picture the sampling argument is not used.
Bytes jpeg(int width, int height, bool grey, int sampling)
{
    const Bytes data = pixels(width, height, grey ? 1 : 3);
    tjhandle handle = tjInitCompress();
    // A null buffer has the library allocate one itself, so it must go back through tjFree() once
    // its bytes are copied.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    const int failed = tjCompress2(handle, data.data(), width, 0, height, grey ? TJPF_GRAY : TJPF_RGB, &out, &size,
                                   grey ? TJSAMP_GRAY : sampling, 80, 0);
    Bytes file;
    if (!failed)
        file.assign(out, out + size);
    tjFree(out);
    tjDestroy(handle);
    return file;
}

// Least significant byte first, as BMP wants it and the reverse of put32(). Bits above the low 16
// are dropped.
void put16le(Bytes& out, std::uint32_t v) { out.insert(out.end(), {std::uint8_t(v), std::uint8_t(v >> 8)}); }
void put32le(Bytes& out, std::uint32_t v)
{
    put16le(out, v & 0xFFFF);
    put16le(out, v >> 16);
}

// 24 bits a pixel, bottom-up rows padded to four bytes.
Bytes bmp(int width, int height)
{
    const Bytes data = pixels(width, height, 3);
    // Rounds the row up to a multiple of four: at width 13, 39 bytes become 40.
    const std::uint32_t row = std::uint32_t(width * 3 + 3) / 4 * 4;
    Bytes out = {'B', 'M'};
    // The pixels start after 54 bytes: 14 of file header and 40 of picture header. A 13 by 2
    // picture makes a file of 54 + 40 * 2 = 134 bytes.
    put32le(out, 54 + row * std::uint32_t(height));
    put32le(out, 0);
    put32le(out, 54);
    put32le(out, 40);
    put32le(out, std::uint32_t(width));
    put32le(out, std::uint32_t(height));
    put16le(out, 1);
    put16le(out, 24);
    // The rest of the picture header: no compression, then image size, resolution and palette
    // counts left at zero.
    for (int i = 0; i < 6; ++i)
        put32le(out, 0);
    // A positive height in the header means the bottom row comes first, so the rows are taken in
    // reverse.
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t p = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3;
            // BMP stores blue, green, red.
            out.insert(out.end(), {data[p + 2], data[p + 1], data[p]});
        }
        out.resize(out.size() + (row - std::uint32_t(width) * 3), 0);
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    // Exit code 2 is for wrong usage, 1 for a seed that could not be made or written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_picture_seeds FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    struct Seed {
        std::string name;
        Bytes file;
    };
    const Seed seeds[] = {
        {"grey.png", png(5, 3, 0)},       {"rgb.png", png(17, 9, 2)},          {"rgba.png", png(3, 12, 6)},
        {"colour.jpg", jpeg(16, 8, false, TJSAMP_420)}, {"tall.jpg", jpeg(7, 21, false, TJSAMP_444)},
        {"grey.jpg", jpeg(9, 9, true, TJSAMP_GRAY)},    {"wide.bmp", bmp(13, 2)},
    };
    // Fit, Fill with dithering, and over a preview twice with the other fitting.
    const std::uint8_t setups[] = {0x00, 0x03, 0x0C};
    for (const Seed& seed : seeds) {
        if (seed.file.empty())
            return 1;
        for (const std::uint8_t setup : setups) {
            // The setup value in the name, in decimal, keeps the variants of one picture apart:
            // 0x0C gives "12-wide.bmp". The folder must exist already, as opening a file does not
            // create it.
            std::ofstream out(folder + "/" + std::to_string(setup) + "-" + seed.name, std::ios::binary);
            out.put(char(setup));
            out.write(reinterpret_cast<const char*>(seed.file.data()), std::streamsize(seed.file.size()));
            // Catches a failed open as well, since writes to such a stream do nothing and leave it
            // failed.
            if (!out)
                return 1;
        }
    }
    return 0;
}
