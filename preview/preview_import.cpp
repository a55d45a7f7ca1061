#include "preview/preview_import.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

#include "preview/game_palette.h"
#include "preview/preview_image.h"
#include "preview/preview_row.h"
#include "preview/track_preview.h"

namespace rw {

namespace {

struct Linear {
    float r, g, b;
};

struct Lab {
    float l, a, b;
};

float linearFromSrgb(std::uint8_t value)
{
    const double c = value / 255.0;
    return float(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
}

// One table, so a byte always becomes exactly the same linear value and a
// palette colour met in a picture lands at distance zero from itself.
const std::array<float, 256>& linearTable()
{
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (int i = 0; i < 256; ++i)
            t[std::size_t(i)] = linearFromSrgb(std::uint8_t(i));
        return t;
    }();
    return table;
}

Linear linearOf(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    const auto& t = linearTable();
    return {t[r], t[g], t[b]};
}

double labF(double t)
{
    constexpr double delta = 6.0 / 29.0;
    return t > delta * delta * delta ? std::cbrt(t) : t / (3 * delta * delta) + 4.0 / 29.0;
}

Lab labOf(Linear c)
{
    // sRGB primaries to XYZ, relative to the D65 white.
    const double x = 0.4124564 * c.r + 0.3575761 * c.g + 0.1804375 * c.b;
    const double y = 0.2126729 * c.r + 0.7151522 * c.g + 0.0721750 * c.b;
    const double z = 0.0193339 * c.r + 0.1191920 * c.g + 0.9503041 * c.b;
    const double fx = labF(x / 0.95047);
    const double fy = labF(y / 1.0);
    const double fz = labF(z / 1.08883);
    return {float(116 * fy - 16), float(500 * (fx - fy)), float(200 * (fy - fz))};
}

struct PaletteColour {
    std::uint8_t index;
    Linear linear;
    Lab lab;
};

// Each distinct colour once, under its lowest index.
const std::vector<PaletteColour>& distinctColours()
{
    static const std::vector<PaletteColour> colours = [] {
        std::vector<PaletteColour> out;
        for (int i = 0; i < 256; ++i) {
            if (canonicalPaletteIndex(std::uint8_t(i)) != i)
                continue;
            const PaletteEntry& e = GamePaletteTable[std::size_t(i)];
            const Linear lin = linearOf(e.red, e.green, e.blue);
            out.push_back({std::uint8_t(i), lin, labOf(lin)});
        }
        return out;
    }();
    return colours;
}

const PaletteColour& nearestColour(Linear c)
{
    const Lab lab = labOf(c);
    const PaletteColour* best = nullptr;
    float bestDistance = 0;
    for (const PaletteColour& p : distinctColours()) {
        const float dl = lab.l - p.lab.l, da = lab.a - p.lab.a, db = lab.b - p.lab.b;
        const float d = dl * dl + da * da + db * db;
        // Strictly less: on a tie the lower index wins, as it does everywhere.
        if (!best || d < bestDistance) {
            best = &p;
            bestDistance = d;
        }
    }
    return *best;
}

struct Rect {
    int x, y, width, height;
};

// Where the picture goes in the preview (target) and which part of it is
// used (source).
void placement(int width, int height, PreviewFitting fitting, Rect& source, Rect& target)
{
    source = {0, 0, width, height};
    target = {0, 0, PreviewWidth, PreviewHeight};
    // Compare PreviewWidth / width with PreviewHeight / height without
    // rounding: is the picture wider than the preview?
    const bool wider = std::int64_t(width) * PreviewHeight > std::int64_t(height) * PreviewWidth;
    if (fitting == PreviewFitting::Fit) {
        if (wider) {
            target.height = std::max(1, int((std::int64_t(height) * PreviewWidth + width / 2) / width));
            target.y = (PreviewHeight - target.height) / 2;
        } else {
            target.width = std::max(1, int((std::int64_t(width) * PreviewHeight + height / 2) / height));
            target.x = (PreviewWidth - target.width) / 2;
        }
    } else {
        if (wider) {
            source.width = std::max(1, int((std::int64_t(height) * PreviewWidth + PreviewHeight / 2) / PreviewHeight));
            source.x = (width - source.width) / 2;
        } else {
            source.height = std::max(1, int((std::int64_t(width) * PreviewHeight + PreviewWidth / 2) / PreviewWidth));
            source.y = (height - source.height) / 2;
        }
    }
}

// The source pixels [first, last) a target pixel covers along one axis. A
// box filter: shrinking averages every source pixel in the box, enlarging
// repeats the nearest one, so a picture already 254 x 200 passes unchanged.
void span(int i, int targetSize, int sourceStart, int sourceSize, int& first, int& last)
{
    first = sourceStart + int(std::int64_t(i) * sourceSize / targetSize);
    last = sourceStart + int(std::int64_t(i + 1) * sourceSize / targetSize);
    if (last <= first)
        last = first + 1;
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Floyd-Steinberg in linear light, where adding errors is adding light, left
// to right on every row. The error stays inside the picture's rectangle so
// the letterbox bands stay black.
void mapRect(std::vector<Linear> pixels, const Rect& target, bool dither, IndexedPicture& picture)
{
    const int w = target.width;
    const int h = target.height;
    auto at = [&](int x, int y) -> Linear& { return pixels[std::size_t(y) * std::size_t(w) + std::size_t(x)]; };
    auto spread = [&](int x, int y, const Linear& e, float weight) {
        if (x < 0 || x >= w || y >= h)
            return;
        Linear& p = at(x, y);
        p.r += e.r * weight;
        p.g += e.g * weight;
        p.b += e.b * weight;
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Linear c = at(x, y);
            const Linear wanted{clamp01(c.r), clamp01(c.g), clamp01(c.b)};
            const PaletteColour& chosen = nearestColour(wanted);
            picture.setPixel(target.x + x, target.y + y, chosen.index);
            if (!dither)
                continue;
            const Linear e{wanted.r - chosen.linear.r, wanted.g - chosen.linear.g, wanted.b - chosen.linear.b};
            spread(x + 1, y, e, 7.0f / 16);
            spread(x - 1, y + 1, e, 3.0f / 16);
            spread(x, y + 1, e, 5.0f / 16);
            spread(x + 1, y + 1, e, 1.0f / 16);
        }
    }
}

} // namespace

std::uint8_t canonicalPaletteIndex(std::uint8_t index)
{
    static const std::array<std::uint8_t, 256> canonical = [] {
        std::array<std::uint8_t, 256> c{};
        for (std::size_t i = 0; i < 256; ++i) {
            const PaletteEntry& e = GamePaletteTable[i];
            std::size_t j = 0;
            while (GamePaletteTable[j].red != e.red || GamePaletteTable[j].green != e.green ||
                   GamePaletteTable[j].blue != e.blue)
                ++j;
            c[i] = std::uint8_t(j);
        }
        return c;
    }();
    return canonical[index];
}

std::uint8_t nearestPaletteIndex(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return nearestColour(linearOf(red, green, blue)).index;
}

RgbImage composedOverBlack(RgbaImage&& image)
{
    const std::size_t count = std::size_t(std::max(image.width, 0)) * std::size_t(std::max(image.height, 0));
    if (image.rgba.size() != count * 4)
        throw std::invalid_argument("The picture's size does not match its pixels");
    // Three bytes written for every four read: each pixel lands at or before
    // where it was read, so the buffer serves both and a large picture is
    // not held twice.
    std::vector<std::uint8_t>& bytes = image.rgba;
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned alpha = bytes[i * 4 + 3];
        for (std::size_t c = 0; c < 3; ++c)
            bytes[i * 3 + c] = std::uint8_t((bytes[i * 4 + c] * alpha + 127) / 255);
    }
    bytes.resize(count * 3);
    RgbImage out;
    out.width = image.width;
    out.height = image.height;
    out.rgb = std::move(bytes);
    return out;
}

IndexedPicture previewPictureFrom(RgbaImage&& image, const PreviewImportOptions& options)
{
    return previewPictureFrom(composedOverBlack(std::move(image)), options);
}

IndexedPicture previewPictureFrom(const RgbImage& image, const PreviewImportOptions& options)
{
    if (image.width <= 0 || image.height <= 0 ||
        image.rgb.size() != std::size_t(image.width) * std::size_t(image.height) * 3)
        throw std::invalid_argument("The picture's size does not match its pixels");
    PreviewResampler resampler(image.width, image.height, options.fitting);
    for (int y = 0; y < image.height; ++y)
        resampler.addRgb(y, image.rgb.data() + std::size_t(y) * std::size_t(image.width) * 3);
    return resampler.picture(options.dither);
}

PreviewResampler::PreviewResampler(int width, int height, PreviewFitting fitting, int fullWidth, int fullHeight)
    : width_(width), height_(height)
{
    if (width <= 0 || height <= 0)
        throw std::invalid_argument("The picture has no pixels");
    if (fullWidth <= 0 || fullHeight <= 0) {
        fullWidth = width;
        fullHeight = height;
    }
    Rect source, target;
    placement(fullWidth, fullHeight, fitting, source, target);
    // The same part of the picture at the scale it was decoded at.
    const auto scaled = [](int at, int size, int full) { return int(std::int64_t(at) * size / full); };
    const int x0 = scaled(source.x, width, fullWidth), y0 = scaled(source.y, height, fullHeight);
    const int x1 = std::max(x0 + 1, scaled(source.x + source.width, width, fullWidth));
    const int y1 = std::max(y0 + 1, scaled(source.y + source.height, height, fullHeight));
    source = {std::min(x0, width - 1), std::min(y0, height - 1), 0, 0};
    source.width = std::min(x1, width) - source.x;
    source.height = std::min(y1, height) - source.y;
    targetX_ = target.x;
    targetY_ = target.y;
    targetWidth_ = target.width;
    targetHeight_ = target.height;
    sourceX_ = source.x;
    sourceY_ = source.y;

    // Which target columns and rows each source one adds to, and how many
    // source pixels each target pixel averages.
    const auto reach = [](int targetSize, int sourceStart, int sourceSize, std::vector<std::pair<int, int>>& of,
                          std::vector<int>& count) {
        of.assign(std::size_t(sourceSize), {targetSize, 0});
        count.resize(std::size_t(targetSize));
        for (int t = 0; t < targetSize; ++t) {
            int first, last;
            span(t, targetSize, sourceStart, sourceSize, first, last);
            count[std::size_t(t)] = last - first;
            for (int i = first; i < last; ++i) {
                auto& [low, high] = of[std::size_t(i - sourceStart)];
                low = std::min(low, t);
                high = std::max(high, t + 1);
            }
        }
    };
    reach(targetWidth_, source.x, source.width, columns_, columnCounts_);
    reach(targetHeight_, source.y, source.height, rows_, rowCounts_);
    sums_.assign(std::size_t(targetWidth_) * std::size_t(targetHeight_) * 3, 0.0);
}

template <typename Pixel>
void PreviewResampler::add(int y, int first, int step, int count, Pixel pixel)
{
    if (y < sourceY_ || y >= sourceY_ + int(rows_.size()))
        return;
    const auto [rowLow, rowHigh] = rows_[std::size_t(y - sourceY_)];
    for (int i = 0; i < count; ++i) {
        const int x = first + i * step - sourceX_;
        if (x < 0 || x >= int(columns_.size()))
            continue;
        const Linear c = pixel(i);
        const auto [columnLow, columnHigh] = columns_[std::size_t(x)];
        for (int ty = rowLow; ty < rowHigh; ++ty)
            for (int tx = columnLow; tx < columnHigh; ++tx) {
                double* sum = &sums_[(std::size_t(ty) * std::size_t(targetWidth_) + std::size_t(tx)) * 3];
                sum[0] += c.r;
                sum[1] += c.g;
                sum[2] += c.b;
            }
    }
}

void PreviewResampler::addRgb(int y, const std::uint8_t* rgb, int first, int step, int count)
{
    add(y, first, step, count < 0 ? width_ : count,
        [&](int i) { return linearOf(rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]); });
}

void PreviewResampler::addRgba(int y, const std::uint8_t* rgba, int first, int step, int count)
{
    // As composedOverBlack composes it.
    add(y, first, step, count < 0 ? width_ : count, [&](int i) {
        const std::uint8_t* p = rgba + i * 4;
        const unsigned alpha = p[3];
        const auto over = [&](unsigned c) { return std::uint8_t((c * alpha + 127) / 255); };
        return linearOf(over(p[0]), over(p[1]), over(p[2]));
    });
}

IndexedPicture PreviewResampler::picture(bool dither) const
{
    IndexedPicture picture(PreviewWidth, PreviewHeight);
    const std::uint8_t black = nearestPaletteIndex(0, 0, 0);
    for (int y = 0; y < PreviewHeight; ++y)
        for (int x = 0; x < PreviewWidth; ++x)
            picture.setPixel(x, y, black);
    // The target rectangle in linear light: averaging there rather than on
    // sRGB bytes keeps the brightness of fine patterns when they are shrunk.
    // What was never added is black, which is nothing in linear light.
    std::vector<Linear> pixels(std::size_t(targetWidth_) * std::size_t(targetHeight_));
    for (int ty = 0; ty < targetHeight_; ++ty)
        for (int tx = 0; tx < targetWidth_; ++tx) {
            const std::size_t k = std::size_t(ty) * std::size_t(targetWidth_) + std::size_t(tx);
            const double n = double(rowCounts_[std::size_t(ty)]) * double(columnCounts_[std::size_t(tx)]);
            pixels[k] = Linear{float(sums_[k * 3] / n), float(sums_[k * 3 + 1] / n), float(sums_[k * 3 + 2] / n)};
        }
    mapRect(std::move(pixels), Rect{targetX_, targetY_, targetWidth_, targetHeight_}, dither, picture);
    return picture;
}

std::vector<std::uint8_t> previewFileFor(const IndexedPicture& picture)
{
    if (picture.width() != PreviewWidth || picture.height() != PreviewHeight)
        throw std::invalid_argument("A preview picture is 254 x 200 pixels");
    std::vector<std::uint8_t> file;
    file.reserve(PreviewFileSize);
    for (int y = 0; y < PreviewHeight; ++y) {
        const std::size_t offset = PreviewRowTableSize + PreviewRowSize * std::size_t(y);
        file.push_back(std::uint8_t(offset));
        file.push_back(std::uint8_t(offset >> 8));
    }
    for (int y = 0; y < PreviewHeight; ++y) {
        const std::uint8_t* row = picture.row(y);
        file.insert(file.end(), {std::uint8_t(PreviewSegmentPixels), 0});
        file.insert(file.end(), row, row + PreviewSegmentPixels);
        file.insert(file.end(), {std::uint8_t(PreviewSegmentPixels | 0x80), std::uint8_t(PreviewSegmentPixels)});
        file.insert(file.end(), row + PreviewSegmentPixels, row + PreviewWidth);
    }
    // Through the same path as a loaded preview, so the bytes are exactly
    // those Save writes.
    return TrackPreview::fromFile(file).fileImage();
}

} // namespace rw
