/*
 * Pins down the ground-plane point Vector2z through its conversions, arithmetic, interpolation and
 * text form, then checks a freshly built ZoZiVector3 and the outline setting of BlendPolygon. Each
 * test builds its own values and needs no scene or fixture, so the tests share no state and can
 * run in any order.
 */
#include "platform/geometry/Vector2z.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "designer/BlendPolygon.h"
#include "designer/ZoZiVector3.h"
#include "platform/scene/ComponentType.h"

namespace rc {
namespace {

TEST(Vector2z, ConstructorsTakeThePlaneCoordinates) {
    EXPECT_EQ(Vector2z(), Vector2z(0, 0));
    EXPECT_EQ(Vector2z(Vector2(1.5f, -2)), Vector2z(1.5f, -2));
    EXPECT_EQ(Vector2z(Vector3(3, 7, -4)), Vector2z(3, -4));  // the height is dropped
    EXPECT_EQ(Vector2z::zero(), Vector2z(0, 0));
}

TEST(Vector2z, PropertiesMapXAndZ) {
    Vector2z p(1, 2);
    EXPECT_EQ(p.vector2(), Vector2(1, 2));
    // Going back to three dimensions puts the height at 0, so a Vector3 with a height doesn't
    // survive the round trip.
    EXPECT_EQ(p.vector3(), Vector3(1, 0, 2));
    EXPECT_EQ(p.y(), 2);
    p.SetY(5);
    // The second coordinate is stored as z; y() and SetY() are another way to reach the same
    // value.
    EXPECT_EQ(p.z, 5);
    p.SetVector3(Vector3(-1, 9, -3));
    EXPECT_EQ(p, Vector2z(-1, -3));
    p.SetVector2(Vector2(4, 6));
    EXPECT_EQ(p, Vector2z(4, 6));
}

TEST(Vector2z, ArithmeticIsPerCoordinateAndLeavesOperandsAlone) {
    const Vector2z a(6, -8);
    const Vector2z b(2, 4);
    EXPECT_EQ(a + b, Vector2z(8, -4));
    EXPECT_EQ(a - b, Vector2z(4, -12));
    EXPECT_EQ(a * b, Vector2z(12, -32));
    EXPECT_EQ(a / b, Vector2z(3, -2));
    EXPECT_EQ(a, Vector2z(6, -8));
    EXPECT_EQ(b, Vector2z(2, 4));

    // Division has no guard for zero and follows float rules: 1/0 gives infinity and 0/0 gives
    // NaN, which needs isnan because NaN never equals itself.
    const Vector2z byZero = Vector2z(1, 0) / Vector2z(0, 0);
    EXPECT_EQ(byZero.x, std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(byZero.z));
}

TEST(Vector2z, LerpClampsTheFraction) {
    const Vector2z a(1, 2);
    const Vector2z b(5, -6);
    struct Case {
        float val;
        Vector2z expected;
    };
    // At 0.25 the result is 1 + 0.25 · 4 = 2 and 2 − 0.25 · 8 = 0; fractions outside 0 to 1 give
    // the nearer end.
    for (const Case& c : {Case{-1, a}, Case{0, a}, Case{0.25f, Vector2z(2, 0)}, Case{1, b}, Case{1.5f, b}}) {
        EXPECT_EQ(Vector2z::Lerp(a, b, c.val), c.expected) << "val " << c.val;
    }
}

TEST(Vector2z, ReadsAndWritesAsSettingText) {
    EXPECT_EQ(SettingText<Vector2z>::Format(Vector2z(1.5f, -2)),
              SettingText<Vector2>::Format(Vector2(1.5f, -2)));
    Vector2z p(7, 7);
    ASSERT_TRUE(SettingText<Vector2z>::Parse("(3, -4.5)", p));
    EXPECT_EQ(p, Vector2z(3, -4.5f));
    // Text with one coordinate is refused, and the target keeps the value from the parse before.
    EXPECT_FALSE(SettingText<Vector2z>::Parse("(3)", p));
    EXPECT_EQ(p, Vector2z(3, -4.5f));
}

TEST(ZoZiVector3, KeepsThePositionWithAllMarksCleared) {
    for (const ZoZiVector3& corner : {ZoZiVector3(1, 2, 3), ZoZiVector3(Vector3(1, 2, 3))}) {
        EXPECT_EQ(corner.pos, Vector3(1, 2, 3));
        EXPECT_FALSE(corner.isCorner);
        EXPECT_FALSE(corner.isCuldesac);
        EXPECT_FALSE(corner.insidePoly);
    }
}

TEST(BlendPolygon, OutlineIsASceneSetting) {
    const Setting* setting = ComponentType::Of<BlendPolygon>().FindSetting("polygonOutline");
    ASSERT_NE(setting, nullptr);
    BlendPolygon polygon;
    // Starts with two points so that the empty outline afterwards shows that setting replaces the
    // old list.
    polygon.polygonOutline = {{0, 0, 0}, {4, 0, 0}};
    ASSERT_TRUE(setting->Set(polygon, "[]"));
    EXPECT_TRUE(polygon.polygonOutline.empty());
}

}  // namespace
}  // namespace rc
