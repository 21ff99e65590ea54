/*
 * Checks which links a button passes on: plain http and https ones reach the application's link
 * handler unchanged, while an empty one, one with another scheme or one with text after a space is
 * refused with a single warning.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/OpenUrl.h"
#include "platform/scene/SceneObject.h"
#include "support/EngineFixture.h"

namespace rc {
namespace {

class OpenUrlTest : public testing::EngineFixture {};

TEST_F(OpenUrlTest, OpensOnlyWebLinksThroughTheLinkHandler) {
    std::vector<std::string> opened;
    // Records the link instead of opening it, so the exact text can be compared.
    engine->application.linkHandler = [&](const std::string& url) { opened.push_back(url); };
    OpenUrl& button = engine->CreateObject("Web").AddComponent<OpenUrl>();
    const struct {
        const char* url;
        bool opens;
    } cases[] = {
        {"https://www.example.com/rocketcity", true},
        {"http://example.com/a?b=c", true},
        {"", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://example.com/ && rm -rf ~", false},
    };
    for (const auto& c : cases) {
        // Both records are emptied so that each case counts only its own.
        opened.clear();
        log.Clear();
        button.andoidURL = c.url;
        button.iosURL = "https://ios.example.com/";  // never read
        button.OnClick();
        EXPECT_EQ(opened, c.opens ? std::vector<std::string>{c.url} : std::vector<std::string>{}) << c.url;
        EXPECT_EQ(log.Count(LogLevel::Warning), c.opens ? 0 : 1) << c.url;
    }
}

}  // namespace
}  // namespace rc
