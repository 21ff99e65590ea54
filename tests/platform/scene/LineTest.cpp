/*
 * Checks how LineDrawer collects line segments, how long they last and what it does with misused
 * batches. The fixture puts a camera and a ring-drawing overlay on one object, so a frame's render
 * calls the overlay's OnPostRender, which fills a batch with pairs of vertices. Tests then read
 * the segments between frames. Those that draw by hand switch the overlay off first, so that the
 * list holds only their own lines.
 */
#include "platform/scene/LineDrawer.h"

#include <gtest/gtest.h>

#include <string_view>

#include <cmath>
#include <memory>

#include "platform/scene/Camera.h"
#include "platform/scene/Material.h"
#include "platform/scene/RenderTexture.h"
#include "support/EngineFixture.h"

namespace rc {
namespace {


// Draws a closed ring of `points` segments around its object after its camera renders, as the designer's
// overlays do.
class RingOverlay : public Component {
public:
    std::shared_ptr<Material> lineMaterial;
    int points = 6;
    bool draw = true;
    void OnPostRender() override {
        if (!draw) return;
        LineDrawer& lines = LineDrawer::Of(engine());
        lines.Begin(lineMaterial);
        lines.SetColor(Color::Yellow());
        for (int i = 0; i < points; ++i) {
            lines.Vertex(Point(i));
            // Each segment takes two vertices, so six points make twelve vertices. The modulo
            // joins point 5 to point 0, computed from the same index and therefore exactly equal.
            lines.Vertex(Point((i + 1) % points));
        }
        lines.End();
    }
    // Points lie on a unit circle in the plane y = 0. With six points, i = 1 is at 60 degrees,
    // about (0.5, 0, 0.87).
    Vector3 Point(int i) const {
        const float a = 2 * 3.14159265f * static_cast<float>(i) / static_cast<float>(points);
        return {std::cos(a), 0, std::sin(a)};
    }
};

class LineTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        material = std::make_shared<Material>("Unlit/Color");
        material->name = "GlineMat";
        SceneObject& o = engine->CreateObject("designer");
        camera = &o.AddComponent<Camera>(
            [](Camera& c) { c.targetTexture = std::make_shared<RenderTexture>(4, 4); });
        overlay = &o.AddComponent<RingOverlay>([&](RingOverlay& r) { r.lineMaterial = material; });
    }
    std::shared_ptr<Material> material;
    // The engine's scene holds both components; these pointers are valid only while the designer
    // object exists.
    Camera* camera = nullptr;
    RingOverlay* overlay = nullptr;
};

TEST_F(LineTest, SegmentsLastForTheFrameTheyWereDrawnIn) {
    LineDrawer& lines = LineDrawer::Of(*engine);
    Step();
    ASSERT_EQ(lines.segments().size(), 6u);
    for (int i = 0; i < 6; ++i) {
        const LineSegment& s = lines.segments()[static_cast<std::size_t>(i)];
        EXPECT_EQ(s.from, overlay->Point(i));
        EXPECT_EQ(s.to, overlay->Point((i + 1) % 6));
        EXPECT_EQ(s.color, Color::Yellow());
        EXPECT_EQ(s.material, material);
        EXPECT_EQ(s.camera.Get(), camera);
    }
    // Still there after the frame (for the renderer and for tests), gone when the next one starts.
    overlay->draw = false;
    EXPECT_EQ(lines.segments().size(), 6u);
    Step();
    EXPECT_TRUE(lines.segments().empty());
    overlay->draw = true;
    overlay->points = 3;
    Step();
    // Exactly three segments, not nine, show that the earlier ring of six was not added to.
    EXPECT_EQ(lines.segments().size(), 3u);
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0);
}

TEST_F(LineTest, LinesOutsideARenderHaveNoCamera) {
    overlay->draw = false;
    LineDrawer& lines = LineDrawer::Of(*engine);
    // DrawLine needs no Begin and its segment is listed at once. No frame is stepped here, since
    // the next one would clear it.
    lines.DrawLine({0, 0, 0}, {1, 2, 3}, Color::Red(), nullptr);
    ASSERT_EQ(lines.segments().size(), 1u);
    EXPECT_EQ(lines.segments()[0].to, Vector3(1, 2, 3));
    EXPECT_EQ(lines.segments()[0].color, Color::Red());
    EXPECT_FALSE(lines.segments()[0].camera);
    EXPECT_EQ(lines.segments()[0].material, nullptr);
}

TEST_F(LineTest, MisusedBatchesAreReportedAndLoseOnlyTheBadVertices) {
    overlay->draw = false;
    LineDrawer& lines = LineDrawer::Of(*engine);
    // No batch is open, so this vertex is reported and adds nothing to the segments counted below.
    lines.Vertex({1, 1, 1});
    EXPECT_TRUE(log.Mentions(LogLevel::Error, "outside Begin/End"));

    lines.Begin(material);
    lines.Vertex({0, 0, 0});
    lines.Vertex({1, 0, 0});
    // Both ends of the first segment are already in, so it stays white. Blue could only reach the
    // vertex at x = 2, which is dropped without a partner.
    lines.SetColor(Color::Blue());
    lines.DrawLine({7, 0, 0}, {8, 0, 0}, Color::Green(), nullptr);  // beside the batch, which goes on
    lines.Vertex({2, 0, 0});
    lines.Begin(nullptr);  // closes the open batch, dropping its odd vertex
    EXPECT_TRUE(log.Mentions(LogLevel::Warning, "Begin while a batch is open"));
    EXPECT_TRUE(log.Mentions(LogLevel::Warning, "odd vertex"));
    lines.Vertex({5, 0, 0});
    lines.Vertex({6, 0, 0});
    lines.End();
    // The first End closed the batch, so this one has nothing to close and only warns.
    lines.End();
    EXPECT_TRUE(log.Mentions(LogLevel::Warning, "End without Begin"));

    // The three are (0, 0, 0) to (1, 0, 0), the green line drawn beside the batch, and (5, 0, 0)
    // to (6, 0, 0), in the order they were completed.
    ASSERT_EQ(lines.segments().size(), 3u);
    EXPECT_EQ(lines.segments()[0].material, material);
    EXPECT_EQ(lines.segments()[0].color, Color::White());  // each batch starts white
    EXPECT_EQ(lines.segments()[1].color, Color::Green());
    EXPECT_EQ(lines.segments()[2].from, Vector3(5, 0, 0));
    EXPECT_EQ(lines.segments()[2].material, nullptr);

    // A batch left open at the end of a frame does not leak into the next.
    lines.Begin(material);
    lines.Vertex({0, 0, 0});
    Step();
    EXPECT_FALSE(lines.inBatch());
    // If the vertex left over from before the Step were still waiting, this one would pair with it
    // and make a segment.
    lines.Vertex({1, 0, 0});
    EXPECT_TRUE(lines.segments().empty());
}

}  // namespace
}  // namespace rc
