#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/PortableMath.h"

namespace rc {
namespace {

// Bullet calls the C library's float trigonometry by name; in this program those names must be
// PortableMath's, or a run of the game differs between C libraries. Called through pointers, so that the
// compiler neither folds nor inlines them.
TEST(BulletMathsTest, TheCLibrarysFloatTrigonometryIsPortableMath) {
    float (*volatile sine)(float) = ::sinf;
    float (*volatile cosine)(float) = ::cosf;
    float (*volatile tangent)(float) = ::tanf;
    float (*volatile arcCosine)(float) = ::acosf;
    float (*volatile arcSine)(float) = ::asinf;
    float (*volatile arcTangent2)(float, float) = ::atan2f;
    void (*volatile both)(float, float*, float*) = ::sincosf;
    // Arguments where glibc and musl give different bits.
    for (float x :
         {0x1.a3cp+3f, 0x1.998p+2f, -0x1.626b4cp-3f, -0x1.e20218p+0f, 0x1.d7d464p+0f, 0x1.0c152ap-1f}) {
        EXPECT_EQ(sine(x), PortableMath::Sin(x)) << x;
        EXPECT_EQ(cosine(x), PortableMath::Cos(x)) << x;
        EXPECT_EQ(tangent(x), PortableMath::Tan(x)) << x;
        float s = 0, c = 0;
        both(x, &s, &c);
        EXPECT_EQ(s, PortableMath::Sin(x)) << x;
        EXPECT_EQ(c, PortableMath::Cos(x)) << x;
    }
    for (float x : {0x1.ff06ap-1f, -0x1.3p-2f, 0x1.7p-1f}) {
        EXPECT_EQ(arcCosine(x), PortableMath::Acos(x)) << x;
        EXPECT_EQ(arcSine(x), PortableMath::Asin(x)) << x;
        EXPECT_EQ(arcTangent2(x, -0.75f), PortableMath::Atan2(x, -0.75f)) << x;
    }
}

}  // namespace
}  // namespace rc
