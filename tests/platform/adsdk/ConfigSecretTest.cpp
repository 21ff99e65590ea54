/*
 * Checks that a secret is masked both by Mask and when formatted as a setting, and that parsing
 * still yields its full text, quoted or not.
 */
#include <gtest/gtest.h>

#include "platform/adsdk/ConfigSecret.h"

namespace rc {
namespace {

TEST(ConfigSecretTest, PrintsOnlyMasked) {
    struct Case {
        const char* secret;
        const char* masked;
    };
    // Eight characters still give stars alone; with sixteen the last four show.
    const Case cases[] = {{"", ""}, {"abc", "****"}, {"abcdefgh", "****"}, {"0123456789abcdef", "****cdef"}};
    for (const Case& c : cases) {
        EXPECT_EQ(ConfigSecret::Mask(c.secret), c.masked) << c.secret;
        EXPECT_EQ(SettingText<ConfigSecret>::Format(ConfigSecret{c.secret}),
                  std::string("\"") + c.masked + "\"");
    }
}

TEST(ConfigSecretTest, ReadsLikeAString) {
    ConfigSecret s;
    EXPECT_TRUE(SettingText<ConfigSecret>::Parse("\"0123456789abcdef\"", s));
    EXPECT_EQ(s.value, "0123456789abcdef");
    EXPECT_TRUE(SettingText<ConfigSecret>::Parse("plain", s));
    EXPECT_EQ(s.value, "plain");
}

}  // namespace
}  // namespace rc
