#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <filesystem>

#include "platform/core/Log.h"
#include "platform/services/Application.h"
#include "support/FakeOpener.h"
#include "support/ScratchDir.h"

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
    EXPECT_EQ(log.Count(LogLevel::Warning), 6);

    // Without a handler (headless) the link is only logged.
    Application headless;
    headless.OpenURL("https://example.org/game");
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Opening link https://example.org/game"));
}

// The opener gets the link as exactly one argument, as it is: no shell sees it, so quotes, separators and
// substitutions in it do nothing. The opener runs on its own and leaves no child of ours behind.
TEST(ApplicationTest, TheOpenerGetsTheLinkAsItsOneArgumentAndNoShellReadsIt) {
    rc::testing::FakeOpener opener(rc::testing::ScratchDir() / "opener");
    const std::string dir = opener.folder().string();
    const std::string hostile = "https://a.org/x y;touch " + dir + "/semicolon $(touch " + dir +
                                "/substituted) `touch " + dir + "/backticks` 'single' \"double\" && | > " +
                                dir + "/redirected \\ $HOME *";
    LogCapture log;
    ASSERT_TRUE(Application::StartDetached(opener.program(), hostile));
    EXPECT_EQ(opener.Take(), "1\n[" + hostile + "]\n");
    for (const char* file : {"semicolon", "substituted", "backticks", "redirected"})
        EXPECT_FALSE(std::filesystem::exists(opener.folder() / file)) << file;
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    EXPECT_TRUE(log.Lines().empty());

    // A program that cannot start is a warning, not a crash, and leaves no child either.
    EXPECT_FALSE(Application::StartDetached(dir + "/no-such-opener", "https://a.org/"));
    EXPECT_TRUE(log.Mentions(LogLevel::Warning, "could not start " + dir + "/no-such-opener"));
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
}

}  // namespace
}  // namespace rc
