/*
 * Checks the vector, quaternion, colour and scalar helpers against worked results, largely as
 * tables of rows run through one loop. Rotations are judged by where they send the three basis
 * axes, vectors by the length of the gap, and wrapped angles by their distance on the circle, so a
 * result may differ in rounding or in quaternion sign and still match. Tests of bad input hold a
 * LogCapture while they call, and check the number of warnings along with the fallback value.
 */
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/core/Vector4.h"

namespace rc {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kRoot2 = std::sqrt(2.0f);

bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Finite(Quaternion q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

::testing::AssertionResult Near(Vector3 actual, Vector3 expected, float tolerance = 1e-5f) {
    const float gap = (actual - expected).Magnitude();
    // A NaN gap makes this comparison false, so a NaN result ends up as a failure.
    if (gap <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is " << gap << " from " << expected;
}

// Compares what the rotations do to the basis, so the check does not lean on Quaternion::Angle or ==.
::testing::AssertionResult SameRotation(Quaternion actual, Quaternion expected, float tolerance = 1e-4f) {
    // Where the three axes go fixes a rotation completely, and q and -q send them to the same
    // places, so either sign passes.
    for (Vector3 axis : {Vector3::Right(), Vector3::Up(), Vector3::Forward()}) {
        const Vector3 a = actual * axis;
        const Vector3 e = expected * axis;
        // The Finite test is needed because NaN > tolerance is false; without it a NaN result
        // would pass.
        if (!Finite(a) || (a - e).Magnitude() > tolerance)
            return ::testing::AssertionFailure()
                   << actual << " takes " << axis << " to " << a << ", not " << e;
    }
    return ::testing::AssertionSuccess();
}

// Distance between two angles in degrees on the circle.
float AngleGap(float a, float b) {
    // std::remainder takes the nearest multiple of 360 away, leaving -180 to 180. For 359.99 and 0
    // the plain difference is 359.99, but the gap is 0.01.
    return std::abs(std::remainder(a - b, 360.0f));
}

struct Turn {
    Vector3 axis;
    float degrees;
    Vector3 input;
    Vector3 expected;
};

TEST(MathAxes, PositiveTurnsFollowTheLeftHandedAxes) {
    // A positive quarter turn about Up takes Forward to Right, and one about Right takes Forward
    // to Down. 450 degrees is a full turn plus 90, so it must match the first row.
    const Turn turns[] = {
        {Vector3::Up(), 90, Vector3::Forward(), Vector3::Right()},
        {Vector3::Right(), 90, Vector3::Forward(), Vector3::Down()},
        {Vector3::Forward(), 90, Vector3::Up(), Vector3::Left()},
        {Vector3::Right(), 90, Vector3::Up(), Vector3::Forward()},
        {Vector3::Up(), -90, Vector3::Forward(), Vector3::Left()},
        {Vector3::Up(), 180, Vector3::Forward(), Vector3::Back()},
        {Vector3{0, 5, 0}, 90, Vector3::Forward(), Vector3::Right()},  // the axis need not be unit
        {Vector3::Up(), 450, Vector3::Forward(), Vector3::Right()},
    };
    for (const Turn& t : turns)
        EXPECT_TRUE(Near(Quaternion::AngleAxis(t.degrees, t.axis) * t.input, t.expected))
            << t.degrees << " about " << t.axis;
}

TEST(MathAxes, VectorHelpersAgreeWithTheTurnDirection) {
    // The operand order matches the turn: Forward to Right is positive about Up, so the cross
    // product in that order points Up and the signed angle is +90.
    EXPECT_EQ(Vector3::Cross(Vector3::Forward(), Vector3::Right()), Vector3::Up());
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::Forward(), Vector3::Right(), Vector3::Up()), 90);
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::Forward(), Vector3::Left(), Vector3::Up()), -90);
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::Right()), Quaternion::Euler(0, 90, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::FromToRotation(Vector3::Forward(), Vector3::Right()),
                             Quaternion::AngleAxis(90, Vector3::Up())));
    EXPECT_EQ(Vector2::Perpendicular(Vector2::Right()), Vector2::Up());
}

TEST(MathAxes, ProductAppliesTheRightFactorFirst) {
    const Quaternion yaw = Quaternion::AngleAxis(90, Vector3::Up());
    const Quaternion pitch = Quaternion::AngleAxis(90, Vector3::Right());
    // Pitch first takes Up to Forward, which the yaw then takes to Right; the other order ends at Forward.
    EXPECT_TRUE(Near((yaw * pitch) * Vector3::Up(), Vector3::Right()));
    EXPECT_TRUE(Near((pitch * yaw) * Vector3::Up(), Vector3::Forward()));
    const Vector3 v{0.3f, -1.2f, 2.5f};
    EXPECT_TRUE(Near((yaw * pitch) * v, yaw * (pitch * v)));
}

struct EulerCase {
    Vector3 euler;
    Vector3 input;
    Vector3 expected;
};

TEST(MathEuler, TurnsAboutZThenXThenY) {
    // Each turning row would end elsewhere if its two turns were applied the other way round.
    const EulerCase cases[] = {
        {{0, 90, 90}, Vector3::Up(), Vector3::Forward()},  // z: Up to Left, then y: Left to Forward
        {{90, 90, 0}, Vector3::Up(), Vector3::Right()},    // x: Up to Forward, then y: Forward to Right
        {{90, 0, 90}, Vector3::Up(), Vector3::Left()},     // z: Up to Left, which x leaves alone
        {{0, 0, 0}, Vector3{1, 2, 3}, Vector3{1, 2, 3}},
    };
    for (const EulerCase& c : cases)
        EXPECT_TRUE(Near(Quaternion::Euler(c.euler) * c.input, c.expected)) << c.euler;
}

TEST(MathEuler, MatchesTheProductOfAxisTurns) {
    // The rows include a pitch of 90, where yaw and roll share an axis, and angles beyond a full
    // turn. No angles are read back here, so these rows must match the product like the others.
    const Vector3 angles[] = {{30, 45, 60}, {-20, 170, 5}, {90, 10, 20}, {400, -30, 720}, {12.5f, 0, -88}};
    for (Vector3 e : angles) {
        const Quaternion expected = Quaternion::AngleAxis(e.y, Vector3::Up()) *
                                    Quaternion::AngleAxis(e.x, Vector3::Right()) *
                                    Quaternion::AngleAxis(e.z, Vector3::Forward());
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e.x, e.y, e.z), expected)) << e;
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e), expected)) << e;
    }
}

struct RoundTrip {
    Vector3 input;
    bool checkAngles;  // whether `angles` is the one answer expected
    Vector3 angles;
};

TEST(MathEulerAngles, RoundTripsThroughEuler) {
    // Angles come back in [0, 360), so -30 is expected as 330 and 405 as 45. At x = 90 only y - z
    // matters: 30 - 40 = -10, returned as 350 with z = 0. At x = -90 it is the sum, 10 + 20 = 30.
    const RoundTrip cases[] = {
        {{0, 0, 0}, true, {0, 0, 0}},
        {{30, 45, 60}, true, {30, 45, 60}},
        {{-30, -45, -60}, true, {330, 315, 300}},
        {{0, 0, -90}, true, {0, 0, 270}},
        {{720, 405, -360}, true, {0, 45, 0}},
        {{89.9f, 20, 30}, true, {89.9f, 20, 30}},
        {{-89.9f, 20, 30}, true, {270.1f, 20, 30}},
        {{90, 30, 0}, true, {90, 30, 0}},
        {{90, 30, 40}, true, {90, 350, 0}},   // gimbal lock: z folds into y
        {{-90, 10, 20}, true, {270, 30, 0}},  // at x = -90 the z turn adds to y
        {{270, 0, 0}, true, {270, 0, 0}},
        {{180, 0, 0}, true, {0, 180, 180}},  // x stays within +-90
        {{100, 200, 300}, false, {}},
        {{-170, 33, -250}, false, {}},
        {{45, 180, 0}, false, {}},
    };
    for (const RoundTrip& c : cases) {
        const Quaternion q = Quaternion::Euler(c.input);
        const Vector3 e = q.EulerAngles();
        for (float angle : {e.x, e.y, e.z}) {
            EXPECT_GE(angle, 0) << c.input << " gave " << e;
            EXPECT_LT(angle, 360) << c.input << " gave " << e;
        }
        // Rows without checkAngles rest on this alone: {100, 200, 300} has x beyond 90, so another
        // triple comes back for the same rotation.
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q)) << c.input << " gave " << e;
        if (c.checkAngles) {
            // Compared on the circle, so 359.995 is accepted where 0 is expected.
            EXPECT_LT(AngleGap(e.x, c.angles.x), 0.01f) << c.input << " gave " << e;
            EXPECT_LT(AngleGap(e.y, c.angles.y), 0.01f) << c.input << " gave " << e;
            EXPECT_LT(AngleGap(e.z, c.angles.z), 0.01f) << c.input << " gave " << e;
        }
    }
}

TEST(MathEulerAngles, NearGimbalLockStaysTheSameRotation) {
    // The pitches lie on both sides of 90 and close to -90, where reading the angles changes from
    // the ordinary to the locked case. Nonzero z shows whether the roll is lost there.
    for (float x : {84.0f, 84.5f, 89.0f, 89.99f, 89.999f, 90.0001f, 90.001f, 90.01f, -89.99f, -89.999f})
        for (float z : {0.0f, 25.0f, -140.0f}) {
            const Quaternion q = Quaternion::Euler(x, 60, z);
            EXPECT_TRUE(SameRotation(Quaternion::Euler(q.EulerAngles()), q)) << x << ", " << z;
        }
    // Locked rotations built another way carry their own rounding and must still be read as locked.
    const Vector3 up = Quaternion::LookRotation(Vector3::Up()).EulerAngles();
    EXPECT_TRUE(Near(up, {270, 0, 0}, 1e-3f)) << up;
    const Vector3 down = Quaternion::LookRotation(Vector3::Down(), Vector3::Forward()).EulerAngles();
    EXPECT_TRUE(Near(down, {90, 0, 0}, 1e-3f)) << down;
}

struct Look {
    Vector3 forward;
    Vector3 up;
};

TEST(MathLookRotation, PointsForwardWithUpAsCloseAsPossible) {
    const Look cases[] = {
        {Vector3::Forward(), Vector3::Up()},    {Vector3::Right(), Vector3::Up()}, {{1, 1, 1}, Vector3::Up()},
        {Vector3::Back(), Vector3::Up()},       {{0, -1, 3}, Vector3::Up()},       {{2, 0, 0}, {0, 1, 1}},
        {Vector3::Forward(), Vector3::Right()}, {{-3, 0.5f, -2}, {0.2f, -1, 0}},
    };
    for (const Look& c : cases) {
        const Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        // The hint need not be perpendicular to forward; just its part in the plane across forward
        // can be met. For forward {2, 0, 0} and up {0, 1, 1} that is the whole hint, scaled to
        // length 1.
        const Vector3 expectedUp = Vector3::ProjectOnPlane(c.up, c.forward).Normalized();
        EXPECT_TRUE(Near(q * Vector3::Forward(), c.forward.Normalized())) << c.forward << " up " << c.up;
        EXPECT_TRUE(Near(q * Vector3::Up(), expectedUp)) << c.forward << " up " << c.up;
        EXPECT_NEAR(std::sqrt(Quaternion::Dot(q, q)), 1, 1e-5f);
    }
}

TEST(MathLookRotation, DegenerateInputsGiveValidRotations) {
    // A hint that is parallel, opposite or zero leaves nothing after projection, so the roll is
    // open. The loop therefore checks the forward direction and unit length, and makes no claim
    // about Up.
    const Look parallel[] = {{Vector3::Up(), Vector3::Up()},
                             {{0, -4, 0}, Vector3::Up()},
                             {Vector3::Forward(), Vector3::Back()},
                             {{1, 2, 3}, Vector3::Zero()}};
    for (const Look& c : parallel) {
        const Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        ASSERT_TRUE(Finite(q)) << c.forward << " up " << c.up;
        EXPECT_TRUE(Near(q * Vector3::Forward(), c.forward.Normalized())) << c.forward << " up " << c.up;
        EXPECT_NEAR(std::sqrt(Quaternion::Dot(q, q)), 1, 1e-5f);
    }

    LogCapture log;
    const Quaternion zero = Quaternion::LookRotation(Vector3::Zero());
    EXPECT_TRUE(SameRotation(zero, Quaternion::Identity()));
    // Counted before the NaN call below, so the test fixes the warning for a zero direction alone.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation({kNaN, 0, 0}), Quaternion::Identity()));
}

struct FromTo {
    Vector3 from;
    Vector3 to;
};

TEST(MathFromToRotation, TakesFromOntoTo) {
    const FromTo cases[] = {
        {Vector3::Forward(), Vector3::Right()},
        {{1, 2, 3}, {-2, 0.5f, 4}},
        {Vector3::Up(), {0, 3, 0}},
        {Vector3::Forward(), Vector3::Back()},
        {Vector3::Up(), Vector3::Down()},
        {{1, 1, 0}, {-2, -2, 0}},
        {Vector3::Right(), {-1, 1e-4f, 0}},
        {Vector3::Right(), {-1, 1e-7f, 0}},
    };
    for (const FromTo& c : cases) {
        // For opposite directions the cross product vanishes and gives no turning axis, so one
        // must be found another way. The rows with 1e-4 and 1e-7 come close to that case, hence
        // the looser tolerance below.
        const Quaternion q = Quaternion::FromToRotation(c.from, c.to);
        ASSERT_TRUE(Finite(q)) << c.from << " to " << c.to;
        EXPECT_TRUE(Near(q * c.from.Normalized(), c.to.Normalized(), 1e-4f)) << c.from << " to " << c.to;
    }
    // A half turn of a level direction is a yaw, so it keeps Up.
    EXPECT_TRUE(
        Near(Quaternion::FromToRotation(Vector3::Forward(), Vector3::Back()) * Vector3::Up(), Vector3::Up()));
}

const Quaternion kYaw90 = Quaternion::AngleAxis(90, Vector3::Up());

TEST(MathQuaternionInterpolation, MidpointsAndShortestPath) {
    // The negated quaternion has a negative dot product with the identity. Interpolation must flip
    // one sign first; without that, the halfway point would be a turn of -135 degrees and not 45.
    // The 270 degree row needs the same flip.
    const Quaternion negatedYaw90{-kYaw90.x, -kYaw90.y, -kYaw90.z, -kYaw90.w};
    struct Case {
        Quaternion to;
        Quaternion halfway;
    };
    const Case cases[] = {
        {kYaw90, Quaternion::AngleAxis(45, Vector3::Up())},
        {negatedYaw90, Quaternion::AngleAxis(45, Vector3::Up())},  // same rotation, other sign
        {Quaternion::AngleAxis(270, Vector3::Up()),
         Quaternion::AngleAxis(-45, Vector3::Up())},  // short way round
        {Quaternion::AngleAxis(120, {1, 1, 0}), Quaternion::AngleAxis(60, {1, 1, 0})},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(SameRotation(Quaternion::Slerp(Quaternion::Identity(), c.to, 0.5f), c.halfway)) << c.to;
        // At the midpoint the normalised lerp agrees with the slerp by symmetry, so both share one
        // expected value.
        EXPECT_TRUE(SameRotation(Quaternion::Lerp(Quaternion::Identity(), c.to, 0.5f), c.halfway)) << c.to;
    }
}

TEST(MathQuaternionInterpolation, SlerpKeepsAConstantTurnRate) {
    // A constant rate puts a quarter of 160 at 40 degrees; the normalised lerp gets to about 34.5
    // there.
    const Quaternion to = Quaternion::AngleAxis(160, Vector3::Right());
    for (float t : {0.1f, 0.25f, 0.7f})
        EXPECT_TRUE(SameRotation(Quaternion::Slerp(Quaternion::Identity(), to, t),
                                 Quaternion::AngleAxis(160 * t, Vector3::Right())))
            << t;
    // The normalised lerp lags at a quarter of a wide turn, which is what tells the two apart.
    EXPECT_FALSE(SameRotation(Quaternion::Lerp(Quaternion::Identity(), to, 0.25f),
                              Quaternion::AngleAxis(40, Vector3::Right()), 1e-2f));
}

TEST(MathQuaternionInterpolation, ClampingAndRotateTowards) {
    const Quaternion id = Quaternion::Identity();
    // The plain forms clamp t to 0..1, so 2 and 3 stop at the target and -1 at the start. The
    // unclamped form carries on: 2 gives 180 degrees and -0.5 gives -45.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(id, kYaw90, 2), kYaw90));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(id, kYaw90, -1), id));
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(id, kYaw90, 3), kYaw90));
    EXPECT_TRUE(
        SameRotation(Quaternion::SlerpUnclamped(id, kYaw90, 2), Quaternion::AngleAxis(180, Vector3::Up())));
    EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(id, kYaw90, -0.5f),
                             Quaternion::AngleAxis(-45, Vector3::Up())));

    // The last argument is a limit in degrees: 30 of 90 is a partial turn, 200 stops at the
    // target. With equal rotations there is no angle to divide by, and the result must still be
    // valid.
    EXPECT_TRUE(
        SameRotation(Quaternion::RotateTowards(id, kYaw90, 30), Quaternion::AngleAxis(30, Vector3::Up())));
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(id, kYaw90, 200), kYaw90));
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(kYaw90, kYaw90, 5), kYaw90));
}

TEST(MathQuaternion, AngleEqualityAndInverse) {
    const Quaternion q = Quaternion::AngleAxis(120, {1, 2, 3});
    const Quaternion minusQ{-q.x, -q.y, -q.z, -q.w};
    EXPECT_NEAR(
        Quaternion::Angle(Quaternion::AngleAxis(10, Vector3::Up()), Quaternion::AngleAxis(70, Vector3::Up())),
        60, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(q, minusQ), 0, 1e-3f);
    // For so small a turn w rounds to exactly 1 in float, so an angle taken from w alone would be
    // 0, which the 1e-4 tolerance rejects. It has to come from the vector part.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::AngleAxis(0.01f, Vector3::Right())),
                0.01f, 1e-4f);
    EXPECT_TRUE(q == minusQ);
    EXPECT_FALSE(Quaternion::AngleAxis(1, Vector3::Up()) == Quaternion::Identity());

    EXPECT_TRUE(SameRotation(q * Quaternion::Inverse(q), Quaternion::Identity()));
    const Vector3 v{4, -1, 2};
    EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * v), v, 1e-4f));

    float degrees = 0;
    Vector3 axis;
    q.ToAngleAxis(degrees, axis);
    EXPECT_NEAR(degrees, 120, 1e-3f);
    EXPECT_TRUE(Near(axis, Vector3{1, 2, 3}.Normalized()));
    Quaternion::Identity().ToAngleAxis(degrees, axis);
    EXPECT_EQ(degrees, 0);
    // The identity has no axis of its own, so the test asks just for finite numbers.
    EXPECT_TRUE(Finite(axis));
}

TEST(MathQuaternion, BadInputsWarnAndGiveTheIdentity) {
    LogCapture log;
    EXPECT_TRUE(SameRotation(Quaternion::AngleAxis(90, Vector3::Zero()), Quaternion::Identity()));
    EXPECT_TRUE(
        SameRotation(Quaternion::FromToRotation(Vector3::Zero(), Vector3::Up()), Quaternion::Identity()));
    EXPECT_TRUE(SameRotation(Quaternion::Inverse({0, 0, 0, 0}), Quaternion::Identity()));
    // One warning for each of the three calls above; Normalized comes after the count, so its
    // logging is left open.
    EXPECT_EQ(log.Count(LogLevel::Warning), 3);
    EXPECT_TRUE(SameRotation(Quaternion(0, 0, 0, 0).Normalized(), Quaternion::Identity()));
}

struct SlerpCase {
    Vector3 a;
    Vector3 b;
    float t;
    Vector3 expected;
};

TEST(MathVectorSlerp, TurnsDirectionAndLerpsLength) {
    // Halfway between lengths 1 and 2 is 1.5, and halfway through the quarter turn the direction
    // is split evenly between x and z, giving 1.5 / sqrt(2), about 1.06, in each.
    const float h = 1.5f / kRoot2;
    const SlerpCase cases[] = {
        {{1, 0, 0}, {0, 0, 2}, 0.5f, {h, 0, h}},  {{1, 0, 0}, {0, 0, 2}, 0, {1, 0, 0}},
        {{1, 0, 0}, {0, 0, 2}, 1, {0, 0, 2}},     {{1, 0, 0}, {0, 0, 2}, 7, {0, 0, 2}},     // t clamped
        {{1, 0, 0}, {0, 0, 2}, -1, {1, 0, 0}},    {{1, 0, 0}, {3, 0, 0}, 0.5f, {2, 0, 0}},  // parallel
        {{0, 0, 0}, {0, 0, 2}, 0.5f, {0, 0, 1}},  // a zero input falls back to the lerp
        {{0, 4, 0}, {0, 0, 0}, 0.25f, {0, 3, 0}}, {{0, 0, 0}, {0, 0, 0}, 0.5f, {0, 0, 0}},
    };
    for (const SlerpCase& c : cases)
        EXPECT_TRUE(Near(Vector3::Slerp(c.a, c.b, c.t), c.expected)) << c.a << " to " << c.b << " at " << c.t;
    // At t = 2 the quarter turn doubles to 180 degrees and the length becomes 1 + 2 * (2 - 1) = 3.
    EXPECT_TRUE(Near(Vector3::SlerpUnclamped({1, 0, 0}, {0, 0, 2}, 2), {-3, 0, 0}));
}

TEST(MathVectorSlerp, OppositeInputsTurnThroughAPerpendicular) {
    const FromTo cases[] = {
        {Vector3::Forward(), Vector3::Back()},
        {Vector3::Up(), {0, -3, 0}},
        {{1, 1, 1}, {-2, -2, -2}},
        {Vector3::Right(), {-1, 1e-7f, 0}},
    };
    for (const FromTo& c : cases) {
        const Vector3 mid = Vector3::Slerp(c.from, c.to, 0.5f);
        ASSERT_TRUE(Finite(mid)) << c.from << " to " << c.to;
        // Opposite inputs leave the turning plane open, so the midpoint is checked by its length,
        // the mean of both, and by its right angle to the start, not by a fixed direction.
        const float expectedLength = (c.from.Magnitude() + c.to.Magnitude()) / 2;
        EXPECT_NEAR(mid.Magnitude(), expectedLength, 1e-4f) << c.from << " to " << c.to;
        EXPECT_NEAR(Vector3::Angle(c.from, mid), 90, 1e-2f) << c.from << " to " << c.to;
        EXPECT_TRUE(Near(Vector3::Slerp(c.from, c.to, 1), c.to, 1e-4f)) << c.from << " to " << c.to;
    }
}

TEST(MathVector, LengthDirectionAndSteps) {
    // Lengths of 1e-6 and 5e-6 count as zero, so no direction is made out of what may be rounding
    // noise.
    EXPECT_EQ(Vector3(1e-6f, 0, 0).Normalized(), Vector3::Zero());
    EXPECT_EQ(Vector2(0, 5e-6f).Normalized(), Vector2::Zero());
    EXPECT_TRUE(Near(Vector3(0, 3, 4).Normalized(), {0, 0.6f, 0.8f}));
    // The cosine of this angle rounds to 1 in float, so a plain arc cosine would give 0 and miss
    // the tolerance.
    EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {1, 1e-4f, 0}), 1e-4f * Mathf::kRad2Deg, 1e-5f);
    EXPECT_EQ(Vector3::Angle(Vector3::Zero(), Vector3::Up()), 0);
    EXPECT_NEAR(Vector2::Angle({1, 0}, {-1, 1}), 135, 1e-4f);

    EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {0, 0, 10}, 3), Vector3(0, 0, 3));
    EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {0, 0, 10}, 30), Vector3(0, 0, 10));
    EXPECT_EQ(Vector2::MoveTowards({1, 1}, {1, 1}, 0), Vector2(1, 1));

    // The vector projected onto has length 5, so the result would be off if the formula assumed a
    // unit vector.
    EXPECT_TRUE(Near(Vector3::Project({2, 3, 4}, {0, 5, 0}), {0, 3, 0}));
    EXPECT_EQ(Vector3::Project({2, 3, 4}, Vector3::Zero()), Vector3::Zero());
    EXPECT_TRUE(Near(Vector3::ProjectOnPlane({2, 3, 4}, {0, 5, 0}), {2, 0, 4}));
    EXPECT_EQ(Vector3::Reflect({1, -1, 0}, Vector3::Up()), Vector3(1, 1, 0));
    EXPECT_TRUE(Near(Vector3::ClampMagnitude({0, 30, 40}, 5), {0, 3, 4}));
    EXPECT_EQ(Vector3::Min({1, 5, -2}, {3, 0, -1}), Vector3(1, 0, -2));
}

struct Pair {
    float a;
    float b;
    float expected;
};

TEST(MathFunctions, AngleWrapping) {
    // Results lie in (-180, 180], so a half turn reads +180 in either direction. From -725 to 5 is
    // 730, which is 10 after two full turns. In the last row, adding 360 to -1e-6 rounds to 360 in
    // float, which must not come out as a full turn.
    const Pair deltas[] = {{0, 90, 90},    {0, 270, -90}, {0, 180, 180},  {180, 0, 180},
                           {0, -180, 180}, {350, 10, 20}, {10, 350, -20}, {0, 540, 180},
                           {0, 720, 0},    {-725, 5, 10}, {0, -1e-6f, 0}};
    for (const Pair& p : deltas) {
        const float d = Mathf::DeltaAngle(p.a, p.b);
        EXPECT_NEAR(d, p.expected, 1e-4f) << p.a << " to " << p.b;
        EXPECT_GT(d, -180) << p.a << " to " << p.b;
        EXPECT_LE(d, 180) << p.a << " to " << p.b;
    }
    EXPECT_LT(AngleGap(Mathf::LerpAngle(350, 10, 0.5f), 0), 1e-4f);
    // The clamped t ends at the target, but the answer stays on the start's side of the circle:
    // 350 + 20 = 370.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 2), 10 + 360);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 5), 355);
    // A step larger than the 20 degree gap returns the target as given, 10 and not 370.
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 50), 10);
}

TEST(MathFunctions, RepeatAndPingPong) {
    const Pair repeats[] = {{5, 3, 2},  {-1, 3, 2},      {3, 3, 0},        {0, 3, 0},
                            {-3, 3, 0}, {7.5f, 2.5f, 0}, {-0.5f, 1, 0.5f}, {1e-3f, 360, 1e-3f}};
    for (const Pair& p : repeats) {
        const float r = Mathf::Repeat(p.a, p.b);
        EXPECT_NEAR(r, p.expected, 1e-5f) << p.a << " in " << p.b;
        EXPECT_GE(r, 0);
        // The length itself is allowed, since a tiny negative input plus the length can round to
        // exactly the length.
        EXPECT_LE(r, p.b);
    }
    // With length 2 the pattern repeats every 4: 3 comes back to 1, 4 to 0, and -1 mirrors to 1.
    const Pair pingPongs[] = {{0, 2, 0}, {1, 2, 1}, {2, 2, 2}, {3, 2, 1}, {4, 2, 0}, {5, 2, 1}, {-1, 2, 1}};
    for (const Pair& p : pingPongs) EXPECT_NEAR(Mathf::PingPong(p.a, p.b), p.expected, 1e-5f) << p.a;

    LogCapture log;
    // A zero, negative or NaN length gives 0 and one warning for each call.
    EXPECT_EQ(Mathf::Repeat(5, 0), 0);
    EXPECT_EQ(Mathf::PingPong(5, -1), 0);
    EXPECT_EQ(Mathf::Repeat(5, kNaN), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 3);
}

TEST(MathFunctions, IntegerConversions) {
    struct Rounding {
        float value;
        int round;
        int floor;
        int ceil;
    };
    // Halves round to the even neighbour: 0.5 to 0, 1.5 and 2.5 both to 2, -2.5 to -2. Values
    // beyond int stop at its limits, because converting such a float directly is undefined in C++.
    const Rounding cases[] = {
        {0.5f, 0, 0, 1},
        {1.5f, 2, 1, 2},
        {2.5f, 2, 2, 3},
        {-0.5f, 0, -1, 0},
        {-1.5f, -2, -2, -1},
        {-2.5f, -2, -3, -2},
        {2.4f, 2, 2, 3},
        {-2.6f, -3, -3, -2},
        {3, 3, 3, 3},
        {1e10f, INT_MAX, INT_MAX, INT_MAX},
        {-1e10f, INT_MIN, INT_MIN, INT_MIN},
    };
    for (const Rounding& c : cases) {
        EXPECT_EQ(Mathf::RoundToInt(c.value), c.round) << c.value;
        EXPECT_EQ(Mathf::FloorToInt(c.value), c.floor) << c.value;
        EXPECT_EQ(Mathf::CeilToInt(c.value), c.ceil) << c.value;
    }
    LogCapture log;
    EXPECT_EQ(Mathf::RoundToInt(kNaN), 0);
    EXPECT_TRUE(log.Count(LogLevel::Warning) == 1);
}

TEST(MathFunctions, ScalarHelpers) {
    EXPECT_TRUE(Mathf::Approximately(1, 1 + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1, 1.00001f));
    EXPECT_TRUE(Mathf::Approximately(0, 1e-45f));
    // The tolerance grows with the values: 0.5 is accepted at a million, while 0.00001 is too much
    // at 1.
    EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
    // Equal ends give 0 in place of a division by zero.
    EXPECT_EQ(Mathf::InverseLerp(2, 2, 5), 0);
    EXPECT_EQ(Mathf::InverseLerp(2, 4, 3), 0.5f);
    EXPECT_EQ(Mathf::InverseLerp(2, 4, 10), 1);
    EXPECT_EQ(Mathf::Lerp(0, 10, 1.5f), 10);
    EXPECT_EQ(Mathf::LerpUnclamped(0, 10, 1.5f), 15);
    // Zero counts as positive, with either sign bit; the result is not 0.
    EXPECT_EQ(Mathf::Sign(0), 1);
    EXPECT_EQ(Mathf::Sign(-0.0f), 1);
    EXPECT_EQ(Mathf::Sign(-3), -1);
    EXPECT_EQ(Mathf::MoveTowards(0, 10, 4), 4);
    EXPECT_EQ(Mathf::MoveTowards(0, -10, 40), -10);
    EXPECT_EQ(Mathf::SmoothStep(0, 10, 0.5f), 5);
    // The curve is 3t^2 - 2t^3: at 0.25 that is 0.1875 - 0.03125 = 0.15625, times 10.
    EXPECT_NEAR(Mathf::SmoothStep(0, 10, 0.25f), 1.5625f, 1e-5f);
    EXPECT_EQ(Mathf::Clamp(7, 0, 5), 5);
    EXPECT_EQ(Mathf::Sqrt(-1e-9f), 0);
}

TEST(MathFunctions, SmoothDampSettlesWithoutOvershoot) {
    float value = 0;
    float velocity = 0;
    float previous = value;
    for (int frame = 0; frame < 300; ++frame) {
        // velocity is passed by reference and carries the motion from one frame to the next, so a
        // caller must keep it between frames and reset it for a new movement, as the blocks below
        // do.
        value = Mathf::SmoothDamp(value, 10, velocity, 0.3f, Mathf::kInfinity, 1.0f / 60);
        ASSERT_LE(value, 10) << "frame " << frame;
        ASSERT_GE(value, previous) << "frame " << frame;
        previous = value;
    }
    EXPECT_NEAR(value, 10, 1e-3f);

    // A speed cap keeps the first second near maxSpeed * 1s.
    value = 0;
    velocity = 0;
    for (int frame = 0; frame < 60; ++frame)
        value = Mathf::SmoothDamp(value, 100, velocity, 0.3f, 2, 1.0f / 60);
    // A cap of 2 per second for 60 frames of 1/60 s allows about 2 in all; the lower bound shows
    // that the value does move.
    EXPECT_LT(value, 2.5f);
    EXPECT_GT(value, 1.0f);

    velocity = 0;
    // A time step of 0 must not be divided by: value and velocity both stay as they were.
    EXPECT_EQ(Mathf::SmoothDamp(5, 5, velocity, 0.3f, Mathf::kInfinity, 0), 5);
    EXPECT_EQ(velocity, 0);
}

TEST(MathColor, BytesAndBlending) {
    using Bytes = std::array<uint8_t, 4>;
    // Channels are clamped and then scaled by 255, with 127.5 going up to 128. NaN becomes 0, so
    // it never reaches the conversion to a byte.
    EXPECT_EQ(Color(0.5f, 1.2f, -0.1f, kNaN).ToBytes(), (Bytes{128, 255, 0, 0}));
    // The products are about 76.5, 0.48 and 254.49, so this tells rounding from cutting off. The
    // omitted alpha is 1, hence 255.
    EXPECT_EQ(Color(0.3f, 0.0019f, 0.998f).ToBytes(), (Bytes{77, 0, 254, 255}));
    for (int v = 0; v < 256; ++v) {
        const auto b = static_cast<uint8_t>(v);
        ASSERT_EQ(Color::FromBytes(b, b, b, b).ToBytes(), (Bytes{b, b, b, b})) << v;
    }
    EXPECT_EQ(Color::FromBytes(255, 0, 0), Color::Red());
    EXPECT_EQ(Color::Lerp(Color::Black(), Color::White(), 2), Color::White());
    EXPECT_EQ(Color::Lerp(Color::Clear(), Color::White(), 0.5f), Color(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(Color(1, 0.5f, 0.25f) * Color(0.5f, 0.5f, 2, 0.5f), Color(0.5f, 0.25f, 0.5f, 0.5f));
}

TEST(MathPrint, TwoDecimalsAndStreamStateKept) {
    auto text = [](const auto& value) {
        std::ostringstream out;
        // The plain number after the value reveals leftover stream settings: with two fixed
        // decimals still in force it would print as 1.23.
        out << value << ' ' << 1.23456;
        return out.str();
    };
    EXPECT_EQ(text(Vector2(1, -2.5f)), "(1.00, -2.50) 1.23456");
    EXPECT_EQ(text(Vector3(1, 2, 3.456f)), "(1.00, 2.00, 3.46) 1.23456");
    EXPECT_EQ(text(Vector4(0, 0.125f, 10, -1)), "(0.00, 0.12, 10.00, -1.00) 1.23456");
    EXPECT_EQ(text(Quaternion::Identity()), "(0.00, 0.00, 0.00, 1.00) 1.23456");
    EXPECT_EQ(text(Color::Red()), "RGBA(1.000, 0.000, 0.000, 1.000) 1.23456");
}

}  // namespace
}  // namespace rc
