/*
 * Renders small frames into an EGL context and reads single pixels back to check how interface
 * layers stack and how a skinned button looks. The suite shares one context, while SetUp installs
 * a backend and a flat-coloured camera for each test. Every check follows the same order: Step,
 * then DrawOverlay, then At, so the pixels read include the interface.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/desktop/EglContext.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/scene/Camera.h"
#include "platform/scene/EngineSystem.h"
#include "platform/scene/Gui.h"
#include "platform/scene/RenderSystem.h"
#include "platform/scene/RenderTexture.h"
#include "platform/scene/ScreenCover.h"
#include "platform/ui/HoldButton.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScreenRect.h"
#include "support/EngineFixture.h"

namespace rc {
namespace {

constexpr int kWidth = 160, kHeight = 100;
// Its blue is 77/255, about 0.30, so bare background cannot pass the cover test's 0.15 limit for a
// dark backdrop.
constexpr Color kBackground = Color::FromBytes(26, 51, 77);

// A cover with a fixed card that the test shows and hides.
class FixedCover : public EngineSystem, public ScreenCover {
public:
    bool showing = false;
    std::optional<Card> CoverCard(int, int) const override {
        if (!showing) return std::nullopt;
        return Card{"", {}, {10, 30, 80, 60}, {120, 4, 36, 20}};
    }
    void PressCover(Vector2, int, int) override {}
};

// Sum of the red, green and blue byte differences, from 0 to 765 (black against white); alpha is
// ignored.
int Distance(Color a, Color b) {
    const auto x = a.ToBytes(), y = b.ToBytes();
    return std::abs(x[0] - y[0]) + std::abs(x[1] - y[1]) + std::abs(x[2] - y[2]);
}

class GlOverlayCoverTest : public testing::EngineFixture {
protected:
    static void SetUpTestSuite() { context_ = EglContext::Create(contextError_); }
    // Runs after the last test's fixture is gone, so no engine outlives the context its GL objects
    // belong to.
    static void TearDownTestSuite() { context_.reset(); }

    GlOverlayCoverTest() {
        options.screenWidth = kWidth;
        options.screenHeight = kHeight;
    }

    void SetUp() override {
        // A skip or a failed assertion in SetUp keeps the test body from running, so the bodies
        // can use backend without a null check.
        if (!context_) GTEST_SKIP() << "OpenGL through EGL is not available here: " << contextError_;
        EngineFixture::SetUp();
        std::string error;
        backend = GlRenderBackend::Install(*engine, error);
        ASSERT_NE(backend, nullptr) << error;
        engine->CreateObject("Camera").AddComponent<Camera>([](Camera& c) {
            c.clearFlags = CameraClearFlags::SolidColor;
            c.backgroundColor = kBackground;
        });
    }

    // Takes y from the top, as the interface rectangles do, and flips it for the texture, whose
    // rows count from the bottom: y = 7 reads row 100 - 1 - 7 = 92.
    Color At(int x, int y) { return RenderSystem::Of(*engine).screenTexture().GetPixel(x, kHeight - 1 - y); }

    static inline std::unique_ptr<EglContext> context_;
    static inline std::string contextError_;
    GlRenderBackend* backend = nullptr;
};

TEST_F(GlOverlayCoverTest, TheCoverDrawsOverTheWholeInterface) {
    // A pedal right where the cover's face and backdrop go.
    SceneObject& pedal = engine->CreateObject("Pedal");
    pedal.AddComponent<ScreenRect>([](ScreenRect& r) {
        r.anchor = {0, 1};
        r.pivot = {0, 1};
        r.size = {kWidth, kHeight};
    });
    pedal.AddComponent<HoldButton>();
    FixedCover& cover = engine->AddSystem<FixedCover>();
    Step();
    backend->DrawOverlay();
    const Color pedalColour = At(100, 80);
    // Proves the pedal shows at this pixel first; otherwise the dark backdrop below could pass
    // with nothing to hide.
    EXPECT_GT(Distance(pedalColour, kBackground), 40);

    cover.showing = true;
    Step();
    backend->DrawOverlay();
    // (50, 60) is the centre of the card's first rectangle, (123, 7) lies 3 pixels inside the
    // corner of the second, and (100, 80) is outside both.
    const Color backdrop = At(100, 80), face = At(50, 60), close = At(123, 7);  // clear of text and edges
    EXPECT_LT(std::max({backdrop.r, backdrop.g, backdrop.b}), 0.15f) << "a dark backdrop hides the pedal";
    EXPECT_GT(face.r, 0.8f);  // the yellow face
    EXPECT_GT(face.g, 0.6f);
    EXPECT_GT(close.r, 0.6f);  // the red close button
    EXPECT_LT(close.g, 0.3f);

    cover.showing = false;
    Step();
    backend->DrawOverlay();
    // Compared byte for byte, so a cover that leaves any trace at this pixel after hiding fails.
    EXPECT_EQ(At(100, 80).ToBytes(), pedalColour.ToBytes());
}

// Draws whatever immediate-mode interface the test gives it.
class GuiPanel : public Component {
public:
    std::function<void()> draw;
    void OnGUI() override {
        if (draw) draw();
    }
};

SceneObject& FullScreenImage(Engine& engine, const char* name, Color color, int sortingOrder) {
    SceneObject& o = engine.CreateObject(name);
    o.AddComponent<ScreenRect>([&](ScreenRect& r) {
        r.size = {kWidth, kHeight};
        r.sortingOrder = sortingOrder;
    });
    o.AddComponent<Image>().color = color;
    return o;
}

TEST_F(GlOverlayCoverTest, APanelOfAHigherOrderVeilsLaterWidgetsAndTheImmediateModeInterface) {
    // The veil comes first in the list, as the loading panel that outlives scenes does.
    SceneObject& veil = FullScreenImage(*engine, "Veil", Color::Black(), 1);
    FullScreenImage(*engine, "SceneWidget", Color::White(), 0);
    // The button spans x 100 to 150 and y 60 to 90, so (125, 75) is its centre and (40, 40) sees
    // only the images.
    engine->CreateObject("Gui").AddComponent<GuiPanel>().draw = [] { Gui::Button({100, 60, 50, 30}, ""); };
    Step();
    backend->DrawOverlay();
    EXPECT_LT(Distance(At(40, 40), Color::Black()), 10) << "the scene's widget is under the veil";
    EXPECT_LT(Distance(At(125, 75), Color::Black()), 10) << "so is the immediate-mode button";

    veil.SetActive(false);
    Step();
    backend->DrawOverlay();
    // Shows that the widget was being drawn all along; without this, the black pixels above could
    // just mean it never appeared.
    EXPECT_LT(Distance(At(40, 40), Color::White()), 10);
}

TEST_F(GlOverlayCoverTest, SkinnedButtonsAreRoundedOutlinedAndDarkerWhileHeld) {
    constexpr Rect kButton(20, 20, 100, 40);
    engine->CreateObject("Gui").AddComponent<GuiPanel>().draw = [] { Gui::Button(kButton, ""); };
    Step();
    backend->DrawOverlay();
    const GuiStyle& skin = GuiStyle::Button();
    // The corner check needs a real curve: with radius 3 the corner pixel's centre is 2.5 * 1.41 =
    // 3.5 from the arc's centre, clearly outside.
    ASSERT_GT(skin.cornerRadius, 2);
    EXPECT_LT(Distance(At(20, 20), kBackground), 10) << "the corner is rounded off";
    EXPECT_LT(Distance(At(70, 20), skin.outline), 10) << "the edge";
    const Color up = At(70, 40);
    EXPECT_LT(Distance(up, skin.normal.fill), 10);

    // A press on the button holds it (origin bottom-left for the input); the frame's repaint comes before its
    // pointer events, so the next frame shows it.
    engine->input.SetPointer({70, kHeight - 40.0f});
    engine->input.PressButton(0);
    Step(2);
    backend->DrawOverlay();
    EXPECT_LT(Distance(At(70, 40), skin.active.fill), 10);
    // The match with the active fill allows some tolerance, so this also demands a visible change
    // from the released button.
    EXPECT_GT(Distance(At(70, 40), up), 30);
}

}  // namespace
}  // namespace rc
