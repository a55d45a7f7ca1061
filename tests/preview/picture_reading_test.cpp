/*
 * Builds picture files in memory and follows them through recognition, decoding and conversion to
 * a preview. The kind is judged from a file's bytes, readPicture hands back RGB rows for every
 * kind, and files that can't be read must be refused with a reason that says why. Large pictures
 * are converted a second way, while they are being decoded, and that result is held against the
 * one made from the whole picture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>

#include <png.h>
#include <turbojpeg.h>

#include "preview/game_palette.h"
#include "preview/picture_formats.h"
#include "preview/png_file.h"
#include "preview/preview_import.h"
#include "support/picture_files.h"
#include "support/test_support.h"

namespace rw {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::BmpKind;
using test::Colour;
using test::GifFrame;

// The leading bytes decide, and few are needed: a GIF is known from its six-letter signature, a
// PNG from its eight bytes. A PNG signature cut to four bytes gives no kind. The letters BM alone
// don't make a BMP, as ordinary text may start with them.
TEST(PictureFormat, IsTheFilesOwnWordWhateverItsName)
{
    const struct {
        const char* name;
        Bytes start;
        std::optional<PictureFormat> format;
    } cases[] = {
        {"PNG", {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0}, PictureFormat::Png},
        {"JPEG", {0xff, 0xd8, 0xff, 0xe0}, PictureFormat::Jpeg},
        {"GIF 87a", {'G', 'I', 'F', '8', '7', 'a', 1}, PictureFormat::Gif},
        {"GIF 89a", {'G', 'I', 'F', '8', '9', 'a', 1}, PictureFormat::Gif},
        {"BMP, version 5 header", test::bmpOf(1, 1, Bytes(4, 9), BmpKind::Rgba32), PictureFormat::Bmp},
        {"BMP, Windows 3 header", test::bmpOf(1, 1, Bytes(4, 9), BmpKind::Rgb24), PictureFormat::Bmp},
        {"a text that starts with BM", Bytes{'B', 'M', 'W', ' ', 'i', 's', ' ', 'a', ' ', 'c', 'a', 'r',
                                             ' ', 'b', 'r', 'a', 'n', 'd', '.'},
         std::nullopt},
        {"a GIF of no version", {'G', 'I', 'F', '8', '8', 'a', 1}, std::nullopt},
        {"PNG cut short", {0x89, 'P', 'N', 'G'}, std::nullopt},
        {"nothing", {}, std::nullopt},
        {"a design", test::readTestData("wooden-simple.TD4"), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pictureFormatOf(c.start), c.format);
    }
}

TEST(PictureFormat, NamesTheSameKindsAFolderGivesPicturesBy)
{
    // Case doesn't matter, and a dot in a folder's name doesn't disturb the search for the
    // extension.
    for (const char* name : {"a.png", "B.PNG", "c.jpg", "d.JPEG", "e.Gif", "f.bmp", "dir.x/g.BMP"})
        EXPECT_TRUE(isPictureFileName(name)) << name;
    // Only the last extension counts, so d.png.txt is no picture. A bare "gif" has no extension,
    // and "e.bmp/" ends in a separator and so has no file name.
    for (const char* name : {"a.tp4", "b.webp", "c.tiff", "gif", "d.png.txt", "e.bmp/"})
        EXPECT_FALSE(isPictureFileName(name)) << name;
}

// The start of a JPEG: an application segment, then a frame of the given
// number of colour components (greyscale 1, colour 3, CMYK 4).
Bytes jpegStart(std::uint8_t components)
{
    // The start marker, then an application segment of length 0x10: 16 bytes, counting the two of
    // the length itself and the 14 that follow.
    Bytes b = {0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};
    // The frame's length is 8 bytes plus 3 for each component, so 17 for a colour picture. The
    // frame describes 16 x 16 pixels of 8 bits.
    b.insert(b.end(), {0xff, 0xc0, 0x00, std::uint8_t(8 + 3 * components), 8, 0, 16, 0, 16, components});
    // Each component has a number, its sampling factors and a table number. No picture data
    // follows, so these bytes are enough to recognise a JPEG but not to decode one.
    for (std::uint8_t c = 1; c <= components; ++c)
        b.insert(b.end(), {c, 0x11, 0});
    return b;
}

// A BMP with its header's size or its compression changed.
Bytes bmpWith(std::uint32_t header, std::uint32_t compression)
{
    Bytes b = test::bmpOf(1, 1, Bytes(4, 9), BmpKind::Rgb24);
    // Both fields are little-endian: the header's size lies at byte 14, straight after the file
    // header, and the compression at byte 30.
    for (int i = 0; i < 4; ++i) {
        b[14 + std::size_t(i)] = std::uint8_t(header >> (8 * i));
        b[30 + std::size_t(i)] = std::uint8_t(compression >> (8 * i));
    }
    return b;
}

// A front's decoder may read variants of the kinds that the core's readers
// leave out (Qt and the browsers read CMYK JPEGs and run-length encoded
// BMPs): those are no kind of the fronts' either, and the tool says why.
TEST(PictureFormat, LeavesOutWhatTheCoresReadersDoNotReadAndSaysWhy)
{
    const struct {
        const char* name;
        Bytes file;
        std::optional<PictureFormat> format;
        const char* reason; // the start of readPicture's refusal; none when taken
    } cases[] = {
        {"greyscale JPEG", jpegStart(1), PictureFormat::Jpeg, nullptr},
        {"colour JPEG", jpegStart(3), PictureFormat::Jpeg, nullptr},
        {"JPEG cut before its frame", Bytes{0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 'J'}, PictureFormat::Jpeg, nullptr},
        {"CMYK JPEG", jpegStart(4), std::nullopt, "Not a readable JPEG picture: CMYK, which is not read"},
        {"BMP of bit masks", bmpWith(40, 3), PictureFormat::Bmp, nullptr},
        {"BMP of the core header", bmpWith(12, 0), PictureFormat::Bmp, nullptr},
        {"run-length encoded BMP", test::bmpOf(5, 3, Bytes(60, 9), BmpKind::Rle8), std::nullopt,
         "Not a readable BMP picture: run-length encoded, which is not read"},
        {"BMP holding a PNG", bmpWith(124, 5), std::nullopt, "Not a readable BMP picture: compressed in a way"},
        {"OS/2 BMP", bmpWith(64, 0), std::nullopt, "Not a readable BMP picture: an OS/2 second-version BMP"},
        {"a text that starts with BM", bmpWith(0x20746f6e, 0), std::nullopt, "Not a PNG, JPEG, GIF or BMP picture"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pictureFormatOf(c.file), c.format);
        // Cases without a reason are accepted kinds. Several are only the start of a file, so they
        // are not given to readPicture.
        if (!c.reason)
            continue;
        try {
            (void)readPicture(c.file);
            // Reached only if nothing was thrown; without it a picture read by mistake would pass
            // the test.
            ADD_FAILURE() << "read";
        } catch (const std::runtime_error& e) {
            // rfind with position 0 tests for a prefix: it gives 0 only if the message starts with
            // the reason. The wording after that is left open.
            EXPECT_EQ(std::string(e.what()).rfind(c.reason, 0), 0u) << e.what();
        }
    }
}

// Four colours and a transparent index, in a 4 x 3 screen.
const std::vector<Colour> Four = {{200, 30, 30}, {30, 160, 40}, {40, 60, 200}, {230, 220, 60}, {9, 9, 9}};
// Three rows of four indexes. Index 4 is the fifth colour, (9, 9, 9), close to black but not equal
// to it, so a transparent pixel shown in its own colour would be noticed.
const Bytes FourIndexes = {0, 1, 2, 3, 3, 2, 1, 0, 4, 4, 0, 1};

// The pixels a reader should deliver for these indexes. The default of -1 equals no index, so
// nothing is then transparent.
Bytes rgbOf(const std::vector<Colour>& colours, const Bytes& indexes, int transparent = -1)
{
    Bytes rgb;
    for (const std::uint8_t i : indexes) {
        const Colour c = i == transparent ? Colour{0, 0, 0} : colours[i];
        rgb.insert(rgb.end(), c.begin(), c.end());
    }
    return rgb;
}

TEST(ReadGif, GivesTheFirstPictureInItsColours)
{
    const Bytes expected = rgbOf(Four, FourIndexes);
    // In the last case the 2 x 2 picture at (1, 1) covers the middle of the lower two rows. The
    // expected rows are therefore 4 4 4 4, then 4 0 1 4, then 4 2 3 4, with 4 turned to black. The
    // second picture, all of index 2, must not show.
    const struct {
        const char* name;
        Bytes file;
        Bytes rgb;
    } cases[] = {
        {"global colours", test::gifOf(4, 3, Four, {{.width = 4, .height = 3, .indexes = FourIndexes}}), expected},
        {"interlaced", test::gifOf(4, 3, Four, {{.width = 4, .height = 3, .indexes = FourIndexes, .interlaced = true}}), expected},
        {"its own colours", test::gifOf(4, 3, {}, {{.width = 4, .height = 3, .indexes = FourIndexes, .localColours = Four}}),
         expected},
        // A transparent colour is laid over black, as every front lays it.
        {"transparent", test::gifOf(4, 3, Four, {{.width = 4, .height = 3, .indexes = FourIndexes, .transparent = 1}}), rgbOf(Four, FourIndexes, 1)},
        // Only the first picture counts; the rest of the screen is left
        // transparent by it, so black.
        {"a smaller first picture, then another",
         test::gifOf(4, 3, Four, {{.left = 1, .top = 1, .width = 2, .height = 2, .indexes = {0, 1, 2, 3}},
                                  {.width = 4, .height = 3, .indexes = Bytes(12, 2)}}),
         rgbOf(Four, {4, 4, 4, 4, 4, 0, 1, 4, 4, 2, 3, 4}, 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RgbImage image = readGif(c.file);
        EXPECT_EQ(image.width, 4);
        EXPECT_EQ(image.height, 3);
        EXPECT_EQ(image.rgb, c.rgb);
        // readPicture has to find the GIF reader by itself and give the same pixels.
        EXPECT_EQ(readPicture(c.file).rgb, c.rgb);
    }
}

TEST(ReadGif, RefusesWhatItCannotShowAndKeepsWhatACutFileHolds)
{
    // Colours in no pattern, so that the picture's data runs over many of
    // the file's blocks and a cut leaves whole ones before it.
    Bytes indexes;
    // A fixed seed makes the same picture in every run, so the cut always falls in the same place.
    std::uint32_t seed = 12345;
    for (int i = 0; i < 64 * 64; ++i) {
        seed = seed * 1103515245u + 12345u;
        // The upper bits are used because the low bits of such a generator repeat after a few
        // steps.
        indexes.push_back(std::uint8_t((seed >> 16) % 5));
    }
    const Bytes whole = test::gifOf(64, 64, Four, {{.width = 64, .height = 64, .indexes = indexes}});
    const Bytes cut(whole.begin(), whole.begin() + std::ptrdiff_t(whole.size() / 2));
    const RgbImage half = readGif(cut);
    const Bytes expected = rgbOf(Four, indexes);
    ASSERT_EQ(half.rgb.size(), expected.size());
    // The first eight rows, 1,536 bytes, must be right despite the cut. The last row was never
    // reached and must be black, not left undefined.
    EXPECT_TRUE(std::equal(half.rgb.begin(), half.rgb.begin() + 64 * 3 * 8, expected.begin()));
    EXPECT_EQ(Bytes(half.rgb.end() - 64 * 3, half.rgb.end()), Bytes(64 * 3, 0));

    Bytes huge = test::gifOf(4, 3, Four, {{.width = 4, .height = 3, .indexes = FourIndexes}});
    huge[6] = huge[7] = huge[8] = huge[9] = 0xff; // a 65535 x 65535 screen
    // giflib writes no picture without colours, so the table is taken out
    // of a file afterwards: its flag in the screen's byte, then its entries.
    Bytes colourless = test::gifOf(4, 3, Four, {{.width = 4, .height = 3, .indexes = FourIndexes}});
    // The low three bits n of byte 10 stand for 2 to the power n + 1 colours of three bytes each.
    // For eight colours n is 2, and 3 << 3 gives 24 bytes.
    const std::size_t tableSize = 3u << ((colourless[10] & 7) + 1);
    // The top bit says that a global colour table follows. It has to be cleared along with the
    // removal, or the picture's data would be taken for colours.
    colourless[10] &= 0x7f;
    // The table starts at byte 13, behind the six bytes of the signature and the seven of the
    // screen description.
    colourless.erase(colourless.begin() + 13, colourless.begin() + 13 + std::ptrdiff_t(tableSize));
    const struct {
        const char* name;
        Bytes file;
        const char* reason;
    } cases[] = {
        {"no GIF", test::readTestData("wooden-simple.TD4"), "Not a GIF picture"},
        {"no colour table", colourless, "it has no colour table"},
        {"no picture", test::gifOf(4, 3, Four, {}), "it holds no picture"},
        {"too large", huge, "GIF picture too large: 65535 x 65535 pixels"},
        {"cut in its header", Bytes(whole.begin(), whole.begin() + 10), "Not a readable GIF picture"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            (void)readGif(c.file);
            ADD_FAILURE() << "read";
        } catch (const std::runtime_error& e) {
            // Here the reason may stand anywhere in the message, unlike the prefix test above.
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

// Five pixels a row, so that 24-bit rows need padding; alpha in the last
// two.
Bytes sampleRgba()
{
    // Red grows with x and green with y, so a picture read mirrored or upside down would differ. A
    // 24-bit row takes 15 bytes and is padded to 16. The alphas of a row are 255, 255, 255, 128
    // and 0.
    Bytes rgba;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            rgba.insert(rgba.end(), {std::uint8_t(40 * x + 10), std::uint8_t(70 * y + 5), std::uint8_t(x == y ? 250 : 90),
                                     std::uint8_t(x < 3 ? 255 : x == 3 ? 128 : 0)});
    return rgba;
}

Bytes composed(const Bytes& rgba, bool withAlpha)
{
    Bytes rgb;
    // With alpha, a colour is laid over black and rounded: red 130 at alpha 128 gives (16640 +
    // 127) / 255 = 65. Without it the colour is taken as it stands, since 24-bit and palette files
    // hold no alpha.
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        for (std::size_t c = 0; c < 3; ++c)
            rgb.push_back(withAlpha ? std::uint8_t((rgba[i + c] * rgba[i + 3] + 127) / 255) : rgba[i + c]);
    return rgb;
}

TEST(ReadBmp, GivesEachWayOfHoldingPixelsTheSamePicture)
{
    const Bytes rgba = sampleRgba();
    const struct {
        BmpKind kind;
        Bytes rgb;
    } cases[] = {
        {BmpKind::Rgb24, composed(rgba, false)},
        {BmpKind::Palette8, composed(rgba, false)},
        {BmpKind::Rgba32, composed(rgba, true)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.kind));
        const Bytes file = test::bmpOf(5, 3, rgba, c.kind);
        const RgbImage image = readBmp(file);
        EXPECT_EQ(image.width, 5);
        EXPECT_EQ(image.height, 3);
        EXPECT_EQ(image.rgb, c.rgb);
        // The same pixels are expected when the kind is first worked out from the bytes.
        EXPECT_EQ(readPicture(file).rgb, c.rgb);
    }
}

TEST(ReadBmp, RefusesWhatItCannotRead)
{
    const Bytes good = test::bmpOf(5, 3, sampleRgba(), BmpKind::Rgb24);
    Bytes huge = good;
    // The width lies at byte 18 and the height at byte 22, four little-endian bytes each. The
    // upper two bytes of both are already 0 in a 5 x 3 picture.
    huge[18] = huge[19] = huge[22] = huge[23] = 0xff; // 65535 x 65535
    Bytes tooMany = good;
    // Bytes 0 and 5 make 0x0500 = 1280, and 0 and 3 make 0x0300 = 768. The file still holds only
    // three rows of 16 bytes, so the reader must weigh the claimed size against the bytes that are
    // there.
    tooMany[18] = 0; // 1280 x 768 pixels from a small file
    tooMany[19] = 5;
    tooMany[22] = 0;
    tooMany[23] = 3;
    // The file cut at 30 bytes ends just before the compression field, so the header can't be read
    // to its end.
    const struct {
        const char* name;
        Bytes file;
        const char* reason;
    } cases[] = {
        {"no BMP", test::readTestData("wooden-simple.TD4"), "Not a BMP picture"},
        {"run-length encoded", test::bmpOf(5, 3, sampleRgba(), BmpKind::Rle8), "Not a readable BMP picture"},
        {"too large", huge, "BMP picture too large: 65535 x 65535 pixels"},
        {"more pixels than bytes", tooMany, "1280 x 768 pixels cannot come from"},
        {"cut in its header", Bytes(good.begin(), good.begin() + 30), "Not a readable BMP picture"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            (void)readBmp(c.file);
            ADD_FAILURE() << "read";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

// The same pixels make the same preview from every kind of file, and what is
// none of them is refused by naming the kinds there are.
// A PNG of any layout libpng writes, from rgba (four bytes a pixel): grey
// types take the green, 16-bit samples repeat each byte, a palette takes
// the colours in order of first sight and a transparent entry for alpha 0.
Bytes pngOf(int width, int height, const Bytes& rgba, int colourType, int depth, bool interlaced)
{
    // Callbacks through which libpng writes into memory instead of a file; the pointer it hands
    // back is the one to the output given to png_set_write_fn.
    struct Out {
        static void write(png_structp png, png_bytep data, png_size_t length)
        {
            auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
            out->insert(out->end(), data, data + length);
        }
        // The bytes are already in the vector, so there is nothing to flush.
        static void flush(png_structp) {}
    };
    const bool palette = colourType == PNG_COLOR_TYPE_PALETTE;
    // One sample for a palette index or grey, three for colour, and one more for alpha: 1, 2, 3 or
    // 4 in all.
    const int channels = palette ? 1 : (colourType & PNG_COLOR_MASK_COLOR ? 3 : 1) + (colourType & PNG_COLOR_MASK_ALPHA ? 1 : 0);
    std::vector<png_color> colours;
    std::vector<png_byte> alphas;
    std::vector<Bytes> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = &rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
            Bytes& row = rows[std::size_t(y)];
            if (palette) {
                std::size_t i = 0;
                // Alpha is part of the comparison, so one colour with two alphas gets two entries.
                // An index is one byte, so the picture may have at most 256 such pairs.
                while (i < colours.size() && !(colours[i].red == p[0] && colours[i].green == p[1] &&
                                               colours[i].blue == p[2] && alphas[i] == p[3]))
                    ++i;
                if (i == colours.size()) {
                    colours.push_back({p[0], p[1], p[2]});
                    alphas.push_back(p[3]);
                }
                row.push_back(std::uint8_t(i));
                continue;
            }
            Bytes samples = channels >= 3 ? Bytes{p[0], p[1], p[2]} : Bytes{p[1]};
            // Only the layouts with 2 and 4 channels have alpha, which comes last in each pixel.
            if (channels % 2 == 0)
                samples.push_back(p[3]);
            for (const std::uint8_t v : samples) {
                row.push_back(v);
                // Repeating the byte keeps the exact shade in 16 bits: 0xAB becomes 0xABAB, the
                // same share of 65535 as 0xAB is of 255.
                if (depth == 16)
                    row.push_back(v);
            }
        }
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here. The jump would skip the destructors of C++
    // objects, so the program ends instead of carrying on.
    if (setjmp(png_jmpbuf(png)))
        std::abort();
    png_set_write_fn(png, &out, Out::write, Out::flush);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), depth, colourType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    if (palette) {
        png_set_PLTE(png, info, colours.data(), int(colours.size()));
        // One alpha for each palette entry, in the same order; the two lists always grow together.
        png_set_tRNS(png, info, alphas.data(), int(alphas.size()), nullptr);
    }
    png_write_info(png, info);
    // The pointers lead into the rows, which must not change from here on. png_write_image goes
    // over them several times if the picture is interlaced.
    std::vector<png_bytep> pointers;
    for (Bytes& row : rows)
        pointers.push_back(row.data());
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

Bytes jpegOf(int width, int height, const Bytes& rgba)
{
    Bytes rgb;
    // JPEG has no alpha, so the fourth byte of each pixel is dropped and see-through pixels keep
    // their colour.
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        rgb.insert(rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
    tjhandle handle = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // Quality 95 and full colour resolution (4:4:4) keep the loss small. The null buffer makes the
    // library allocate the memory itself, which is why tjFree releases it.
    const int failed = tjCompress2(handle, rgb.data(), width, 0, height, TJPF_RGB, &out, &size, TJSAMP_444, 95, 0);
    // If compression fails the result is an empty file, which no reader takes for a picture.
    Bytes file(out, out + (failed ? 0 : size));
    tjFree(out);
    tjDestroy(handle);
    return file;
}

// How far apart two previews are as an eye sees them: the largest
// difference of a colour channel between the mean colours of any 8 x 8
// block, so that dithering's patterns, which a shade's change moves about,
// count for what they show.
double apart(const IndexedPicture& a, const IndexedPicture& b)
{
    double most = 0;
    // Only whole blocks count; up to seven columns or rows at the right and bottom edges are left
    // out. Both previews must have the same size, as a's size is used for both.
    for (int top = 0; top + 8 <= a.height(); top += 8)
        for (int left = 0; left + 8 <= a.width(); left += 8) {
            double sum[3] = {};
            for (int y = top; y < top + 8; ++y)
                for (int x = left; x < left + 8; ++x) {
                    const PaletteEntry& p = GamePaletteTable[a.pixel(x, y)];
                    const PaletteEntry& q = GamePaletteTable[b.pixel(x, y)];
                    // The differences keep their sign, so within a block they cancel: 32 pixels
                    // brighter by 40 and 32 darker by 40 sum to 0. Only a shift of the mean
                    // remains.
                    sum[0] += p.red - q.red;
                    sum[1] += p.green - q.green;
                    sum[2] += p.blue - q.blue;
                }
            for (const double s : sum)
                most = std::max(most, std::abs(s) / 64);
        }
    return most;
}

TEST(ReadPicture, ALargePictureReadAsItIsDecodedGivesThePreviewOfTheWhole)
{
    // Just over the size decoded whole: soft shapes, a band of fine
    // stripes, and (for the layouts with alpha) a see-through corner.
    constexpr int Width = 1201, Height = 900;
    // 1201 x 900 is 1,080,900 pixels. Should the limit be raised past that, the test would no
    // longer reach the path for large pictures, and this stops the build.
    static_assert(std::uint64_t(Width) * Height > WholePicturePixels);
    Bytes rgba(std::size_t(Width) * Height * 4);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            std::uint8_t* p = &rgba[(std::size_t(y) * Width + std::size_t(x)) * 4];
            // Rows 401 to 499. The stripes are one pixel wide, so shrinking has to average them;
            // picking single pixels would give plain black or white.
            const bool stripes = y > 400 && y < 500;
            p[0] = std::uint8_t(stripes ? (x % 2) * 255 : x * 255 / Width);
            p[1] = std::uint8_t(stripes ? (x % 2) * 255 : y * 255 / Height);
            p[2] = std::uint8_t((x / 150 + y / 150) % 2 ? 200 : 40);
            // Fully see-through in the top left corner, opaque elsewhere. The layouts without
            // alpha show the corner's own colours.
            p[3] = x < 200 && y < 200 ? 0 : 255;
        }
    // The decoder shrinks a JPEG in its own colour space, where stripes a
    // pixel wide come out darker than in the preview's linear light.
    Bytes soft = rgba;
    // The striped rows are replaced by the 99 rows from 501 to 599, which hold only soft shapes.
    for (int y = 401; y < 500; ++y)
        std::copy_n(&rgba[std::size_t(y + 100) * Width * 4], std::size_t(Width) * 4, &soft[std::size_t(y) * Width * 4]);
    // The palette case in eight colours with the see-through corner.
    Bytes few = rgba;
    // Each channel becomes 230 or 20, which leaves at most eight colours, and twice that with the
    // corner's alpha counted in. Alpha itself stays as it was.
    for (std::size_t i = 0; i < few.size(); i += 4)
        for (int c = 0; c < 3; ++c)
            few[i + std::size_t(c)] = few[i + std::size_t(c)] & 0x80 ? 230 : 20;

    struct Case {
        const char* name;
        Bytes file;
        bool exact; // rows from the top, decoded as the whole picture is
    };
    const Bytes gifIndexes = [&] {
        Bytes indexes;
        // Red counts 1, green 2 and blue 4: (230, 20, 230) becomes index 5. The table below is
        // built from the same bits, and the two have to agree. Alpha is ignored, so the GIF has no
        // see-through corner.
        for (std::size_t i = 0; i < few.size(); i += 4)
            indexes.push_back(std::uint8_t((few[i] > 128) + 2 * (few[i + 1] > 128) + 4 * (few[i + 2] > 128)));
        return indexes;
    }();
    std::vector<Colour> eight;
    for (int i = 0; i < 8; ++i)
        eight.push_back({std::uint8_t(i & 1 ? 230 : 20), std::uint8_t(i & 2 ? 230 : 20), std::uint8_t(i & 4 ? 230 : 20)});
    std::vector<Case> cases = {
        {"RGB", pngOf(Width, Height, rgba, PNG_COLOR_TYPE_RGB, 8, false), true},
        {"RGBA", pngOf(Width, Height, rgba, PNG_COLOR_TYPE_RGB_ALPHA, 8, false), true},
        {"grey and alpha", pngOf(Width, Height, rgba, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false), true},
        {"palette", pngOf(Width, Height, few, PNG_COLOR_TYPE_PALETTE, 8, false), true},
        {"16-bit RGBA", pngOf(Width, Height, rgba, PNG_COLOR_TYPE_RGB_ALPHA, 16, false), true},
        {"16-bit grey", pngOf(Width, Height, rgba, PNG_COLOR_TYPE_GRAY, 16, false), true},
        {"interlaced", pngOf(Width, Height, rgba, PNG_COLOR_TYPE_RGB_ALPHA, 8, true), false},
        {"JPEG", jpegOf(Width, Height, soft), false},
        {"GIF", test::gifOf(Width, Height, eight, {{.width = Width, .height = Height, .indexes = gifIndexes}}), true},
        {"interlaced GIF",
         test::gifOf(Width, Height, eight, {{.width = Width, .height = Height, .indexes = gifIndexes, .interlaced = true}}),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RgbImage whole = readPicture(c.file);
        // Both ways of fitting are tried, since they take different parts of the picture and scale
        // them differently.
        for (const PreviewImportOptions options :
             {PreviewImportOptions{PreviewFitting::Fit, false}, PreviewImportOptions{PreviewFitting::Fill, true}}) {
            // The yardstick is made from the fully decoded picture, while previewPictureOf starts
            // from the file's bytes.
            const IndexedPicture expected = previewPictureFrom(whole, options);
            const IndexedPicture read = previewPictureOf(c.file, options);
            // Files read row by row from the top must give the very same pixels, dithering
            // included. For the others a tolerance applies.
            if (c.exact) {
                EXPECT_EQ(read, expected);
                continue;
            }
            // Interlaced files and JPEG may differ by less than 20 of 255 in the mean of any
            // block.
            EXPECT_LT(apart(read, expected), 20.0);
        }
    }
}

TEST(ReadPicture, EveryKindGivesTheSamePreviewOfTheSamePixels)
{
    // Tiles of 15 x 20 pixels: the upper row shows colours 0, 1, 2, 3 and the lower one 2, 3, 0,
    // 1.
    Bytes indexes;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            indexes.push_back(std::uint8_t((x / 15 + y / 20 * 2) % 4));
    const Bytes rgb = rgbOf(Four, indexes);
    Bytes rgba;
    // With alpha at 255, laying the 32-bit BMP over black changes nothing.
    for (std::size_t i = 0; i < rgb.size(); i += 3)
        rgba.insert(rgba.end(), {rgb[i], rgb[i + 1], rgb[i + 2], 255});
    // The PNG's preview is the yardstick for the other kinds. The finished bytes are compared, so
    // scaling and dithering must also come out the same.
    const Bytes expected = importPreview(encodeRgbPng(60, 40, rgb), {PreviewFitting::Fill, true});
    for (const Bytes& file : {test::gifOf(60, 40, Four, {{.width = 60, .height = 40, .indexes = indexes}}),
                              test::bmpOf(60, 40, rgba, BmpKind::Rgb24), test::bmpOf(60, 40, rgba, BmpKind::Rgba32)})
        EXPECT_EQ(importPreview(file, {PreviewFitting::Fill, true}), expected);

    try {
        (void)readPicture(Bytes{'n', 'o', 't', 'e', 's'});
        ADD_FAILURE() << "read";
    } catch (const std::runtime_error& e) {
        // Compared in full, since this message has to name each kind that can be read.
        EXPECT_STREQ(e.what(), "Not a PNG, JPEG, GIF or BMP picture");
    }
}

} // namespace
} // namespace rw
