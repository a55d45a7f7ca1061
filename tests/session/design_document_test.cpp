// The design document as every front plays it: which steps a command's
// reply holds and in which order, what becomes a step to undo, and the
// question a save asks before it writes.

#include <filesystem>

#include <gtest/gtest.h>

#include "preview/png_file.h"
#include "session/design_document.h"
#include "support/preview_files.h"
#include "support/test_support.h"
#include "support/track_files.h"

namespace rw {
namespace {

using test::Bytes;
using Kind = ReplyStep::Kind;

// An original-layout design of the game's size: ride type, vehicle, mode
// and its track elements (code, flags).
Bytes designFile(std::uint8_t rideType, std::uint8_t vehicle, std::uint8_t mode, const Bytes& track)
{
    Bytes d(8058, 0);
    d[0] = rideType;
    d[1] = vehicle;
    d[6] = mode;
    d[40] = 10;
    std::copy(track.begin(), track.end(), d.begin() + 56);
    d[56 + track.size()] = 255;
    return test::encodeDesign(d);
}

Bytes coaster() { return designFile(0, 0, 1, {0, 0, 16, 0, 1, 0}); }

// "status:", "refresh:N", "box:information:TEXT" and the like, one a step.
std::vector<std::string> stepsOf(const Reply& reply)
{
    std::vector<std::string> out;
    for (const ReplyStep& s : reply.steps) {
        switch (s.kind) {
        case Kind::Status: out.push_back("status:" + s.text); break;
        case Kind::ShowPreview: out.push_back("preview"); break;
        case Kind::Refresh: out.push_back("refresh:" + std::to_string(s.changes)); break;
        case Kind::Box:
            out.push_back(std::string("box:")
                          + (s.box == BoxKind::Message ? "message:" : s.box == BoxKind::Information ? "information:"
                                                                                                    : "error:")
                          + s.text);
            break;
        }
    }
    return out;
}

class DesignDocumentTest : public ::testing::Test {
protected:
    test::TempDir dir;
    DesignDocument doc;

    std::string put(const std::string& name, const Bytes& bytes)
    {
        test::writeFile(dir.file(name), bytes);
        return dir.file(name);
    }
};

TEST_F(DesignDocumentTest, OpeningSaysWhatItFoundInTheOrderTheWindowShowsIt)
{
    // Nothing carries element 213, and the size is not the game's: both the
    // flat-ground box, while only the ride types are filled in, and the
    // notices, after the status line.
    Bytes odd(300, 0);
    odd[0] = 21;
    odd[6] = 1;
    odd[56] = 213;
    odd[59] = 255;
    const Reply reply = doc.openFile(put("odd.TD4", test::encodeDesign(odd)));
    ASSERT_TRUE(reply.done);
    const unsigned rest = EverythingChanged & ~(RideTypeListChanged | NameChanged);
    EXPECT_EQ(stepsOf(reply),
              (std::vector<std::string>{
                  "status:",
                  "refresh:" + std::to_string(RideTypeListChanged | NameChanged),
                  "box:information:This ride can not be built on flat ground.\n"
                  "Piece 1 (air thrust top cap) is listed for no ride type.",
                  "refresh:" + std::to_string(rest),
                  "status:odd.TD4 loaded; loads in every edition",
                  "box:information:odd.TD4 is not the size the game saves (300 bytes instead of 8,058); it was "
                  "opened as it is.",
              }));
    EXPECT_FALSE(reply.question);

    // Through its preview, the preview is shown first.
    put("loop.TD4", coaster());
    const Reply throughPreview = doc.openFile(put("loop.TP4", test::samplePreviewFile()));
    ASSERT_TRUE(throughPreview.done);
    EXPECT_EQ(stepsOf(throughPreview)[1], "preview");
}

TEST_F(DesignDocumentTest, ARefusedOrUnreadableFileLeavesTheOpenDesignAndSaysWhy)
{
    ASSERT_TRUE(doc.openFile(put("loop.TD4", coaster())).done);
    ASSERT_TRUE(doc.mirror().done);
    const struct {
        std::string path;
        std::string said;
    } cases[] = {
        {put("x.TD4", Bytes{'h', 'e', 'l', 'l', 'o'}),
         "box:error:x.TD4 is not a track design (damaged or another kind of file)."},
        {dir.file("gone.TD4"), "box:error:Cannot open file " + dir.file("gone.TD4") + ".\nNo such file or directory"},
    };
    for (const auto& c : cases) {
        const Reply reply = doc.openFile(c.path);
        EXPECT_FALSE(reply.done) << c.path;
        EXPECT_EQ(stepsOf(reply), std::vector<std::string>{c.said}) << c.path;
        EXPECT_EQ(doc.session().fileName(), dir.file("loopMirror.TD4")) << c.path;
        EXPECT_TRUE(doc.canUndo()) << c.path << ": the history stays with the design";
    }
}

TEST_F(DesignDocumentTest, OnlyACommandThatChangedSomethingIsAStepToUndo)
{
    ASSERT_TRUE(doc.openFile(put("loop.TD4", coaster())).done);
    EXPECT_FALSE(doc.abandonQuestion());

    // Picking what is picked already changes nothing and says nothing.
    const Reply same = doc.chooseModeAt(doc.modeChoices().selected);
    EXPECT_FALSE(same.setsStatus());
    EXPECT_FALSE(doc.canUndo());
    // An index the list lacks is no command at all.
    EXPECT_TRUE(stepsOf(doc.chooseRideTypeAt(-1)).empty());
    EXPECT_TRUE(stepsOf(doc.chooseRideTypeAt(10000)).empty());

    // A change with nothing to say still ends what the status line said.
    const std::uint8_t speed = doc.session().design().bytes()[40];
    const Reply faster = doc.stepSpeed(10);
    ASSERT_FALSE(faster.steps.empty());
    EXPECT_EQ(stepsOf(faster).back(), "status:");
    EXPECT_TRUE(faster.changes() & DesignChanged);
    EXPECT_GT(doc.session().design().bytes()[40], speed);
    EXPECT_TRUE(doc.canUndo());
    EXPECT_EQ(doc.abandonQuestion(), "Abandon changes to loop.TD4 ?");

    // Ten steps were one change.
    EXPECT_EQ(stepsOf(doc.undo()), (std::vector<std::string>{"refresh:" + std::to_string(EverythingChanged), "status:"}));
    EXPECT_EQ(doc.session().design().bytes()[40], speed);
    EXPECT_FALSE(doc.canUndo());
    EXPECT_TRUE(doc.canRedo());
    EXPECT_FALSE(doc.abandonQuestion());
}

TEST_F(DesignDocumentTest, ARefusedCommandSaysWhyAndLeavesNothingToUndo)
{
    // A maze: nothing to mirror, and no track to draw a preview from.
    ASSERT_TRUE(doc.openFile(put("maze.TD4", designFile(20, 0, 1, {0, 0}))).done);
    ASSERT_TRUE(doc.session().isMaze());
    for (const Reply& reply : {doc.mirror(), doc.drawPreviewFromTrack(0)}) {
        EXPECT_FALSE(reply.done);
        ASSERT_FALSE(reply.steps.empty());
        EXPECT_EQ(reply.steps.back().kind, Kind::Box);
        EXPECT_EQ(reply.steps.back().box, BoxKind::Message);
    }
    EXPECT_FALSE(doc.canUndo());
    EXPECT_FALSE(doc.session().isModified());
}

TEST_F(DesignDocumentTest, APreviewThatWouldReplaceAFileIsAskedAboutAndTheAnswerFinishesTheSave)
{
    const Bytes theirs = test::samplePreviewFile();
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace);
        std::filesystem::remove(dir.file("loopMirror.TD4"));
        put("loop.TD4", coaster());
        put("loop.TP4", theirs);
        put("loopMirror.TP4", Bytes(52000, 7));
        ASSERT_TRUE(doc.openFile(dir.file("loop.TD4")).done);
        ASSERT_TRUE(doc.mirror().done);

        const Reply asked = doc.save(dir.file("loopMirror.TD4"));
        EXPECT_EQ(asked.question, "Overwrite loopMirror.TP4 ?");
        EXPECT_TRUE(asked.steps.empty());
        EXPECT_FALSE(std::filesystem::exists(dir.file("loopMirror.TD4"))) << "nothing is written before the answer";

        const Reply saved = doc.answer(replace);
        EXPECT_TRUE(saved.done);
        EXPECT_EQ(stepsOf(saved).back(), "status:loopMirror.TD4 saved");
        EXPECT_TRUE(std::filesystem::exists(dir.file("loopMirror.TD4")));
        EXPECT_EQ(test::readFile(dir.file("loopMirror.TP4")) == Bytes(52000, 7), !replace);
        EXPECT_FALSE(doc.session().isModified());
        EXPECT_FALSE(doc.canUndo());
        // An answer with no question waiting does nothing.
        EXPECT_TRUE(stepsOf(doc.answer(true)).empty());
    }
}

TEST_F(DesignDocumentTest, ASaveThatFailsIsAnErrorAndTheChangesStayUnsaved)
{
    ASSERT_TRUE(doc.openFile(put("loop.TD4", coaster())).done);
    ASSERT_TRUE(doc.stepSpeed(1).done);
    const Reply reply = doc.save(dir.file("no-such-folder/loop.TD4"));
    EXPECT_FALSE(reply.done);
    ASSERT_EQ(reply.steps.size(), 1u);
    EXPECT_EQ(reply.steps[0].box, BoxKind::Error);
    EXPECT_NE(reply.steps[0].text.find("no-such-folder"), std::string::npos) << reply.steps[0].text;
    EXPECT_TRUE(doc.session().isModified());
    EXPECT_TRUE(doc.canUndo());
}

TEST_F(DesignDocumentTest, ImportedPixelsBecomeThePreviewAndBadOnesAreRefusedByName)
{
    ASSERT_TRUE(doc.openFile(put("loop.TD4", coaster())).done);
    const struct {
        RgbaImage pixels;
        bool done;
    } cases[] = {
        {{254, 200, Bytes(254 * 200 * 4, 255)}, true},
        {{0, 0, {}}, false},
        {{254, 200, Bytes(17, 0)}, false},
    };
    for (const auto& c : cases) {
        const Reply reply = doc.importPreview(c.pixels, "photo.png", {});
        EXPECT_EQ(reply.done, c.done);
        if (c.done) {
            EXPECT_EQ(stepsOf(reply).front(), "status:Preview picture imported from photo.png");
            EXPECT_EQ(stepsOf(reply)[1], "preview");
        } else {
            EXPECT_EQ(stepsOf(reply), std::vector<std::string>{"box:error:Cannot read the picture photo.png."});
        }
    }
    EXPECT_TRUE(doc.session().hasPreview());

    // A file the decoder cannot read is named with its path.
    const std::string junk = put("junk.png", Bytes{1, 2, 3});
    const std::string png = put("junk2.png", encodeRgbPng(1, 1, {1, 2, 3}));
    const Reply refused = doc.importPreviewFile(png, [](std::span<const std::uint8_t>) -> RgbaImage {
        throw std::runtime_error("not a picture");
    }, {});
    EXPECT_EQ(stepsOf(refused), std::vector<std::string>{"box:error:Cannot read the picture " + png + "."});
}

// A front's decoder may read kinds of picture the others do not (Qt reads
// PPM, a browser WebP): the document takes only the kinds every front
// imports, whatever the decoder could do, and hands the front's choice of
// fitting and dithering on.
TEST_F(DesignDocumentTest, APictureIsImportedOnlyInTheKindsEveryFrontReadsAndAsTheOptionsSay)
{
    ASSERT_TRUE(doc.openFile(put("loop.TD4", coaster())).done);
    // Smooth shades on a wide picture: fill and dither each change the preview.
    RgbaImage pixels{400, 100, {}};
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 400; ++x)
            pixels.rgba.insert(pixels.rgba.end(), {std::uint8_t(x * 255 / 399), std::uint8_t(y * 2 + 20), 90, 255});
    int decoded = 0;
    const auto decoder = [&](std::span<const std::uint8_t>) {
        ++decoded;
        return pixels;
    };
    const Bytes gifStart = {'G', 'I', 'F', '8', '9', 'a', 0, 0};
    const Bytes ppm = {'P', '6', '\n', '1', ' ', '1', '\n', '2', '5', '5', '\n', 1, 2, 3};
    const struct {
        const char* name;
        Bytes file;
        bool taken;
    } kinds[] = {{"GIF", gifStart, true}, {"PPM", ppm, false}, {"nothing", {}, false}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        decoded = 0;
        const PreviewImportOptions options{PreviewFitting::Fill, true};
        const Reply reply = doc.importPreviewPicture(k.file, "photo", decoder, options);
        EXPECT_EQ(reply.done, k.taken);
        EXPECT_EQ(decoded, k.taken ? 1 : 0);
        if (!k.taken) {
            EXPECT_EQ(stepsOf(reply), std::vector<std::string>{"box:error:Cannot read the picture photo."});
            continue;
        }
        const auto image = doc.session().previewFileImage();
        const Bytes preview(image.begin(), image.end());
        EXPECT_EQ(preview, previewFileFor(previewPictureFrom(RgbaImage(pixels), options)));
        EXPECT_NE(preview, previewFileFor(previewPictureFrom(RgbaImage(pixels), {})));
    }
}

TEST_F(DesignDocumentTest, SavingIntoFilesGivesTheDesignAndItsPreviewUnderTheirNames)
{
    put("loop.TD4", coaster());
    put("loop.tp4", test::samplePreviewFile());
    const Reply opened = doc.openFile(dir.file("loop.TD4"));
    ASSERT_TRUE(opened.done);
    ASSERT_TRUE(doc.session().hasPreview()) << testing::PrintToString(stepsOf(opened));
    ASSERT_TRUE(doc.stepSpeed(1).done);
    std::vector<FileImage> files;
    const Reply reply = doc.saveInto(files);
    ASSERT_TRUE(reply.done);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].name, "loop.TD4");
    EXPECT_EQ(files[0].bytes, doc.session().designFile());
    EXPECT_EQ(files[1].name, "loop.tp4");
    EXPECT_EQ(files[1].bytes, test::samplePreviewFile());
    EXPECT_FALSE(doc.session().isModified());
}

} // namespace
} // namespace rw
