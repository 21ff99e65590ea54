#include "platform/render/GlRenderBackend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Mathf.h"
#include "platform/desktop/EglContext.h"
#include "platform/physics/Primitive.h"
#include "platform/render/Gl.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Gui.h"
#include "platform/scene/ImageConversion.h"
#include "platform/scene/Light.h"
#include "platform/scene/LineDrawer.h"
#include "platform/scene/Material.h"
#include "platform/scene/MeshFilter.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/RenderSystem.h"
#include "platform/scene/RenderTexture.h"
#include "platform/scene/SpriteRenderer.h"
#include "platform/scene/Texture2D.h"
#include "platform/services/FileIO.h"
#include "platform/ui/FilledSprite.h"
#include "platform/ui/ScreenRect.h"
#include "platform/ui/TextLabel.h"
#include "support/EngineFixture.h"

namespace rc {
namespace {

constexpr int kWidth = 160, kHeight = 100;
// Built from bytes, so a cleared pixel can be compared exactly after it is read back.
constexpr Color kBackground = Color::FromBytes(26, 51, 77);

// Draws one immediate-mode label at a fixed rectangle.
class LabelPass : public Component {
public:
    // Interface coordinates count from the top left: the label covers x 20 to 119 and y 10 to 39,
    // the area its test searches for glyphs.
    void OnGUI() override { Gui::Label({20, 10, 100, 30}, "Hello", style); }
    GuiStyle style = [] {
        GuiStyle s = GuiStyle::Label();
        s.fontSize = 20;
        s.normal.textColor = Color::White();
        return s;
    }();
};

// Draws a horizontal line across the view from its camera's OnPostRender.
class LinePass : public Component {
public:
    // Has to be set before the first frame is drawn; the test assigns it right after adding the
    // component.
    std::shared_ptr<Material> material;
    void OnPostRender() override {
        LineDrawer& lines = LineDrawer::Of(engine());
        lines.Begin(material);
        lines.SetColor(Color::White());
        // The line lies at the camera's height, 4 units ahead, and so projects onto the vertical
        // middle of the picture.
        lines.Vertex({-5, 0, 4});
        lines.Vertex({5, 0, 4});
        lines.End();
    }
};

// Sums the byte differences of red, green and blue, without alpha, so the range is 0 to 765. White
// against kBackground gives 229 + 204 + 178 = 611.
int Distance(Color a, Color b) {
    const auto x = a.ToBytes(), y = b.ToBytes();
    return std::abs(x[0] - y[0]) + std::abs(x[1] - y[1]) + std::abs(x[2] - y[2]);
}

// Offscreen renders of tiny scenes through a real GL context (llvmpipe on machines without a GPU).
class GlRenderBackendTest : public testing::EngineFixture {
protected:
    // One context serves the whole suite. If it cannot be made, context_ stays null and SetUp
    // skips each test, giving the reason.
    static void SetUpTestSuite() { context_ = EglContext::Create(contextError_); }
    static void TearDownTestSuite() { context_.reset(); }

    // The options are filled in here because the constructor runs before SetUp, where the engine
    // fixture is started.
    GlRenderBackendTest() {
        options.screenWidth = kWidth;
        options.screenHeight = kHeight;
        // Images the tests write are assets of their own, not the game's.
        options.assetsPath = std::filesystem::path(::testing::TempDir()) / "rocketcity-render-assets";
    }

    void SetUp() override {
        if (!context_) GTEST_SKIP() << "OpenGL through EGL is not available here: " << contextError_;
        EngineFixture::SetUp();
        std::string error;
        backend = GlRenderBackend::Install(*engine, error);
        ASSERT_NE(backend, nullptr) << error;
        SceneObject& cameraObject = engine->CreateObject("Camera");
        camera = &cameraObject.AddComponent<Camera>([](Camera& c) {
            c.clearFlags = CameraClearFlags::SolidColor;
            c.backgroundColor = kBackground;
        });
        // A light along the view, so lit faces toward the camera show their colour at full strength.
        engine->CreateObject("Sun").AddComponent<Light>([](Light& l) { l.type = LightType::Directional; });
    }

    void TearDown() override {
        EngineFixture::TearDown();
        // Every call must be one the context has: OpenGL ES lacks some forms that desktop OpenGL takes.
        if (context_) {
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        }
    }

    // Makes a new material on each call, so a test that changes one cube's texture does not touch
    // another cube.
    static std::shared_ptr<Material> Colored(Color c, const char* shader = "Standard") {
        auto m = std::make_shared<Material>(shader);
        m->SetColor(c);
        return m;
    }

    SceneObject& Cube(Vector3 at, Color c) {
        SceneObject& cube = Primitive::Create(*engine, PrimitiveType::Cube, "Cube");
        cube.transform().localPosition = at;
        cube.GetComponent<MeshRenderer>()->SetSharedMaterial(Colored(c));
        return cube;
    }

    // Rows of this texture count from the bottom, so interface row 0 is row 99 here.
    const RenderTexture& Screen() { return RenderSystem::Of(*engine).screenTexture(); }
    Color Centre() { return Screen().GetPixel(kWidth / 2, kHeight / 2); }
    // A pixel by interface coordinates (origin top-left).
    Color AtTopLeft(int x, int y) { return Screen().GetPixel(x, kHeight - 1 - y); }

    static inline std::unique_ptr<EglContext> context_;
    static inline std::string contextError_;
    GlRenderBackend* backend = nullptr;
    Camera* camera = nullptr;
};

TEST_F(GlRenderBackendTest, ARedCubeInFrontOfTheCameraFillsTheCentreAndLeavesTheCorners) {
    Cube({0, 0, 3}, Color::Red());
    Step();
    const auto centre = Centre().ToBytes();
    EXPECT_GT(centre[0], 200);
    EXPECT_LT(centre[1], 40);
    EXPECT_LT(centre[2], 40);
    for (auto [x, y] : {std::pair{0, 0}, {kWidth - 1, 0}, {0, kHeight - 1}, {kWidth - 1, kHeight - 1}})
        EXPECT_EQ(Screen().GetPixel(x, y).ToBytes(), kBackground.ToBytes()) << x << ", " << y;
}

TEST_F(GlRenderBackendTest, HiddenObjectsDrawNothing) {
    struct Case {
        const char* name;
        void (*hide)(SceneObject&, Camera&);
    };
    const Case cases[] = {
        {"disabled renderer",
         [](SceneObject& o, Camera&) { o.GetComponent<MeshRenderer>()->SetEnabled(false); }},
        {"inactive object", [](SceneObject& o, Camera&) { o.SetActive(false); }},
        {"layer outside the culling mask",
         [](SceneObject& o, Camera& c) {
             o.layer = 5;
             c.cullingMask = ~(1 << 5);
         }},
        {"behind the camera",
         [](SceneObject& o, Camera&) {
             o.transform().localPosition = {0, 0, -3};
         }},
    };
    for (const Case& c : cases) {
        SceneObject& cube = Cube({0, 0, 3}, Color::Red());
        c.hide(cube, *camera);
        Step();
        EXPECT_EQ(Centre().ToBytes(), kBackground.ToBytes()) << c.name;
        engine->DestroyImmediate(cube);
        // The next case starts with a new cube and a camera that sees every layer, as -1 sets all
        // bits of the mask.
        camera->cullingMask = -1;
    }
}

TEST_F(GlRenderBackendTest, OfMoreThanEightLightsTheFirstEightInSceneOrderLight) {
    // The fixture's sun, dimmed, and seven unlit lights are the first eight; a red ninth is left out, also
    // after the first of them was switched off and on again (so that it joined the render list last).
    Light* sun = engine->Find("Sun")->GetComponent<Light>();
    sun->intensity = 0;
    std::vector<Light*> dark;
    for (int i = 0; i < 7; ++i)
        dark.push_back(&engine->CreateObject("Dark").AddComponent<Light>([](Light& l) {
            l.type = LightType::Directional;
            l.intensity = 0;
        }));
    engine->CreateObject("Red").AddComponent<Light>([](Light& l) {
        l.type = LightType::Directional;
        l.color = Color::Red();
    });
    Cube({0, 0, 3}, Color::White());
    Step();
    const Color ambientOnly = Centre();
    EXPECT_LT(ambientOnly.ToBytes()[0], 100);
    for (Light* light : {sun, dark.front()}) {
        light->SetEnabled(false);
        light->SetEnabled(true);
        Step();
        EXPECT_EQ(Centre().ToBytes(), ambientOnly.ToBytes());
    }
}

TEST_F(GlRenderBackendTest, FogPullsAFarObjectTowardTheFogColour) {
    SceneObject& cube = Cube({0, 0, 40}, Color::Red());
    cube.transform().localScale = {30, 30, 1};
    Step();
    // Drawn without fog, as the reference for the distance checks and for the exact comparison at
    // the end.
    const Color clear = Centre();
    const Color fogColor{0.8f, 0.8f, 0.8f, 1};
    // The cube's front face is 39.5 units away. With the usual formulas the fog's share is 39.5 /
    // 60 = 66% in linear mode, 1 - exp(-1.185) = 69% in exponential mode and 1 - exp(-1.185^2) =
    // 75% in squared mode. Each passes the half that the first check asks for and leaves some red
    // for the second.
    for (FogMode mode : {FogMode::Linear, FogMode::Exponential, FogMode::ExponentialSquared}) {
        RenderSettings& fog = RenderSystem::Of(*engine).settings;
        fog.fog = true;
        fog.fogMode = mode;
        fog.fogColor = fogColor;
        fog.fogDensity = 0.03f;
        fog.fogStartDistance = 0;
        fog.fogEndDistance = 60;
        Step();
        const Color fogged = Centre();
        EXPECT_LT(Distance(fogged, fogColor), Distance(clear, fogColor) / 2) << static_cast<int>(mode);
        EXPECT_GT(Distance(fogged, fogColor), 10) << "far, not beyond the fog";
    }
    // Fog off again: the object's own colour.
    RenderSystem::Of(*engine).settings.fog = false;
    Step();
    EXPECT_EQ(Centre().ToBytes(), clear.ToBytes());
}

TEST_F(GlRenderBackendTest, FogFollowsTheDistanceAcrossALargeFace) {
    // A ground 200 m across seen from 1 m above it: its corners are deep in the fog, the ground below the
    // view's centre is near and all but clear.
    camera->transform().localPosition = {0, 1, 0};
    camera->transform().SetLocalEulerAngles({45, 0, 0});
    Cube({0, -0.05f, 0}, Color::Red()).transform().localScale = {200, 0.1f, 200};
    Step();
    const Color clear = Centre();
    RenderSettings& fog = RenderSystem::Of(*engine).settings;
    fog.fog = true;
    fog.fogMode = FogMode::ExponentialSquared;
    fog.fogColor = {0.8f, 0.8f, 0.8f, 1};
    fog.fogDensity = 0.03f;
    Step();
    EXPECT_LE(Distance(Centre(), clear), 6) << "1.4 m away";
}

TEST_F(GlRenderBackendTest, TheMainTextureTintsTheSurface) {
    SceneObject& cube = Cube({0, 0, 3}, Color::White());
    auto livery = std::make_shared<Texture2D>(2, 2, TextureFormat::RGB24);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) livery->SetPixel(x, y, Color::Blue());
    livery->Apply();
    // The cube's own colour is white, so tinting leaves the texture's colour and the face must
    // turn blue.
    cube.GetComponent<MeshRenderer>()->sharedMaterial()->SetMainTexture(livery);
    Step();
    auto c = Centre().ToBytes();
    EXPECT_GT(c[2], 200);
    EXPECT_LT(c[0], 40);

    // A changed texture shows once applied.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) livery->SetPixel(x, y, Color::Green());
    // The texture object stays the same and only its pixels differ, so a GPU copy made for the
    // earlier frame has to be refreshed.
    livery->Apply();
    Step();
    c = Centre().ToBytes();
    EXPECT_GT(c[1], 200);
    EXPECT_LT(c[2], 40);
}

TEST_F(GlRenderBackendTest, AMeshEditedInPlaceIsDrawnAsItIsNow) {
    SceneObject& cube = Cube({0, 0, 3}, Color::Red());
    Step();
    ASSERT_GT(Centre().ToBytes()[0], 200);
    // The same Mesh object, its vertices moved out of view: the GPU copy must follow.
    auto mesh = std::make_shared<Mesh>(Mesh::Cube());
    cube.GetComponent<MeshFilter>()->mesh = mesh;
    // Draws the new mesh once before the edit. Without this frame the moved vertices would be the
    // first ones uploaded, and a stale copy could not be noticed.
    Step();
    ASSERT_GT(Centre().ToBytes()[0], 200);
    for (Vector3& v : mesh->vertices) v.x += 10;
    Step();
    EXPECT_EQ(Centre().ToBytes(), kBackground.ToBytes());
}

TEST_F(GlRenderBackendTest, ACameraThatClearsOnlyDepthDrawsOverTheCameraBeforeIt) {
    Cube({-1, 0, 3}, Color::Red());
    SceneObject& green = Cube({0, 0, 3}, Color::Green());
    green.layer = 5;
    // The masks split the layers: this camera draws all but layer 5 and the overlay draws layer 5
    // alone, so each cube appears through one camera.
    camera->cullingMask = ~(1 << 5);
    SceneObject& overlayObject = engine->CreateObject("Overlay camera");
    overlayObject.AddComponent<Camera>([](Camera& c) {
        // Clearing depth keeps the first camera's colours but lets the overlay's objects draw
        // regardless of what was nearer there.
        c.clearFlags = CameraClearFlags::Depth;
        c.cullingMask = 1 << 5;
        c.depth = 1;
        c.rect = {0.5f, 0, 0.5f, 1};  // the right half only
    });
    Step();
    // The red cube in the first camera's view, the green one in the middle of the right half.
    const auto left = Screen().GetPixel(51, kHeight / 2).ToBytes();
    // The overlay's rectangle spans x 80 to 159, so its centre, where the green cube stands
    // straight ahead, is near x = 120.
    const auto right = Screen().GetPixel(120, kHeight / 2).ToBytes();
    EXPECT_GT(left[0], 200) << "the first camera's picture is kept";
    EXPECT_GT(right[1], 150);
    EXPECT_LT(right[0], 40);
    EXPECT_EQ(Screen().GetPixel(0, 0).ToBytes(), kBackground.ToBytes());
    // This corner lies in the overlay's half and still shows the first camera's background, so the
    // overlay left the colour alone.
    EXPECT_EQ(Screen().GetPixel(kWidth - 1, kHeight - 1).ToBytes(), kBackground.ToBytes());
}

TEST_F(GlRenderBackendTest, ACameraRendersIntoItsTargetTextureForReadPixels) {
    Cube({0, 0, 3}, Color::Red());
    auto target = std::make_shared<RenderTexture>(64, 48, 24, RenderTextureFormat::RGB24);
    SceneObject& shotObject = engine->CreateObject("Shot");
    Camera& shot = shotObject.AddComponent<Camera>([&](Camera& c) {
        c.clearFlags = CameraClearFlags::SolidColor;
        c.backgroundColor = Color::Black();
        c.targetTexture = target;
    });
    // Disabled, the camera takes no part in normal frames; Render then draws it on demand, without
    // a Step.
    shot.SetEnabled(false);
    shot.Render();
    // ReadPixels takes its pixels from the active render texture, so the target is made active
    // first and released afterwards.
    RenderTexture::SetActive(*engine, target);
    Texture2D image(64, 48, TextureFormat::RGB24);
    image.ReadPixels({0, 0, 64, 48}, 0, 0);
    RenderTexture::SetActive(*engine, nullptr);
    EXPECT_GT(image.GetPixel(32, 24).ToBytes()[0], 200);
    EXPECT_EQ(image.GetPixel(0, 0).ToBytes(), Color::Black().ToBytes());
}

TEST_F(GlRenderBackendTest, LinesDrawInTheirMaterialsColourOverTheScene) {
    // OnPostRender belongs to the camera on the same object, so the pass is added to the camera
    // object.
    engine->Find("Camera")->AddComponent<LinePass>().material =
        Colored(Color::Green(), "Hidden/Internal-Colored");
    Step();
    // The line lies on the boundary between the two middle rows; either may hold it.
    const Color a = Screen().GetPixel(kWidth / 2, kHeight / 2),
                b = Screen().GetPixel(kWidth / 2, kHeight / 2 - 1);
    const auto onLine = (a.g > b.g ? a : b).ToBytes();
    EXPECT_GT(onLine[1], 200);
    EXPECT_LT(onLine[0], 40);
    EXPECT_EQ(Screen().GetPixel(kWidth / 2, kHeight / 2 + 10).ToBytes(), kBackground.ToBytes());
}

TEST_F(GlRenderBackendTest, TheSkyMaterialReplacesTheBackgroundColour) {
    camera->clearFlags = CameraClearFlags::Skybox;
    Step();
    EXPECT_EQ(Centre().ToBytes(), kBackground.ToBytes()) << "without a sky material: the background colour";
    RenderSystem::Of(*engine).settings.skybox = Colored({0.9f, 0.5f, 0.1f, 1}, "Skybox/Procedural");
    Step();
    const auto top = Screen().GetPixel(kWidth / 2, kHeight - 1).ToBytes();
    EXPECT_GT(top[0], 150);
    EXPECT_LT(top[2], 100);

    // The sky goes behind what is drawn: an opaque cube covers it, and a see-through one shows it through.
    const Color sky = Centre();
    SceneObject& glass = Cube({0, 0, 3}, Color::White());
    glass.GetComponent<MeshRenderer>()->SetSharedMaterial(Colored({0, 0, 1, 0.5f}, "Unlit/Transparent"));
    Step();
    const Color through = Centre();
    // Its front and back faces, each half see-through: a quarter of the sky comes through.
    EXPECT_NEAR(through.r, sky.r * 0.25f, 0.03f) << "the sky behind the glass";
    EXPECT_NEAR(through.b, sky.b * 0.25f + 0.75f, 0.03f);
    glass.GetComponent<MeshRenderer>()->SetSharedMaterial(Colored(Color::Green(), "Unlit/Color"));
    Step();
    EXPECT_EQ(Centre().ToBytes(), Color::Green().ToBytes()) << "an opaque cube in front of the sky";
}

TEST_F(GlRenderBackendTest, ASpriteShowsItsImageTintedAndNothingWithoutOne) {
    // An image asset under the engine's resources root.
    Texture2D coin(4, 4, TextureFormat::RGB24);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) coin.SetPixel(x, y, Color::White());
    // The sprite is named relative to the resources root and without its extension, Sprites/coin
    // for Sprites/coin.png. The file has to exist before the first frame that draws it.
    ASSERT_TRUE(FileIO::CreateDirectory(engine->resources.Root() / "Sprites"));
    ASSERT_TRUE(FileIO::WriteAllBytes(engine->resources.Root() / "Sprites" / "coin.png",
                                      ImageConversion::EncodeToPNG(coin)));
    SceneObject& pickup = engine->CreateObject("Pickup");
    pickup.transform().localPosition = {0, 0, 0.5f};  // 4 px at 100 a unit: 0.04 units wide, close up
    SpriteRenderer& sprite = pickup.AddComponent<SpriteRenderer>([](SpriteRenderer& r) {
        r.sprite = "Sprites/coin";
        r.color = Color::Blue();
    });
    Step();
    auto c = Centre().ToBytes();
    EXPECT_GT(c[2], 200);
    EXPECT_LT(c[0], 40);
    // An empty name means no image: the renderer stays enabled but draws nothing.
    sprite.sprite.clear();
    Step();
    EXPECT_EQ(Centre().ToBytes(), kBackground.ToBytes());
}

// A radial fill shows its image where each wedge lies over it: a ring fills as a ring, its hole stays clear,
// and half filled only its right half (clockwise from the top) shows.
TEST_F(GlRenderBackendTest, ARadialFillShowsItsImageAsItLies) {
    Texture2D ring(40, 40, TextureFormat::RGBA32);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const float r = std::hypot(x + 0.5f - 20, y + 0.5f - 20);
            ring.SetPixel(x, y, r >= 11 && r <= 19 ? Color::White() : Color(0, 0, 0, 0));
        }
    ASSERT_TRUE(
        FileIO::WriteAllBytes(engine->resources.Root() / "ring.png", ImageConversion::EncodeToPNG(ring)));
    SceneObject& dial = engine->CreateObject("Dial");
    dial.AddComponent<ScreenRect>().size = {80, 80};  // the middle of the screen, (40, 10) to (120, 90)
    FilledSprite& fill = dial.AddComponent<FilledSprite>([](FilledSprite& f) {
        f.spriteName = "ring";
        f.fillMethod = FillMethod::Radial360;
        f.color = Color::Red();
    });
    auto red = [&](int x, int y) { return Distance(AtTopLeft(x, y), Color::Red()) < 60; };
    Step();
    backend->DrawOverlay();
    EXPECT_TRUE(red(80 + 30, 50));  // on the ring, right and left
    EXPECT_TRUE(red(80 - 30, 50));
    EXPECT_EQ(AtTopLeft(80, 50).ToBytes(), kBackground.ToBytes());       // the hole
    EXPECT_EQ(AtTopLeft(80 + 39, 12).ToBytes(), kBackground.ToBytes());  // beyond the ring
    fill.SetFill(0.5f);
    Step();
    backend->DrawOverlay();
    EXPECT_TRUE(red(80 + 30, 50));
    EXPECT_FALSE(red(80 - 30, 50));
}

TEST_F(GlRenderBackendTest, LabelTextDrawsWhereTheLabelIs) {
    engine->CreateObject("Interface").AddComponent<LabelPass>();
    Step();
    // This call draws the interface text over the finished frame, so the pixels are read after it.
    backend->DrawOverlay();
    int inside = 0;
    // Adds one for each pixel that differs from the background by more than 60, which leaves out
    // faint glyph edges. More than 30 of the 100 * 30 pixels must count.
    for (int y = 10; y < 40; ++y)
        for (int x = 20; x < 120; ++x) inside += Distance(AtTopLeft(x, y), kBackground) > 60;
    EXPECT_GT(inside, 30) << "the glyphs of \"Hello\"";
    for (int y = 50; y < kHeight; y += 3)
        for (int x = 0; x < kWidth; x += 3)
            ASSERT_EQ(AtTopLeft(x, y).ToBytes(), kBackground.ToBytes()) << x << ", " << y;
}

TEST_F(GlRenderBackendTest, AToolkitLabelDrawsInItsScreenRectangle) {
    SceneObject& label = engine->CreateObject("Score");
    label.AddComponent<ScreenRect>([](ScreenRect& r) {
        // Here y counts upwards, unlike in Gui: anchor and pivot at (1, 0) place the rectangle at
        // x 100 to 159 and, counted from the top, y 70 to 99.
        r.anchor = {1, 0};  // bottom-right corner
        r.pivot = {1, 0};
        r.size = {60, 30};
    });
    TextLabel& text = label.AddComponent<TextLabel>([](TextLabel& t) {
        t.text = "9999";
        t.fontSize = 18;
    });
    Step();
    backend->DrawOverlay();
    auto countIn = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += Distance(AtTopLeft(x, y), kBackground) > 60;
        return n;
    };
    EXPECT_GT(countIn(kWidth - 60, kHeight - 30, kWidth, kHeight), 20);
    EXPECT_EQ(countIn(0, 0, kWidth - 60, kHeight - 30), 0);

    // A transparent label shows nothing.
    text.SetAlpha(0);
    // The new frame clears the old text, so a differing pixel could only come from the transparent
    // label.
    Step();
    backend->DrawOverlay();
    EXPECT_EQ(countIn(0, 0, kWidth, kHeight), 0);
}

TEST_F(GlRenderBackendTest, ALabelsAlignmentPlacesItsTextAcrossItsRectangle) {
    SceneObject& label = engine->CreateObject("Caption");
    label.AddComponent<ScreenRect>([](ScreenRect& r) {
        r.anchor = {0, 1};  // top-left corner
        r.pivot = {0, 1};
        r.size = {static_cast<float>(kWidth), 30};
    });
    TextLabel& text = label.AddComponent<TextLabel>([](TextLabel& t) {
        t.text = "II";
        t.fontSize = 18;
    });
    // The mean x of the text's pixels, as a share of the width.
    auto centreOfInk = [&] {
        double sum = 0;
        int n = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (Distance(AtTopLeft(x, y), kBackground) > 60) {
                    sum += x;
                    ++n;
                }
        return n ? sum / n / kWidth : -1.0;
    };
    const struct {
        TextAlignment alignment;
        double low, high;
    } cases[] = {{TextAlignment::Auto, 0, 0.2},  // free text starts at the left
                 {TextAlignment::Left, 0, 0.2},
                 {TextAlignment::Center, 0.4, 0.6},
                 {TextAlignment::Right, 0.8, 1}};
    for (const auto& c : cases) {
        text.alignment = c.alignment;
        Step();
        backend->DrawOverlay();
        const double at = centreOfInk();
        EXPECT_GE(at, c.low) << static_cast<int>(c.alignment);
        EXPECT_LE(at, c.high) << static_cast<int>(c.alignment);
    }
}

TEST_F(GlRenderBackendTest, ABoxCastsItsShadowOnTheGroundAndTheGroundIsEvenElsewhere) {
    // Looking straight down on a white ground; the sun comes in at 45 degrees from the front, so a box 2 m up
    // throws its shadow 2 m further along z.
    camera->transform().localPosition = {0, 10, 0};
    camera->transform().SetLocalEulerAngles({90, 0, 0});
    engine->Find("Sun")->transform().SetLocalEulerAngles({45, 0, 0});
    Cube({0, 0, 0}, Color::White()).transform().localScale = {30, 0.1f, 30};
    SceneObject& box = Cube({0, 2.05f, 0}, Color::White());
    Step();
    auto at = [&](float x, float z) {
        const Vector3 p = camera->WorldToScreenPoint({x, 0.05f, z});
        return Screen().GetPixel(Mathf::RoundToInt(p.x), Mathf::RoundToInt(p.y));
    };
    const Color shaded = at(0, 2), lit = at(0, -2);
    EXPECT_LT(shaded.r, lit.r * 0.7f) << "the box's shadow";
    // No acne, no gaps: the lit ground is one colour, up to the box's shadow.
    for (float x : {-3.0f, -1.5f, 0.0f, 1.5f, 3.0f})
        for (float z : {-3.0f, -1.0f, 3.5f}) EXPECT_LE(Distance(at(x, z), lit), 3) << x << ", " << z;
    // Without the box, the ground where the shadow was is lit like the rest.
    box.SetActive(false);
    Step();
    EXPECT_LE(Distance(at(0, 2), lit), 3);
}

TEST_F(GlRenderBackendTest, AStillShadowMapIsKeptAndOneWhoseCasterMovedIsDrawnAgain) {
    camera->transform().localPosition = {0, 10, 0};
    camera->transform().SetLocalEulerAngles({90, 0, 0});
    engine->Find("Sun")->transform().SetLocalEulerAngles({45, 0, 0});
    Cube({0, 0, 0}, Color::White()).transform().localScale = {30, 0.1f, 30};
    SceneObject& box = Cube({0, 2.05f, 0}, Color::White());
    auto at = [&](float x, float z) {
        const Vector3 p = camera->WorldToScreenPoint({x, 0.05f, z});
        return Screen().GetPixel(Mathf::RoundToInt(p.x), Mathf::RoundToInt(p.y));
    };
    auto drawCalls = [&] {
        backend->ResetStats();
        Step();
        return backend->stats.drawCalls;
    };
    const long long first = drawCalls();
    const std::span<const uint8_t> drawn = Screen().bytes();
    const std::vector<uint8_t> picture(drawn.begin(), drawn.end());
    // Nothing moved: the map's depth draw (ground and box, one mesh) is left out, the picture is the same.
    EXPECT_EQ(drawCalls(), first - 1);
    EXPECT_TRUE(std::ranges::equal(Screen().bytes(), picture));
    // The box moved 3 m along x: its shadow went with it.
    const Color lit = at(0, -2);
    box.transform().localPosition = {3, 2.05f, 0};
    EXPECT_EQ(drawCalls(), first);
    EXPECT_LE(Distance(at(0, 2), lit), 3) << "where the shadow was";
    EXPECT_LT(at(3, 2).r, lit.r * 0.7f) << "where it is now";
    // The sun climbed to 60 degrees: drawn again, the shadow shorter (its far end came in from 3 m to 2 m).
    EXPECT_LT(at(3, 2.6f).r, lit.r * 0.7f);
    engine->Find("Sun")->transform().SetLocalEulerAngles({60, 0, 0});
    EXPECT_EQ(drawCalls(), first);
    const Color litHigher = at(-3, -3);
    EXPECT_LE(Distance(at(3, 2.6f), litHigher), 3);
    EXPECT_LT(at(3, 1).r, litHigher.r * 0.7f);
}

// The sun from any side: open ground equally lit, and the box's shadow where the light throws it (the offset
// against acne must not turn into the surface, or vanish, as the light's axes turn).
TEST_F(GlRenderBackendTest, TheSunCastsTheSameShadowFromEverySide) {
    camera->transform().localPosition = {0, 10, 0};
    camera->transform().SetLocalEulerAngles({90, 0, 0});
    Cube({0, 0, 0}, Color::White()).transform().localScale = {30, 0.1f, 30};
    Cube({0, 2.05f, 0}, Color::White());
    auto at = [&](float x, float z) {
        const Vector3 p = camera->WorldToScreenPoint({x, 0.05f, z});
        return Screen().GetPixel(Mathf::RoundToInt(p.x), Mathf::RoundToInt(p.y));
    };
    engine->Find("Sun")->transform().SetLocalEulerAngles({45, 0, 0});
    Step();
    const Color lit = at(-4, -4);
    for (const float yaw : {0.0f, 90.0f, 135.0f, 180.0f, 250.0f}) {
        engine->Find("Sun")->transform().SetLocalEulerAngles({45, yaw, 0});
        Step();
        const float sx = std::sin(yaw * Mathf::kDeg2Rad), sz = std::cos(yaw * Mathf::kDeg2Rad);
        EXPECT_LE(Distance(at(-4 * sx + 3 * sz, -4 * sz - 3 * sx), lit), 3) << "open ground, sun at " << yaw;
        EXPECT_LT(at(2 * sx, 2 * sz).r, lit.r * 0.7f) << "the shadow, sun at " << yaw;
    }
}

TEST_F(GlRenderBackendTest, EdgesAreAntiAliasedAndMinifiedTexturesAveraged) {
    // A white square turned 20 degrees on the view: pixels along its slanted edges are partly covered.
    backend->antiAliasing = 4;  // the CPU rasterisers of test machines get none by default
    SceneObject& square = Cube({0, 0, 3}, Color::White());
    square.GetComponent<MeshRenderer>()->SetSharedMaterial(Colored(Color::White(), "Unlit/Color"));
    square.transform().SetLocalEulerAngles({0, 0, 20});
    Step();
    int between = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const Color c = Screen().GetPixel(x, y);
            between += Distance(c, kBackground) > 40 && Distance(c, Color::White()) > 40;
        }
    EXPECT_GT(between, 40) << "pixels between the square's white and the background";

    // A black and white checkerboard of 4-texel squares, far smaller on screen than its texels: grey, the
    // average of its texels, rather than whichever texels the pixels happen to hit.
    auto checker = std::make_shared<Texture2D>(256, 256, TextureFormat::RGB24);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            checker->SetPixel(x, y, (x / 4 + y / 4) % 2 ? Color::White() : Color::Black());
    checker->Apply();
    auto flat = Colored(Color::White(), "Unlit/Texture");
    flat->SetMainTexture(checker);
    square.GetComponent<MeshRenderer>()->SetSharedMaterial(flat);
    square.transform().SetLocalEulerAngles({0, 0, 0});
    square.transform().localScale = {0.25f, 0.25f, 1};  // about 14 pixels for 256 texels
    Step();
    int darkest = 255, brightest = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const int red = Screen().GetPixel(kWidth / 2 + dx, kHeight / 2 + dy).ToBytes()[0];
            darkest = std::min(darkest, red);
            brightest = std::max(brightest, red);
        }
    EXPECT_GT(darkest, 98);
    EXPECT_LT(brightest, 158);
}

}  // namespace
}  // namespace rc
