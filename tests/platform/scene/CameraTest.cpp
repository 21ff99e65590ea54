/*
 * Checks the matrices behind the cameras, the mapping between world, screen and rays, and the
 * order and effect of rendering. The matrix tests stand alone; the camera tests use an engine
 * whose screen is 1280 x 800, so the centre is at (640, 400) and the aspect is 1.6. The rendering
 * tests let several cameras paint one small shared texture in plain colours, while a probe on each
 * of those cameras writes the texture's colour into the global notes right after its camera has
 * rendered. Reading pixels and notes together shows who rendered, in what order, and what was
 * painted.
 */
#include "platform/scene/Camera.h"

#include <gtest/gtest.h>

#include <string_view>

#include <cmath>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Mathf.h"
#include "platform/core/Matrix4x4.h"
#include "platform/scene/RenderBackend.h"
#include "platform/scene/RenderSystem.h"
#include "platform/scene/RenderTexture.h"
#include "support/EngineFixture.h"

namespace rc {
namespace {


// The tolerance is absolute and applies to x, y and z separately. A failing component is reported
// and the test goes on, so one call can report three failures.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance, const std::string& what = "") {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what << " x of " << actual;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what << " y of " << actual;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what << " z of " << actual;
}

// ---- Matrices
// ----------------------------------------------------------------------------------------------

TEST(Matrix4x4Test, TrsAgreesWithTheTransformChain) {
    Engine engine;
    SceneObject& parent = engine.CreateObject("parent");
    // The uneven scale matters: a uniform one commutes with rotation, and a wrong order of the two
    // would go unnoticed.
    parent.transform().localPosition = {1, -2, 3};
    parent.transform().localRotation = Quaternion::Euler(10, 70, -30);
    parent.transform().localScale = {2, 1, 0.5f};
    SceneObject& child = engine.CreateObject("child", &parent.transform());
    child.transform().localPosition = {0.5f, 4, -1};
    child.transform().localRotation = Quaternion::Euler(-45, 5, 90);

    auto local = [](const Transform& t) {
        return Matrix4x4::TRS(t.localPosition, t.localRotation, t.localScale);
    };
    // The parent stands on the left because the product applies its right-hand factor to the point
    // first: child space to parent space, then to world space.
    const Matrix4x4 world = local(parent.transform()) * local(child.transform());
    for (Vector3 p : {Vector3(0, 0, 0), Vector3(1, 2, 3), Vector3(-4, 0.5f, 7)}) {
        ExpectNear(world.MultiplyPoint3x4(p), child.transform().TransformPoint(p), 1e-4f, "point");
        // The full version also divides by w. For a chain of move, turn and scale w stays 1, so
        // both must agree.
        ExpectNear(world.MultiplyPoint(p), child.transform().TransformPoint(p), 1e-4f, "full point");
    }
    const Quaternion q = Quaternion::Euler(33, -120, 12);
    for (Vector3 v : {Vector3::Forward(), Vector3::Up(), Vector3(3, -1, 2)})
        ExpectNear(Matrix4x4::Rotate(q).MultiplyVector(v), q * v, 1e-5f, "rotation");
    // A direction has no position, so the translation must leave it untouched; the tolerance of 0
    // asks for an exact match.
    ExpectNear(Matrix4x4::Translate({1, 2, 3}).MultiplyVector({1, 1, 1}), {1, 1, 1}, 0, "direction");
}

TEST(Matrix4x4Test, InverseUndoesTheMatrixAndASingularOneGivesZero) {
    const Matrix4x4 cases[] = {
        Matrix4x4::TRS({3, -1, 8}, Quaternion::Euler(20, 200, 45), {1, 2, 3}),
        Matrix4x4::Perspective(60, 1.6f, 0.3f, 1000),
        Matrix4x4::Ortho(-8, 8, -5, 5, 0.3f, 1000),
    };
    for (const Matrix4x4& m : cases) {
        // A matrix times its inverse is the identity: 1 where row and column are equal and 0
        // elsewhere, within rounding.
        const Matrix4x4 product = m * m.inverse();
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) EXPECT_NEAR(product(r, c), r == c ? 1 : 0, 1e-4f) << m;
    }
    // The capture has to exist before the inverse below is taken, as that call logs the warning.
    LogCapture log;
    // A y scale of 0 flattens space into a plane, which cannot be undone; the result is the zero
    // matrix and not infinities.
    EXPECT_EQ(Matrix4x4::Scale({1, 0, 1}).inverse(), Matrix4x4::Zero());
    EXPECT_TRUE(log.Mentions(LogLevel::Warning, "singular"));
}

TEST(Matrix4x4Test, PerspectiveMapsTheFrustumToTheUnitCube) {
    const float fov = 60, aspect = 2, n = 0.5f, f = 100;
    const Matrix4x4 p = Matrix4x4::Perspective(fov, aspect, n, f);
    // Half the view's height at distance 1. For 60 degrees this is tan(30°), about 0.577, so at
    // depth 10 the top edge is at y = 5.77 and, with aspect 2, the right edge at x = 11.55.
    const float t = std::tan(fov / 2 * Mathf::kDeg2Rad);
    // Visible points have positive z here, and depth maps to -1 at the near plane and 1 at the far
    // plane.
    ExpectNear(p.MultiplyPoint({0, 0, n}), {0, 0, -1}, 1e-5f, "near centre");
    ExpectNear(p.MultiplyPoint({0, 0, f}), {0, 0, 1}, 1e-4f, "far centre");
    // The top-right edge of the view at any depth.
    ExpectNear(p.MultiplyPoint({10 * t * aspect, 10 * t, 10}), {1, 1, p.MultiplyPoint({0, 0, 10}).z}, 1e-5f,
               "corner");
}

// ---- Camera maths
// ------------------------------------------------------------------------------------------

class CameraTest : public testing::EngineFixture {
protected:
    // The pose is set before the camera is added. The engine owns the object, so the reference
    // lasts as long as the object does.
    Camera& MakeCamera(Vector3 position, Vector3 euler, std::string name = "camera") {
        SceneObject& o = engine->CreateObject(std::move(name));
        o.transform().SetPosition(position);
        o.transform().SetEulerAngles(euler);
        return o.AddComponent<Camera>();
    }
};

TEST_F(CameraTest, APointStraightAheadLandsAtTheScreenCentreAtItsDistance) {
    Camera& camera = MakeCamera({4, 2, -7}, {20, 35, 0});
    const Vector3 ahead = camera.transform().position() + camera.transform().forward() * 12.5f;
    // The z of a screen point is not a pixel value but the distance along the view direction, in
    // world units.
    ExpectNear(camera.WorldToScreenPoint(ahead), {640, 400, 12.5f}, 1e-3f);
    // Up and right of the view go up and right on the screen.
    const Vector3 upRight = ahead + camera.transform().up() + camera.transform().right();
    const Vector3 s = camera.WorldToScreenPoint(upRight);
    EXPECT_GT(s.x, 640);
    EXPECT_GT(s.y, 400);
}

TEST_F(CameraTest, RaysThroughTheCentreAndTheCornersFollowTheFieldOfViewAndAspect) {
    Camera& camera = MakeCamera({1, 5, 2}, {30, -60, 0});
    camera.fieldOfView = 50;
    const Transform& t = camera.transform();

    const Ray centre = camera.ScreenPointToRay({640, 400, 0});
    ExpectNear(centre.direction, t.forward(), 1e-5f, "centre direction");
    // Rays start on the near plane and not at the camera's position.
    ExpectNear(centre.origin, t.position() + t.forward() * camera.nearClipPlane, 1e-4f, "centre origin");

    // A corner ray, in camera space, is (±tan(fov/2)·aspect, ±tan(fov/2), 1) normalised.
    const float tanHalf = std::tan(25 * Mathf::kDeg2Rad), aspect = 1280.0f / 800.0f;
    struct Corner {
        Vector3 screen;
        float sx, sy;
    };
    for (const Corner& c : {Corner{{0, 0, 0}, -1, -1}, Corner{{1280, 800, 0}, 1, 1},
                            Corner{{0, 800, 0}, -1, 1}, Corner{{1280, 0, 0}, 1, -1}}) {
        const Ray ray = camera.ScreenPointToRay(c.screen);
        const Vector3 expected = Vector3(c.sx * tanHalf * aspect, c.sy * tanHalf, 1).Normalized();
        // Turning the ray back into camera space removes the camera's own rotation, so one formula
        // serves the four corners.
        ExpectNear(t.InverseTransformDirection(ray.direction), expected, 1e-5f, "corner");
        const float angle = std::acos(Vector3::Dot(ray.direction, t.forward())) * Mathf::kRad2Deg;
        // The corner lies tanHalf * sqrt(aspect² + 1) off the axis at distance 1, here about 0.88,
        // which is an angle of about 41.3 degrees.
        EXPECT_NEAR(angle, std::atan(tanHalf * std::sqrt(aspect * aspect + 1)) * Mathf::kRad2Deg, 1e-2f);
    }
}

TEST_F(CameraTest, ScreenAndWorldPointsRoundTripInBothProjections) {
    Camera& camera = MakeCamera({-3, 8, 10}, {40, 160, 10});
    const std::vector<Vector3> points = {{-3, 2, 3}, {0, 0, 0}, {5, -1, -2}, {-20, 30, -60}};
    for (bool orthographic : {false, true}) {
        camera.orthographic = orthographic;
        for (Vector3 p : points) {
            const Vector3 screen = camera.WorldToScreenPoint(p);
            // The way back needs the depth that WorldToScreenPoint left in z; x and y alone would
            // fix a line and not a point.
            ExpectNear(camera.ScreenToWorldPoint(screen), p, 2e-3f, orthographic ? "ortho" : "perspective");
            // The ray through the point's pixel passes through the point.
            const Ray ray = camera.ScreenPointToRay(screen);
            const Vector3 offset = p - ray.origin;
            // This is the part of the offset that runs along the ray. What remains after
            // subtracting it is perpendicular, and its length is the point's distance from the
            // ray. It relies on the direction having length 1.
            const Vector3 along = ray.direction * Vector3::Dot(offset, ray.direction);
            EXPECT_LT((offset - along).Magnitude(), 2e-3f) << p;
        }
    }
}

TEST_F(CameraTest, OrthographicSizeIsHalfTheViewHeight) {
    Camera& camera = MakeCamera({0, 0, 0}, {0, 0, 0});
    camera.orthographic = true;
    camera.orthographicSize = 4;
    // Height 4 with size 4 is the top edge, pixel row 800. Sideways the half width is 4 * 1.6 =
    // 6.4. The depths 9 and 2 differ to show that distance does not shift an orthographic point.
    ExpectNear(camera.WorldToScreenPoint({0, 4, 9}), {640, 800, 9}, 1e-3f, "top edge");
    ExpectNear(camera.WorldToScreenPoint({-4 * 1.6f, 0, 2}), {0, 400, 2}, 1e-3f, "left edge");
}

TEST_F(CameraTest, AspectFollowsTheTargetUntilSetAndAfterReset) {
    Camera& camera = MakeCamera({0, 0, 0}, {0, 0, 0});
    EXPECT_FLOAT_EQ(camera.aspect(), 1.6f);  // the screen's 1280 x 800
    camera.targetTexture = std::make_shared<RenderTexture>(300, 100);
    // 300 / 100: the target's shape takes over from the screen's without any reset.
    EXPECT_FLOAT_EQ(camera.aspect(), 3.0f);
    EXPECT_EQ(camera.pixelRect(), Rect(0, 0, 300, 100));

    camera.SetAspect(1);
    EXPECT_FLOAT_EQ(camera.aspect(), 1.0f);
    // The view is now as wide as it is high: the top-right edge lies at equal angles.
    const Vector3 corner = camera.ViewportToWorldPoint({1, 1, 1});
    EXPECT_NEAR(corner.x, corner.y, 1e-5f);
    // Zero and NaN are refused with an error each, and the last good value of 1 stays in force.
    camera.SetAspect(0);
    camera.SetAspect(std::nanf(""));
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_FLOAT_EQ(camera.aspect(), 1.0f);
    camera.ResetAspect();
    // Back to the shape of the target that is still assigned, not to the screen's 1.6.
    EXPECT_FLOAT_EQ(camera.aspect(), 3.0f);
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraOnAnActiveObjectTaggedMainCamera) {
    EXPECT_EQ(Camera::main(*engine), nullptr);
    // Three cameras that must be passed over, one for each missing condition: the tag, being
    // enabled, and an active object. They come first in creation order, so skipping a check would
    // pick one of them.
    MakeCamera({}, {}, "untagged");
    Camera& disabled = MakeCamera({}, {}, "disabled");
    disabled.sceneObject().tag = "MainCamera";
    disabled.SetEnabled(false);
    Camera& inactive = MakeCamera({}, {}, "inactive");
    inactive.sceneObject().tag = "MainCamera";
    inactive.sceneObject().SetActive(false);
    Camera& tagged = MakeCamera({}, {}, "tagged");
    tagged.sceneObject().tag = "MainCamera";
    EXPECT_EQ(Camera::main(*engine), &tagged);

    disabled.SetEnabled(true);
    EXPECT_EQ(Camera::main(*engine), &disabled);  // earlier in creation order
    // A second camera on the same object counts when the first is disabled.
    Camera& second = disabled.sceneObject().AddComponent<Camera>();
    disabled.SetEnabled(false);
    EXPECT_EQ(Camera::main(*engine), &second);
    // An inactive object rules out both of its cameras, although the second is still enabled.
    disabled.sceneObject().SetActive(false);
    EXPECT_EQ(Camera::main(*engine), &tagged);
}

// ---- Rendering
// ---------------------------------------------------------------------------------------------

struct RenderNote {
    std::string object;
    Color pixel;  // the shared target's bottom-left pixel when OnPostRender ran
};
// Global so that the probes and the tests share it; SetUp empties it, as it would otherwise carry
// notes from one test into the next.
std::vector<RenderNote> notes;

// Notes when its object's camera has rendered, and what the shared target showed then.
class PostRenderProbe : public Component {
public:
    // May stay null, in which case the note holds the clear colour.
    std::shared_ptr<RenderTexture> watched;
    bool fail = false;
    bool renderAgain = false;
    void OnPostRender() override {
        // The note comes first so that it is kept even when the lines below render again or throw.
        notes.push_back({sceneObject().name, watched ? watched->GetPixel(0, 0) : Color::Clear()});
        if (renderAgain) GetComponent<Camera>()->Render();
        if (fail) throw std::runtime_error("probe failed");
    }
};

class CameraRenderTest : public CameraTest {
protected:
    void SetUp() override {
        // Cleared before the engine is built, so that whatever a test finds here comes from its
        // own cameras.
        notes.clear();
        CameraTest::SetUp();
        // At 64 x 32 the last valid pixel is (63, 31).
        target = std::make_shared<RenderTexture>(64, 32);
    }
    Camera& MakeRenderingCamera(std::string name, float depth, Color background) {
        Camera& c = MakeCamera({}, {}, std::move(name));
        c.depth = depth;
        c.backgroundColor = background;
        // With a solid colour a render fills the camera's rectangle, so a single pixel tells which
        // camera painted last.
        c.clearFlags = CameraClearFlags::SolidColor;
        c.targetTexture = target;
        c.sceneObject().AddComponent<PostRenderProbe>().watched = target;
        return c;
    }
    std::shared_ptr<RenderTexture> target;
};

TEST_F(CameraRenderTest, CamerasRenderInDepthOrderEachFollowedByItsOwnPostRender) {
    const Color red = Color::Red(), blue = Color::Blue(), green = Color::Green();
    // Created in the reverse of the depth order, so rendering in creation order would fail the
    // checks below.
    MakeRenderingCamera("late", 5, red);
    MakeRenderingCamera("early", -1, blue);
    Camera& off = MakeRenderingCamera("off", 0, green);
    off.SetEnabled(false);
    Camera& hidden = MakeRenderingCamera("hidden", 1, green);
    hidden.sceneObject().SetActive(false);

    Step();
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].object, "early");
    // Blue is seen here because the probe ran before the later camera painted red over it. Had the
    // post-renders been gathered at the end of the frame, both notes would show red.
    EXPECT_EQ(notes[0].pixel, blue);
    EXPECT_EQ(notes[1].object, "late");
    EXPECT_EQ(notes[1].pixel, red);
    EXPECT_EQ(target->GetPixel(63, 31), red);

    // Render() draws at once, disabled or not, and runs the camera's post-render.
    notes.clear();
    off.Render();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].pixel, green);
    EXPECT_EQ(target->GetPixel(40, 20), green);
}

TEST_F(CameraRenderTest, ACameraClearsOnlyItsRectangleAndOnlyInTheColourClearModes) {
    Camera& camera = MakeRenderingCamera("camera", 0, Color::Red());
    target->Clear(Color::Black());
    // The rectangle is given in fractions of the target: half of 64 columns makes column 32 the
    // first one cleared and column 31 the last one kept.
    camera.rect = {0.5f, 0, 0.5f, 1};  // the right half
    camera.Render();
    EXPECT_EQ(target->GetPixel(31, 10), Color::Black());
    EXPECT_EQ(target->GetPixel(32, 10), Color::Red());
    EXPECT_EQ(target->GetPixel(63, 31), Color::Red());

    camera.rect = {0, 0, 1, 1};
    // The background becomes blue while the texture is still red there, so an unwanted colour
    // clear would show.
    camera.backgroundColor = Color::Blue();
    for (CameraClearFlags flags : {CameraClearFlags::Depth, CameraClearFlags::Nothing}) {
        camera.clearFlags = flags;
        camera.Render();
        EXPECT_EQ(target->GetPixel(63, 31), Color::Red());
    }
    camera.clearFlags = CameraClearFlags::Skybox;  // no sky is drawn headless: the background shows
    camera.Render();
    EXPECT_EQ(target->GetPixel(0, 0), Color::Blue());
}

TEST_F(CameraRenderTest, ACameraWithoutATargetDrawsIntoTheScreen) {
    Camera& camera = MakeCamera({}, {});
    camera.backgroundColor = Color(0.2f, 0.4f, 0.6f);
    Step();
    RenderTexture& screen = RenderSystem::Of(*engine).screenTexture();
    EXPECT_EQ(screen.width(), 1280);
    EXPECT_EQ(screen.height(), 800);
    // The far corner is read to show that the whole screen was filled. Comparing bytes instead of
    // floats allows for small rounding in the stored colour.
    const auto bytes = screen.GetPixel(1279, 799).ToBytes();
    EXPECT_EQ(bytes, Color(0.2f, 0.4f, 0.6f).ToBytes());
}

TEST_F(CameraRenderTest, AnErrorInPostRenderIsCountedAndTheOtherCamerasStillRender) {
    Camera& first = MakeRenderingCamera("first", 0, Color::Red());
    // The failing camera has the lower depth, so it throws before the second one has had its turn.
    first.GetComponent<PostRenderProbe>()->fail = true;
    MakeRenderingCamera("second", 1, Color::Blue());
    Step();
    EXPECT_EQ(engine->uncaughtErrors(), 1);
    EXPECT_TRUE(log.Mentions(LogLevel::Error, "PostRenderProbe.OnPostRender on \"first\": probe failed"));
    // Two notes, since the failing probe writes its own before it throws.
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[1].object, "second");
}

TEST_F(CameraRenderTest, ACameraCannotRenderItselfFromItsOwnPostRender) {
    Camera& camera = MakeRenderingCamera("camera", 0, Color::Red());
    // Were the inner call accepted, it would run the post-render again and never end. It is
    // refused with an error, so one note is left.
    camera.GetComponent<PostRenderProbe>()->renderAgain = true;
    Step();
    EXPECT_EQ(notes.size(), 1u);
    EXPECT_TRUE(log.Mentions(LogLevel::Error, "cannot render itself"));
}

// Paints every target it is given in one colour, standing in for a real renderer.
class PaintingBackend final : public RenderBackend {
public:
    explicit PaintingBackend(Color color) : color_(color) {}
    // Ignores the camera's background and rectangle, so the painted colour tells which backend
    // drew and not which camera.
    void RenderCamera(const Camera&, RenderTexture& target, const RenderSettings&) override {
        target.Clear(color_);
    }
    void DrawLines(const Camera&, RenderTexture&, std::span<const LineSegment>) override {}

private:
    Color color_;
};

// A frame that is not drawn still runs its cameras' post-render, but paints nothing; a camera rendered on
// request draws all the same.
TEST_F(CameraRenderTest, AFrameNotDrawnRunsPostRenderButPaintsNothing) {
    RenderSystem& render = RenderSystem::Of(*engine);
    Camera& frame = MakeRenderingCamera("frame", 0, Color::Red());
    Step();
    ASSERT_EQ(target->GetPixel(5, 5), Color::Red());
    // From here on a painted frame would turn the red pixel blue.
    frame.backgroundColor = Color::Blue();
    render.drawsFrames = false;
    notes.clear();
    Step();
    // The post-render still ran, so code that depends on it keeps working in frames that are not
    // drawn.
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].object, "frame");
    EXPECT_EQ(target->GetPixel(5, 5), Color::Red()) << "the frame's camera painted";
    frame.Render();
    EXPECT_EQ(target->GetPixel(5, 5), Color::Blue()) << "a render on request did not paint";

    render.drawsFrames = true;
}

// A request for a real renderer reaches the runtime's provider once while the headless backend draws, and
// says whether a real one draws afterwards.
TEST_F(CameraRenderTest, ARendererRequestAsksTheProviderOnceWhileHeadless) {
    // The flags say whether a provider is set, whether it installs a backend when asked, and
    // whether a real one is there beforehand. The last two fields are the expected number of
    // provider calls and the expected answer.
    const struct {
        const char* name;
        bool provider, installs, alreadyReal;
        int calls;
        bool answer;
    } cases[] = {
        {"no provider", false, false, false, 0, false},
        {"a provider that installs", true, true, false, 1, true},
        {"a provider that cannot", true, false, false, 1, false},
        {"a real backend already", true, true, true, 0, true},
    };
    for (const auto& c : cases) {
        // Pairs up with the framework's own calls: it ran SetUp before this body, and its TearDown
        // after the body cleans up the engine of the last case.
        TearDown();  // a fresh engine per case
        SetUp();
        RenderSystem& render = RenderSystem::Of(*engine);
        if (c.alreadyReal) render.SetBackend(std::make_unique<PaintingBackend>(Color::Green()));
        std::vector<std::string> askers;
        // The provider records who asked and works on this case's render system; it holds
        // references to locals and is good for this pass of the loop.
        if (c.provider)
            render.rendererProvider = [&, installs = c.installs](std::string_view who) {
                askers.emplace_back(who);
                if (installs) render.SetBackend(std::make_unique<PaintingBackend>(Color::Red()));
            };
        EXPECT_EQ(render.RequestRenderer("first"), c.answer) << c.name;
        // The second request gets the same answer but is not passed on, not even when the provider
        // installed nothing the first time.
        EXPECT_EQ(render.RequestRenderer("second"), c.answer) << c.name;
        // Builds a list with "first" repeated calls times: empty for 0 and a single entry for 1,
        // so "second" must never appear.
        EXPECT_EQ(askers, std::vector<std::string>(static_cast<std::size_t>(c.calls), "first")) << c.name;
        EXPECT_EQ(render.headless(), !c.answer) << c.name;
        MakeRenderingCamera("camera", 0, Color::Blue()).Render();
        // Blue is the camera's own background as drawn by the headless backend, green comes from
        // the backend set beforehand and red from the one the provider installed.
        const Color expected = !c.answer ? Color::Blue() : c.alreadyReal ? Color::Green() : Color::Red();
        EXPECT_EQ(target->GetPixel(5, 5), expected) << c.name;
        // Passing null takes the real backend away and brings the headless one back.
        render.SetBackend(nullptr);
        EXPECT_TRUE(render.headless()) << c.name;
    }
}

}  // namespace
}  // namespace rc
