#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/EglContext.h"
#include "platform/physics/Primitive.h"
#include "platform/render/Gl.h"
#include "platform/render/GlProgram.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Gui.h"
#include "platform/scene/Light.h"
#include "platform/scene/LineDrawer.h"
#include "platform/scene/Material.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/RenderSettings.h"
#include "platform/scene/RenderSystem.h"
#include "platform/scene/RenderTexture.h"
#include "platform/scene/Texture2D.h"
#include "support/EngineFixture.h"

namespace rc {
namespace {

constexpr int kWidth = 200, kHeight = 120;

std::shared_ptr<Material> Colored(Color c, const char* shader = "Standard") {
    auto m = std::make_shared<Material>(shader);
    m->SetColor(c);
    return m;
}

// A frame that uses every program and light kind: a sky, lit and textured boxes under a sun, a point and a
// spot light, fog, a blended box, world-space lines and interface text.
class Showcase : public Component {
public:
    std::shared_ptr<Material> lineMaterial = Colored(Color::Green(), "Hidden/Internal-Colored");
    void OnPostRender() override {
        LineDrawer& lines = LineDrawer::Of(engine());
        lines.Begin(lineMaterial);
        lines.SetColor(Color::White());
        lines.Vertex({-4, -1, 6});
        lines.Vertex({4, 1.5f, 9});
        lines.End();
    }
    void OnGUI() override {
        GuiStyle style = GuiStyle::Label();
        style.fontSize = 18;
        style.normal.textColor = Color::White();
        Gui::Label({8, 6, 180, 30}, "Fuel 87% \xe2\x80\x94 caf\xc3\xa9", style);
    }
};

void BuildShowcase(Engine& engine) {
    RenderSettings& settings = RenderSystem::Of(engine).settings;
    settings.skybox = Colored({0.3f, 0.5f, 0.9f, 1}, "Skybox/Procedural");
    settings.fog = true;
    settings.fogMode = FogMode::Linear;
    settings.fogColor = {0.7f, 0.7f, 0.75f, 1};
    settings.fogStartDistance = 4;
    settings.fogEndDistance = 30;

    SceneObject& cameraObject = engine.CreateObject("Camera");
    cameraObject.transform().localPosition = {0, 1.5f, -2};
    // Short of the top rows, which keep what the last frame left there: the renderer uploads the screen's
    // pixels under it first.
    cameraObject.AddComponent<Camera>([](Camera& c) {
        c.clearFlags = CameraClearFlags::Skybox;
        c.rect = {0, 0, 1, 0.9f};
    });
    cameraObject.AddComponent<Showcase>();

    SceneObject& sun = engine.CreateObject("Sun");
    sun.transform().localRotation = Quaternion::Euler(40, 30, 0);
    sun.AddComponent<Light>([](Light& l) {
        l.type = LightType::Directional;
        l.intensity = 0.8f;
    });
    engine.CreateObject("Lamp").AddComponent<Light>([](Light& l) {
        l.type = LightType::Point;
        l.color = {1, 0.6f, 0.2f, 1};
        l.range = 6;
    });
    engine.Find("Lamp")->transform().localPosition = {-1.5f, 1, 4};
    SceneObject& spot = engine.CreateObject("Spot");
    spot.transform().localPosition = {2, 3, 5};
    spot.transform().localRotation = Quaternion::Euler(90, 0, 0);
    spot.AddComponent<Light>([](Light& l) {
        l.type = LightType::Spot;
        l.color = {0.3f, 0.4f, 1, 1};
        l.range = 8;
        l.spotAngle = 50;
    });

    auto box = [&](Vector3 at, Vector3 scale, Color c) -> MeshRenderer& {
        SceneObject& o = Primitive::Create(engine, PrimitiveType::Cube, "Box");
        o.transform().localPosition = at;
        o.transform().localScale = scale;
        MeshRenderer& r = *o.GetComponent<MeshRenderer>();
        r.SetSharedMaterial(Colored(c));
        return r;
    };
    box({0, -0.5f, 10}, {20, 0.2f, 24}, {0.4f, 0.6f, 0.3f, 1});
    box({-1.5f, 0.5f, 5}, {1, 1, 1}, Color::White());
    box({4, 1, 22}, {3, 3, 3}, Color::Red());
    // A checker texture (RGB, mipmapped) on a turned box.
    auto checker = std::make_shared<Texture2D>(8, 8, TextureFormat::RGB24);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) checker->SetPixel(x, y, (x + y) % 2 ? Color::Yellow() : Color::Blue());
    checker->Apply();
    MeshRenderer& textured = box({1.5f, 0.5f, 6}, {1.5f, 1.5f, 1.5f}, Color::White());
    textured.sharedMaterial()->SetMainTexture(checker);
    textured.transform().localRotation = Quaternion::Euler(20, 35, 0);
    box({0, 1, 3.5f}, {0.8f, 0.8f, 0.8f}, {1, 1, 1, 0.4f});
    SceneObject& ball = Primitive::Create(engine, PrimitiveType::Sphere, "Ball");
    ball.transform().localPosition = {2, 0.4f, 5};
    ball.GetComponent<MeshRenderer>()->SetSharedMaterial(Colored({0.9f, 0.9f, 0.9f, 1}));
}

// The screen's bytes after two frames of the showcase and its interface, drawn on a context of `api`; each
// frame is read, so the second one starts from pixels uploaded from the first.
class GlEsPictureTest : public testing::EngineFixture {
protected:
    GlEsPictureTest() {
        options.screenWidth = kWidth;
        options.screenHeight = kHeight;
    }

    std::vector<uint8_t> Draw(EglContext::Api api) {
        std::string error;
        std::unique_ptr<EglContext> context = EglContext::Create(api, error);
        if (!context) {
            skipped = error;
            return {};
        }
        EXPECT_EQ(GlProgram::ContextIsEs(), api == EglContext::Api::OpenGlEs)
            << "the context of the API asked for";
        Engine::Options o = options;
        o.dataPath = dataDir_;
        engine.reset();  // the fixture's, or the last API's
        engine = std::make_unique<Engine>(o);
        GlRenderBackend* backend = GlRenderBackend::Install(*engine, error);
        EXPECT_NE(backend, nullptr) << error;
        if (!backend) return {};
        BuildShowcase(*engine);
        const RenderTexture& screen = RenderSystem::Of(*engine).screenTexture();
        for (int frame = 0; frame < 2; ++frame) {
            Step();
            backend->DrawOverlay();
            screen.GetPixel(0, 0);  // fetches the picture
        }
        std::vector<uint8_t> picture(screen.bytes().begin(), screen.bytes().end());
        engine.reset();  // its GL objects go while their context is current
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return picture;
    }

    std::string skipped;
};

TEST_F(GlEsPictureTest, OpenGlEsDrawsTheSamePictureAsOpenGl) {
    const std::vector<uint8_t> desktop = Draw(EglContext::Api::OpenGl);
    if (!skipped.empty()) GTEST_SKIP() << "no OpenGL context: " << skipped;
    const std::vector<uint8_t> es = Draw(EglContext::Api::OpenGlEs);
    if (!skipped.empty()) GTEST_SKIP() << "no OpenGL ES context: " << skipped;
    ASSERT_EQ(desktop.size(), static_cast<std::size_t>(kWidth) * kHeight * 3);
    ASSERT_EQ(es.size(), desktop.size());
    // Both run the same programs at the same (single) precision; only rounding may differ, by a level or two.
    int worst = 0, offPixels = 0, distinct = 0;
    for (std::size_t i = 0; i < desktop.size(); i += 3) {
        int off = 0;
        for (std::size_t k = 0; k < 3; ++k) off = std::max(off, std::abs(desktop[i + k] - es[i + k]));
        worst = std::max(worst, off);
        offPixels += off > 0;
        distinct += desktop[i] != desktop[0] || desktop[i + 1] != desktop[1] || desktop[i + 2] != desktop[2];
    }
    EXPECT_GT(distinct, kWidth * kHeight / 2) << "the showcase covers the screen with more than one colour";
    EXPECT_LE(worst, 2) << offPixels << " pixels differ";
}

}  // namespace
}  // namespace rc
