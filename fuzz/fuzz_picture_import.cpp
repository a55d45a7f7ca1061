// Any bytes as a picture file imported through the design document, as the
// window, the page and the tool import one, with each fitting and with or
// without dithering. A picture the core's readers cannot read is refused
// with a box naming it and changes nothing; one they read becomes the
// preview: the preview's exact size, every pixel a canonical palette index,
// the very file the tool's import-preview writes for it, and one step that
// undo takes back to the preview before it.
//
// Input layout, every byte optional (missing ones read as 0):
//   setup     bit 0  Fill rather than Fit
//             bit 1  dither
//             bit 2  the design has a preview of its own before the import
//             bit 3  import a second time, the other fitting, before undoing
//   picture   the rest, the picture file's bytes

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "fuzz/property_check.h"
#include "preview/picture_formats.h"
#include "preview/preview_image.h"
#include "preview/preview_import.h"
#include "preview/track_preview.h"
#include "session/design_document.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

const std::string Path = "/nonexistent-ridewright-fuzz/loop.TD4";
const std::string PictureName = "/nonexistent-ridewright-fuzz/photo.png";

// The core's readers as a front's decoder: opaque pixels.
rw::RgbaImage decodeWithTheCore(std::span<const std::uint8_t> file)
{
    const rw::RgbImage rgb = rw::readPicture(file);
    rw::RgbaImage image{rgb.width, rgb.height, {}};
    image.rgba.reserve(rgb.rgb.size() / 3 * 4);
    for (std::size_t i = 0; i < rgb.rgb.size(); i += 3)
        image.rgba.insert(image.rgba.end(), {rgb.rgb[i], rgb.rgb[i + 1], rgb.rgb[i + 2], 255});
    return image;
}

struct Shown {
    Bytes design;
    bool hasPreview = false;
    Bytes preview;
    bool modified = false;
    bool canUndo = false;
    bool canRedo = false;
    bool operator==(const Shown&) const = default;
};

Shown capture(const rw::DesignDocument& doc)
{
    const rw::DesignSession& s = doc.session();
    Shown out;
    out.design.assign(s.design().bytes().begin(), s.design().bytes().end());
    out.hasPreview = s.hasPreview();
    if (s.hasPreview())
        out.preview.assign(s.previewFileImage().begin(), s.previewFileImage().end());
    out.modified = s.isModified();
    out.canUndo = doc.canUndo();
    out.canRedo = doc.canRedo();
    return out;
}

bool boxNames(const rw::Reply& reply, const std::string& name)
{
    for (const rw::ReplyStep& step : reply.steps)
        if (step.kind == rw::ReplyStep::Kind::Box && step.text.find(name) != std::string::npos)
            return true;
    return false;
}

// Whether the core's readers take the file at all, as every front must.
bool readable(std::span<const std::uint8_t> file)
{
    if (!rw::pictureFormatOf(file))
        return false;
    try {
        (void)rw::readPicture(file);
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

// One import, checked; true when it was taken.
bool importOnce(rw::DesignDocument& doc, std::span<const std::uint8_t> file, const rw::PreviewImportOptions& options)
{
    const Shown before = capture(doc);
    const rw::Reply reply = doc.importPreviewPicture(file, PictureName, decodeWithTheCore, options);
    const Shown after = capture(doc);
    RW_REQUIRE(!reply.question);
    RW_REQUIRE(reply.done == readable(file));
    if (!reply.done) {
        RW_REQUIRE(boxNames(reply, PictureName));
        RW_REQUIRE(after == before);
        return false;
    }
    RW_REQUIRE(after.design == before.design);
    RW_REQUIRE(after.hasPreview && after.preview.size() == rw::PreviewFileSize);
    RW_REQUIRE(reply.changes() & rw::PreviewChanged);
    const rw::IndexedPicture picture = rw::TrackPreview::fromFile(after.preview).picture();
    RW_REQUIRE(picture.width() == rw::PreviewWidth && picture.height() == rw::PreviewHeight);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            RW_REQUIRE(rw::canonicalPaletteIndex(picture.pixel(x, y)) == picture.pixel(x, y));
    // The tool makes its previews from the file alone; what the window
    // makes of the same file and choices must be the same preview.
    RW_REQUIRE(after.preview == rw::importPreview(file, options));
    RW_REQUIRE(after.canUndo && !after.canRedo && after.modified);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    rw_fuzz::Input in(data, size);
    const std::uint8_t setup = in.next();
    const std::span<const std::uint8_t> file = in.rest();
    const rw::PreviewImportOptions options{(setup & 1) ? rw::PreviewFitting::Fill : rw::PreviewFitting::Fit,
                                           (setup & 2) != 0};

    std::optional<rw::PreviewSource> preview;
    if (setup & 4) {
        Bytes rows(rw::PreviewFileSize);
        for (std::size_t i = 0; i < rows.size(); ++i)
            rows[i] = std::uint8_t(i * 7);
        preview = rw::PreviewSource{"/nonexistent-ridewright-fuzz/loop.TP4", rows};
    }
    // A design the game saved, as the pictures go to a design a player has.
    static const Bytes design = [] {
        std::ifstream file(RIDEWRIGHT_SAMPLE_DESIGN, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(file), {});
    }();
    rw::DesignSession session;
    RW_REQUIRE(session.open(Path, design, preview).opened);
    rw::DesignDocument doc(std::move(session));
    const Shown opened = capture(doc);

    if (!importOnce(doc, file, options))
        return 0;
    const Shown imported = capture(doc);
    std::size_t steps = 1;
    if (setup & 8) {
        const rw::PreviewImportOptions other{
            options.fitting == rw::PreviewFitting::Fit ? rw::PreviewFitting::Fill : rw::PreviewFitting::Fit,
            options.dither};
        RW_REQUIRE(importOnce(doc, file, other));
        ++steps;
    }
    // Undo takes each import back, to the very preview there was before.
    for (std::size_t i = 0; i < steps; ++i)
        RW_REQUIRE(doc.undo().done);
    Shown undone = capture(doc);
    RW_REQUIRE(undone.design == opened.design && undone.hasPreview == opened.hasPreview
               && undone.preview == opened.preview && !undone.modified && !undone.canUndo);
    RW_REQUIRE(doc.redo().done);
    const Shown redone = capture(doc);
    RW_REQUIRE(redone.preview == imported.preview && redone.design == imported.design);
    return 0;
}
