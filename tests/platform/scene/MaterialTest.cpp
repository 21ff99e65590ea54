/*
 * Checks how materials are found, parsed and queried, and how their textures load. The first tests
 * go through the engine's resource loader by path, the parse test feeds text straight to
 * Material::Parse, and the property test builds a material in code. The last fixture writes its
 * own small assets folder and reads it through a Resources object rooted there. Failures show in
 * two ways: Parse fills an error string, while loading and property reads report to the log. So
 * several tests clear the log before the step whose messages they look for.
 */
#include "platform/scene/Material.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <string_view>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/scene/ImageConversion.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Texture2D.h"
#include "platform/services/FileIO.h"
#include "support/EngineFixture.h"

namespace rc {
namespace {

namespace fs = std::filesystem;

using MaterialTest = testing::EngineFixture;

TEST_F(MaterialTest, TheDesignerMaterialsLoadByResourcePath) {
    const auto node = engine->resources.LoadMaterial("ZoZiResources/NodeMaterial");
    const auto active = engine->resources.LoadMaterial("ZoZiResources/ActiveMaterial");
    ASSERT_TRUE(node);
    ASSERT_TRUE(active);
    EXPECT_EQ(node->name, "NodeMaterial");
    EXPECT_EQ(active->name, "ActiveMaterial");
    EXPECT_EQ(node->shader, "Standard");
    EXPECT_EQ(node->color(), Color(0.46f, 0.53f, 0.62f, 1));
    EXPECT_EQ(active->color(), Color(1, 0.55f, 0.1f, 1));
    EXPECT_FLOAT_EQ(node->GetFloat("_Glossiness"), 0.2f);
    EXPECT_TRUE(active->HasProperty("_EmissionColor"));
    // Counted after the reads above, so it also shows that each property asked for was there:
    // reading a missing one would have logged a warning.
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0);

    // Loaded once and shared, with or without the extension.
    EXPECT_EQ(engine->resources.LoadMaterial("ZoZiResources/NodeMaterial.mat"), node);
}

TEST_F(MaterialTest, APathThatIsNotAMaterialGivesNothingAndAnError) {
    struct Case {
        const char* path;
        const char* reason;
    };
    // Without an extension the loader looks for a file of that name, so "Sounds/beep" reports the
    // beep.wav it came upon.
    for (const Case& c : {Case{"ZoZiResources/Missing", "no such file"},
                          Case{"Sounds/beep", "it is not a material (found beep.wav)"},
                          Case{"Sounds/beep.wav", "it is not a material"}, Case{"../outside", "outside"},
                          Case{"", "not a file path"}}) {
        // Each reason must come from its own path, not from a message left by the case before.
        log.Clear();
        EXPECT_EQ(engine->resources.LoadMaterial(c.path), nullptr) << c.path;
        EXPECT_TRUE(log.Mentions(LogLevel::Error, c.reason)) << c.path;
    }
}

TEST(MaterialParseTest, MalformedTextIsRefusedWithItsLineNumber) {
    struct Case {
        const char* text;
        const char* error;
    };
    for (const Case& c : {
             Case{"", "no 'shader' line"},
             Case{"# only a comment\n", "no 'shader' line"},
             Case{"color _Color 1 1 1\nshader Standard\n", "line 1: a material starts with 'shader NAME'"},
             Case{"RIFF\x01\x02", "line 1: a material starts with"},
             Case{"shader A\nshader B\n", "line 2: a second 'shader' line"},
             Case{"shader\n", "line 1: expected 'shader NAME'"},
             Case{"shader S\n\ncolor _Color 1 0\n", "line 3: expected 'color NAME r g b [a]'"},
             Case{"shader S\ncolor _Color 1 0 0 1 1\n", "line 2: expected 'color"},
             Case{"shader S\nfloat _F x\n", "line 2: expected 'float NAME value'"},
             Case{"shader S\nvector _V 1 2 3\n", "line 2: expected 'vector NAME x y z w'"},
             Case{"shader S\ntexture _MainTex\n", "line 2: expected 'texture NAME resource/path'"},
             Case{"shader S\ncolour _Color 1 1 1\n", "line 2: unknown directive 'colour'"},
             Case{"shader S\nfloat\n", "line 2: 'float' needs a property name"},
         }) {
        // Declared inside the loop, so a message from an earlier case cannot satisfy this one.
        std::string error;
        EXPECT_EQ(Material::Parse("m", c.text, error), nullptr) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << "'" << c.text << "' gave: " << error;
    }

    std::string error;
    // The accepted text mixes CRLF and LF line ends, leading spaces and a tab, whole-line and
    // trailing comments, and a last line without a newline. Reading _Cutoff back as -0.5 proves
    // that the unterminated line counts.
    const auto m = Material::Parse("m",
                                   "  # a comment line\r\n"
                                   "shader Unlit/Color   # trailing comment\r\n"
                                   "\tcolor _Color 0.25 0.5 1\n"
                                   "vector _Tiling 2 2 0.5 0\n"
                                   "float _Cutoff -0.5",
                                   error);
    ASSERT_TRUE(m) << error;
    // The name must come out without the spaces, the comment or the carriage return that follow
    // it.
    EXPECT_EQ(m->shader, "Unlit/Color");
    EXPECT_EQ(m->color(), Color(0.25f, 0.5f, 1, 1));  // alpha defaults to 1
    EXPECT_EQ(m->GetVector("_Tiling"), Vector4(2, 2, 0.5f, 0));
    EXPECT_FLOAT_EQ(m->GetFloat("_Cutoff"), -0.5f);
}

TEST(MaterialPropertyTest, SettingAddsAPropertyAndReadingAMissingOneWarns) {
    Material m;
    m.name = "plain";
    EXPECT_FALSE(m.HasProperty("_Color"));
    // The capture has to exist before the reads below, which should log one warning each: colour,
    // float and texture make the 3 counted.
    LogCapture log;
    // A missing property gives a fallback instead of failing: black, 0 or an empty texture.
    EXPECT_EQ(m.color(), Color::Black());
    EXPECT_FLOAT_EQ(m.GetFloat("_Glossiness"), 0);
    EXPECT_EQ(m.mainTexture(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning), 3);
    EXPECT_TRUE(log.Contains("Material 'plain' has no colour property '_Color'"));

    // The setters without a name write "_Color" and "_MainTex", as the reads by name below
    // confirm.
    m.SetColor(Color::Red());
    m.SetFloat("_Glossiness", 0.7f);
    auto texture = std::make_shared<Texture2D>(2, 2);
    m.SetMainTexture(texture);
    EXPECT_TRUE(m.HasProperty("_Color"));
    EXPECT_TRUE(m.HasProperty("_MainTex"));
    EXPECT_EQ(m.GetColor("_Color"), Color::Red());
    EXPECT_EQ(m.GetTexture("_MainTex"), texture);
    // Kinds are separate: a float of the same name is not a colour.
    EXPECT_FALSE(m.HasProperty("_Other"));
    m.SetFloat("_Other", 1);
    log.Clear();
    // The value is of no interest; asking for a colour where only a float is stored has to warn.
    m.GetColor("_Other");
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);

    // A copy is independent; textures stay shared.
    Material copy = m;
    copy.SetColor(Color::Blue());
    EXPECT_EQ(m.color(), Color::Red());
    EXPECT_EQ(copy.mainTexture(), texture);
}

// Materials with textures, in an assets folder of the test's own.
class MaterialTextureTest : public ::testing::Test {
protected:
    // Runs before each test. The folder is emptied first because a run that was cut short may have
    // left files, and the subfolder is made before anything is written, since an ofstream does not
    // create missing directories.
    void SetUp() override {
        root = rc::testing::ScratchDir() / "rocketcity-material-assets";
        fs::remove_all(root);
        fs::create_directories(root / "Textures");
        // One red pixel in a corner shows the row order. PNG stores the top row first while y
        // counts upwards here, so a load that forgot to flip would put the red at (0, 0).
        Texture2D image(2, 2, TextureFormat::RGB24);
        image.SetPixel(0, 1, Color::Red());  // top-left
        // A fatal failure here makes the framework skip the test body; TearDown still runs.
        ASSERT_TRUE(
            FileIO::WriteAllBytes(root / "Textures" / "road.png", ImageConversion::EncodeToPNG(image)));
        Write("Road.mat", "shader Standard\ntexture _MainTex Textures/road\n");
        Write("Broken.mat", "shader Standard\ntexture _MainTex Textures/none\n");
        // Material text under a .png name: the lookup finds the file and the decoding has to
        // refuse it.
        Write("NotPng.png", "shader Standard\n");
    }
    void TearDown() override { fs::remove_all(root); }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // test loads it.
    void Write(const std::string& name, const std::string& text) { std::ofstream(root / name) << text; }

    fs::path root;
    LogCapture log;
};

TEST_F(MaterialTextureTest, TexturesLoadFromPngFilesAndAreShared) {
    Resources resources(root);
    const auto material = resources.LoadMaterial("Road");
    ASSERT_TRUE(material);
    const auto texture = material->mainTexture();
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->name, "road");
    EXPECT_EQ(texture->GetPixel(0, 1), Color::Red());
    EXPECT_EQ(texture->GetPixel(0, 0), Color::Black());
    // The same texture object, not just equal pixels: the path in Road.mat has no extension and
    // this one has, yet both lead to one load.
    EXPECT_EQ(resources.LoadTexture("Textures/road.png"), texture);

    // A texture that does not load leaves the property empty; the material still loads.
    const auto broken = resources.LoadMaterial("Broken");
    ASSERT_TRUE(broken);
    // HasProperty stays true for a texture that failed to load, so code that needs the image must
    // test the texture itself.
    EXPECT_TRUE(broken->HasProperty("_MainTex"));
    EXPECT_EQ(broken->mainTexture(), nullptr);
    EXPECT_TRUE(log.Mentions(LogLevel::Error, "cannot load texture 'Textures/none'"));

    log.Clear();
    EXPECT_EQ(resources.LoadTexture("NotPng"), nullptr);
    EXPECT_TRUE(log.Mentions(LogLevel::Error, "not a readable PNG"));
    // The lookup ignores the kind at first: the only "Road" is a material, and the message names
    // the file that was found.
    EXPECT_EQ(resources.LoadTexture("Road"), nullptr);
    EXPECT_TRUE(log.Mentions(LogLevel::Error, "it is not a texture (found Road.mat)"));
}

}  // namespace
}  // namespace rc
