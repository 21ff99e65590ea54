/*
 * Runs ScreenshotMaker frame by frame inside the engine fixture and checks what it leaves behind:
 * PNG files, log lines, the camera's state and the active flag of the photographed objects. A test
 * builds its batch with Maker, changes the optional words before the first Step if it needs to,
 * steps until the batch ends and reads the folder back through FilesUnder. No test puts anything
 * visible in front of the camera, so a correct picture is one flat colour: the camera's
 * background, or the colour of a painting backend. Frame counts are chosen with spare frames, so a
 * batch that went on too long would show.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "flow/ScreenshotMaker.h"
#include "platform/scene/Camera.h"
#include "platform/scene/ImageConversion.h"
#include "platform/scene/RenderBackend.h"
#include "platform/scene/RenderSystem.h"
#include "platform/scene/RenderTexture.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Texture2D.h"
#include "platform/services/FileIO.h"
#include "support/EngineFixture.h"

namespace rc {
namespace {

namespace fs = std::filesystem;

// Counts how often its object is switched on.
struct SwitchCounter : Component {
    // Starts at zero and is never reset, so it covers the whole life of the object.
    int switchedOn = 0;
    void OnEnable() override { ++switchedOn; }
};

// A main camera with a plain background and a batch over switched-off objects, at a small size.
class ScreenshotMakerTest : public testing::EngineFixture {
protected:
    // The batch is never handed this camera. The tag marks it as the main one, and the test that
    // skips this helper gets the "no main camera" error.
    Camera& MainCamera() {
        SceneObject& o = engine->CreateObject("Main Camera");
        o.tag = "MainCamera";
        Camera& c = o.AddComponent<Camera>();
        c.clearFlags = CameraClearFlags::SolidColor;
        // Three different channel values, so a picture with swapped channels could not match.
        c.backgroundColor = Color::FromBytes(200, 100, 50);
        return c;
    }
    // Makes one object for each name, then the component that refers to them. Nothing is shot
    // here: the batch advances only when the test steps, which leaves the caller time to set
    // prefix and postfix on the returned maker.
    ScreenshotMaker& Maker(const std::vector<std::string>& names, int width = 64, int height = 40) {
        std::vector<Ref<SceneObject>> items;
        for (const std::string& name : names) {
            SceneObject& item = engine->CreateObject(name);
            // The objects start switched off, so an object that shows up as switched on was
            // switched on by the batch.
            item.SetActive(false);
            items.emplace_back(&item);
        }
        return engine->CreateObject("Screenshots").AddComponent<ScreenshotMaker>([&](ScreenshotMaker& m) {
            m.items = items;
            m.width = width;
            m.height = height;
        });
    }
    fs::path Folder() const { return dataDir_ / "screenshots"; }
    // Lists regular files at any depth as paths relative to root; folders are left out. The
    // iterator throws if root does not exist, so a call also demands that the folder is there.
    std::vector<std::string> FilesUnder(const fs::path& root) const {
        std::vector<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(root))
            if (e.is_regular_file()) out.push_back(fs::relative(e.path(), root).string());
        // Directory iteration has no fixed order, so the list is sorted to be comparable with a
        // literal one.
        std::sort(out.begin(), out.end());
        return out;
    }
};

// The name is built from the fields as they are at each call, so one maker serves all rows and no
// frame has to run. An empty word takes its underscore with it: prefix "" and postfix "night" give
// screen_Truck_night, with no doubled underscore.
TEST_F(ScreenshotMakerTest, FileNamesCarryTheOptionalWordsTheNameAndTheSize) {
    const struct {
        const char *prefix, *postfix, *file;
    } cases[] = {
        {"car", "", "screen_car_Truck_1280x800.png"},
        {"", "", "screen_Truck_1280x800.png"},
        {"", "night", "screen_Truck_night_1280x800.png"},
        {"car", "night", "screen_car_Truck_night_1280x800.png"},
    };
    ScreenshotMaker& maker = Maker({"Truck"}, 1280, 800);
    for (const auto& c : cases) {
        maker.prefix = c.prefix;
        maker.postfix = c.postfix;
        EXPECT_EQ(maker.ScreenShotName(), dataDir_.string() + "/screenshots/" + c.file);
    }
}

// Ten frames for three objects leave room after the last shot, so a batch that started over or
// shot an object twice would be caught by the counters and the log.
TEST_F(ScreenshotMakerTest, EachObjectGetsOneRgbFileAndEndsSwitchedOff) {
    Camera& camera = MainCamera();
    ScreenshotMaker& maker = Maker({"Truck", "Rocket", "Pickup"});
    // Added while the objects are off, so the count is still 0 when the batch begins. A final
    // count of 1 then means one switch-on for each object.
    for (const auto& item : maker.items) item->AddComponent<SwitchCounter>();
    for (int frame = 0; frame < 10; ++frame) {
        Step();
        // Between frames the camera is as it was before any shot.
        EXPECT_EQ(camera.targetTexture, nullptr);
        // The expected ratio is that of the screen, since this camera has neither a fixed aspect
        // nor a target of its own between shots.
        EXPECT_FLOAT_EQ(camera.aspect(), 1280.0f / 800.0f);
        EXPECT_EQ(RenderTexture::active(*engine), nullptr);
    }
    EXPECT_TRUE(maker.finished());
    for (const auto& item : maker.items) EXPECT_EQ(item->GetComponent<SwitchCounter>()->switchedOn, 1);
    // The list is alphabetical because FilesUnder sorts it; the batch itself was given Truck
    // first.
    EXPECT_EQ(FilesUnder(Folder()),
              (std::vector<std::string>{"screen_Pickup_64x40.png", "screen_Rocket_64x40.png",
                                        "screen_Truck_64x40.png"}));
    int shots = 0;
    // Each comparison adds 0 or 1, so the sum counts lines. Together with the per-path check
    // below, three lines for three paths mean one line each.
    for (const LogLine& line : log.Lines()) shots += line.text.starts_with("Took screenshot to: ");
    EXPECT_EQ(shots, 3);
    for (const char* name : {"Truck", "Rocket", "Pickup"}) {
        const std::string path = (Folder() / ("screen_" + std::string(name) + "_64x40.png")).string();
        EXPECT_TRUE(log.Contains(LogLevel::Info, "Took screenshot to: " + path)) << name;
        const auto bytes = FileIO::ReadAllBytes(path);
        // A PNG opens with 8 signature bytes, then the IHDR chunk: 4 bytes of length, 4 of type,
        // 13 of data and 4 of checksum, which ends at 33. The data starts at 16 with two 4-byte
        // sizes, so bit depth sits at 24 and colour type at 25.
        ASSERT_TRUE(bytes && bytes->size() > 33) << name;
        // IHDR: colour type 2 (RGB without alpha), 8 bits a channel.
        EXPECT_EQ((*bytes)[24], 8) << name;
        EXPECT_EQ((*bytes)[25], 2) << name;
        std::string error;
        const auto image = ImageConversion::DecodePNG(*bytes, error);
        ASSERT_TRUE(image) << error;
        EXPECT_EQ(image->width(), 64);
        EXPECT_EQ(image->height(), 40);
        const Color pixel = image->GetPixel(10, 10);
        // Half a byte step of tolerance absorbs the float conversion but still rejects the
        // neighbouring values 199 and 201.
        EXPECT_NEAR(pixel.r * 255, 200, 0.5) << name;
        EXPECT_NEAR(pixel.g * 255, 100, 0.5) << name;
        EXPECT_NEAR(pixel.b * 255, 50, 0.5) << name;
    }
    // The last object counts too: the batch has to switch it off although no next shot follows.
    for (const auto& item : maker.items) EXPECT_FALSE(item->activeSelf());
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

// Stands in for the renderer a runtime starts on request: paints every camera's target one colour.
class PaintingBackend final : public RenderBackend {
public:
    void RenderCamera(const Camera&, RenderTexture& target, const RenderSettings&) override {
        // Ignores the camera's own background of 200, 100, 50, so one pixel tells which renderer
        // drew the file.
        target.Clear(Color::FromBytes(20, 180, 90));
    }
    void DrawLines(const Camera&, RenderTexture&, std::span<const LineSegment>) override {}
};

// The batch asks for a real renderer before its first shot, so every file is drawn by it; a batch that cannot
// start asks for nothing.
TEST_F(ScreenshotMakerTest, TheBatchAsksForARealRendererBeforeItsFirstShot) {
    // One entry for each request, so both the number of requests and the name given with them can
    // be checked.
    std::vector<std::string> askers;
    RenderSystem& render = RenderSystem::Of(*engine);
    // Swaps the backend while the request is being answered, so whatever is drawn afterwards goes
    // through PaintingBackend.
    render.rendererProvider = [&](std::string_view who) {
        askers.emplace_back(who);
        render.SetBackend(std::make_unique<PaintingBackend>());
    };
    // The empty batch runs first and alone, before any camera exists, so an entry in askers at
    // this point could only come from it.
    ScreenshotMaker& empty = Maker({});
    Step();
    EXPECT_TRUE(empty.finished());
    EXPECT_TRUE(askers.empty());

    MainCamera();
    ScreenshotMaker& maker = Maker({"Truck", "Rocket"});
    Step(4);
    EXPECT_TRUE(maker.finished());
    // A single entry for two objects: the request is made once for the batch, not once for each
    // shot. The text names the component and the object that carries it.
    EXPECT_EQ(askers, std::vector<std::string>{"ScreenshotMaker on \"Screenshots\""});
    for (const char* name : {"Truck", "Rocket"}) {
        const auto bytes = FileIO::ReadAllBytes(Folder() / ("screen_" + std::string(name) + "_64x40.png"));
        ASSERT_TRUE(bytes) << name;
        std::string error;
        const auto image = ImageConversion::DecodePNG(*bytes, error);
        ASSERT_TRUE(image) << error;
        // Both sides are reduced to bytes before comparing, so float rounding in the decoded pixel
        // plays no part.
        EXPECT_EQ(image->GetPixel(30, 20).ToBytes(), Color::FromBytes(20, 180, 90).ToBytes()) << name;
    }
}

// Three different ratios are in play: the fixed 2.5, the own target's 32 / 32 = 1 and the shot's
// 64 / 40 = 1.6. A value left over from either of the others would fail the check.
TEST_F(ScreenshotMakerTest, AFixedAspectAndAnOwnTargetAreRestoredAfterEachShot) {
    Camera& camera = MainCamera();
    auto own = std::make_shared<RenderTexture>(32, 32);
    camera.targetTexture = own;
    camera.SetAspect(2.5f);
    ScreenshotMaker& maker = Maker({"A", "B"});
    // Looks after every frame, because a camera put back only at the end of the batch would pass a
    // single check there.
    for (int frame = 0; frame < 6; ++frame) {
        Step();
        // Compares pointers: the camera must get back this very texture, not another one of the
        // same size.
        EXPECT_EQ(camera.targetTexture, own);
        EXPECT_FLOAT_EQ(camera.aspect(), 2.5f);
    }
    EXPECT_TRUE(maker.finished());
    EXPECT_EQ(FilesUnder(Folder()).size(), 2u);
    // An aspect that followed the screen goes on following it.
    camera.targetTexture = nullptr;
    // Drops the fixed 2.5, so the aspect is derived from the screen again before the next batch
    // borrows the camera.
    camera.ResetAspect();
    Maker({"C"});
    Step(3);
    // Only the width changes. With the height still 800 a live aspect gives 800 / 800 = 1, while a
    // ratio frozen by the batch would still read 1.6.
    engine->screen.width = 800;
    EXPECT_FLOAT_EQ(camera.aspect(), 1.0f);
}

// Names and optional words with separators, parent-folder dots, a line break and 300 characters go
// through the whole batch, so the check covers the files really written and not just
// ScreenShotName.
TEST_F(ScreenshotMakerTest, HostileNamesAreMadeSafeAndStayInsideTheFolder) {
    MainCamera();
    const std::string longName(300, 'x');
    ScreenshotMaker& maker = Maker({"../../escape", "a/b\\c", "line\nbreak", longName});
    maker.prefix = "..";
    maker.postfix = "/tmp";
    Step(10);
    EXPECT_TRUE(maker.finished());
    // Nothing outside the folder, and one file for each object inside it.
    EXPECT_EQ(FilesUnder(dataDir_).size(), 4u);
    // The whole data folder holds four files and so does this subfolder, hence none landed
    // elsewhere.
    const std::vector<std::string> files = FilesUnder(Folder());
    ASSERT_EQ(files.size(), 4u);
    for (const std::string& f : files) {
        EXPECT_EQ(f.find('/'), std::string::npos) << f;
        EXPECT_EQ(f.find(".."), std::string::npos) << f;
        // The prefix ".." becomes "__", and the underscore that joins it to "screen" makes three.
        EXPECT_TRUE(f.starts_with("screen___")) << f;
        // The postfix "/tmp" becomes "_tmp" behind its joining underscore. Even the 300-character
        // name must leave room for it.
        EXPECT_NE(f.find("__tmp"), std::string::npos) << f;
        EXPECT_TRUE(f.ends_with("_64x40.png")) << f;
        EXPECT_LE(f.size(), 200u) << f;
    }
    // "screen", "_" + prefix "__", "_" + name "______escape", "_" + postfix "_tmp".
    const std::string escape = "screen" + std::string(10, '_') + "escape__tmp_64x40.png";
    // The underscores add up as 1 + 2 + 1 + 6 = 10; the six come from the two dots and the slash,
    // twice, at the front of "../../escape".
    EXPECT_NE(std::find(files.begin(), files.end(), escape), files.end());
    EXPECT_NE(std::find(files.begin(), files.end(), "screen____a_b_c__tmp_64x40.png"), files.end());
    // Four altered names, four warnings.
    EXPECT_EQ(log.Count(LogLevel::Warning), 4);
    for (const auto& item : maker.items) EXPECT_FALSE(item->activeSelf());
}

// However long the optional words or the names, every object of a batch gets a file of its own that names it
// and its size; only names too long for the file system change.
TEST_F(ScreenshotMakerTest, LongNamesAreShortenedIntoDistinctFilesThatKeepTheObjectsName) {
    MainCamera();
    // Already too long without a name: "screen_" is 7, the word 190 and "_64x40.png" 10, which
    // makes 207 against the limit of 200 checked below.
    const std::string longWord(190, 'p');
    const std::string longName = std::string(250, 'n');
    const struct {
        std::string prefix, postfix;
        std::vector<std::string> names;
        // Left empty when the whole name must survive, which then means the optional words are
        // what gets shortened.
        std::vector<std::string> kept;  // the start of each object's name that its file must show
    } cases[] = {
        {longWord, "", {"Truck_Desert", "Truck_Forest", "Truck_Arctic", "Rocket", "Pickup"}, {}},
        {"", longWord, {"Truck_Desert", "Truck_Forest", "Truck_Arctic", "Rocket", "Pickup"}, {}},
        {longWord, longWord, {"Truck_Desert", "Truck_Forest"}, {}},
        // Names alike in the bytes that fit are still told apart.
        {"car",
         "",
         {longName + "A", longName + "B", "a/" + longName, "a\\" + longName},
         {longName.substr(0, 120), longName.substr(0, 120), "a_" + longName.substr(0, 120),
          "a_" + longName.substr(0, 120)}},
    };
    for (const auto& c : cases) {
        const fs::path folder = Folder();
        // Starts from no folder, so the file count below belongs to this case alone.
        fs::remove_all(folder);
        log.Clear();
        ScreenshotMaker& maker = Maker(c.names);
        maker.prefix = c.prefix;
        maker.postfix = c.postfix;
        // One frame for each object and three to spare.
        Step(static_cast<int>(c.names.size()) + 3);
        SCOPED_TRACE(c.names.front());
        EXPECT_TRUE(maker.finished());
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
        const std::vector<std::string> files = FilesUnder(folder);
        // This count proves the names distinct: two objects shortened to the same name could not
        // leave two files.
        EXPECT_EQ(files.size(), c.names.size());
        for (std::size_t i = 0; i < c.names.size(); ++i) {
            const std::string kept = c.kept.empty() ? c.names[i] : c.kept[i];
            int matches = 0;
            for (const std::string& f : files) {
                EXPECT_LE(f.size(), 200u) << f;
                EXPECT_TRUE(f.ends_with("_64x40.png")) << f;
                matches += f.find("_" + kept) != std::string::npos;
            }
            // At least one rather than exactly one, because names such as the pair ending in "A"
            // and "B" share their first 120 bytes and each finds the other's file too.
            EXPECT_GE(matches, 1) << kept;
        }
    }
    // Names that fit are left exactly as they are.
    ScreenshotMaker& fits = Maker({std::string(150, 'n')});
    fits.prefix = std::string(20, 'p');
    fits.postfix = "q";
    EXPECT_EQ(fs::path(fits.ScreenShotName()).filename().string(),
              "screen_" + std::string(20, 'p') + "_" + std::string(150, 'n') + "_q_64x40.png");
}

// Two objects of a batch that would share a file (the same name, or names made safe alike) never overwrite
// one another: the second is an error and ends the batch. A file left by an earlier batch is replaced.
TEST_F(ScreenshotMakerTest, AFileNameUsedTwiceInABatchIsAnErrorNotAnOverwrite) {
    MainCamera();
    const struct {
        std::vector<std::string> names;
        std::string shared;
    } cases[] = {
        {{"Truck", "Truck", "Rocket"}, "screen_Truck_64x40.png"},
        {{"a/b", "a\\b", "Rocket"}, "screen_a_b_64x40.png"},
    };
    // Each case has a third object, Rocket, that would get a valid file. Its absence shows that
    // the batch stopped instead of skipping the second object.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shared);
        fs::remove_all(Folder());
        fs::create_directories(Folder());
        // Three bytes that are no PNG. Decoding the file later succeeds only if the first shot
        // replaced them, so a file already on disk is not what raises the error.
        ASSERT_TRUE(FileIO::WriteAllBytes(Folder() / c.shared, std::vector<uint8_t>{'o', 'l', 'd'}));
        log.Clear();
        ScreenshotMaker& maker = Maker(c.names);
        Step(8);
        EXPECT_TRUE(maker.finished());
        // Indices count from zero: the batch stays at the object that clashed.
        EXPECT_EQ(maker.currentItemIndex(), 1);
        EXPECT_EQ(FilesUnder(Folder()), std::vector<std::string>{c.shared});
        const auto bytes = FileIO::ReadAllBytes(Folder() / c.shared);
        ASSERT_TRUE(bytes);
        std::string error;
        EXPECT_TRUE(ImageConversion::DecodePNG(*bytes, error)) << error;
        EXPECT_TRUE(log.Mentions(LogLevel::Error, "was already written in this batch")) << c.shared;
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        int shots = 0;
        for (const LogLine& line : log.Lines()) shots += line.text.starts_with("Took screenshot to: ");
        EXPECT_EQ(shots, 1);
        // Covers the object that failed and the one never reached, as well as the one
        // photographed.
        for (const auto& item : maker.items) EXPECT_FALSE(item->activeSelf());
    }
}

TEST_F(ScreenshotMakerTest, AFailedWriteIsAnErrorAndEndsTheBatchAtThatObject) {
    MainCamera();
    // A folder standing where the second file would go makes its write fail.
    fs::create_directories(Folder() / "screen_Second_64x40.png");
    ScreenshotMaker& maker = Maker({"First", "Second", "Third"});
    Step(10);
    EXPECT_TRUE(maker.finished());
    // Stays at "Second", the object whose write failed, and "Third" is never tried.
    EXPECT_EQ(maker.currentItemIndex(), 1);
    EXPECT_TRUE(fs::is_regular_file(Folder() / "screen_First_64x40.png"));
    EXPECT_FALSE(fs::exists(Folder() / "screen_Third_64x40.png"));
    // The folder that blocks the second write is not in this list, since FilesUnder reports
    // regular files only.
    EXPECT_EQ(FilesUnder(Folder()), std::vector<std::string>{"screen_First_64x40.png"});  // no temporary left
    EXPECT_TRUE(log.Mentions(LogLevel::Error, "the batch ends here"));
    EXPECT_FALSE(log.Mentions(LogLevel::Info, "screen_Second"));
    for (const auto& item : maker.items) EXPECT_FALSE(item->activeSelf());
}

TEST_F(ScreenshotMakerTest, WithoutAMainCameraNothingIsWritten) {
    ScreenshotMaker& maker = Maker({"Truck"});
    Step(5);
    // A missing camera ends the batch as well; it does not wait for one to appear.
    EXPECT_TRUE(maker.finished());
    EXPECT_TRUE(log.Mentions(LogLevel::Error, "no main camera"));
    // The screenshots folder has to exist even here, as FilesUnder would throw otherwise.
    EXPECT_TRUE(FilesUnder(Folder()).empty());
    EXPECT_FALSE(maker.items[0]->activeSelf());
}

}  // namespace
}  // namespace rc
