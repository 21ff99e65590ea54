/*
 * Checks which links OpenURL passes on: http and https in either letter case go to the handler,
 * while other schemes, a link without a host and links with spaces or line breaks are refused with
 * a warning.
 */
#include <gtest/gtest.h>

#include "platform/engine/Application.h"
#include "platform/engine/Log.h"

namespace rc {
namespace {

TEST(ApplicationTest, OnlyPlainHttpLinksReachTheHandler) {
    Application app;
    std::vector<std::string> opened;
    app.linkHandler = [&](const std::string& url) { opened.push_back(url); };
    LogCapture log;
    for (const char* url :
         {"https://example.org/game", "HTTP://example.org", "file:///etc/passwd", "javascript:alert(1)",
          "https://a.org/x; rm -rf ~", "https://a.org/\n", "https://", ""})
        app.OpenURL(url);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/game", "HTTP://example.org"}));
    // One warning for each of the six refused links.
    EXPECT_EQ(log.Count(LogLevel::Warning), 6);

    // Without a handler (headless) the link is only logged.
    Application headless;
    headless.OpenURL("https://example.org/game");
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Opening link https://example.org/game"));
}

}  // namespace
}  // namespace rc
