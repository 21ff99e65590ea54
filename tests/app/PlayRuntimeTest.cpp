#include <gtest/gtest.h>

#include <string>

#include "app/PlayRuntime.h"
#include "platform/services/Application.h"
#include "support/FakeOpener.h"
#include "support/ScratchDir.h"

namespace rc {
namespace {

// Restores the desktop's opener whichever way the test leaves.
struct OpenerOverride {
    explicit OpenerOverride(std::string program) : saved(Application::desktopOpener) {
        Application::desktopOpener = std::move(program);
    }
    ~OpenerOverride() { Application::desktopOpener = saved; }
    std::string saved;
};

// In the window a link button opens its http(s) link in the desktop's browser, through the desktop's opener
// with the link as one argument; other links stay refused.
TEST(PlayRuntimeTest, TheWindowOpensHttpLinksThroughTheDesktopsOpener) {
    rc::testing::FakeOpener opener(rc::testing::ScratchDir() / "play-opener");
    const OpenerOverride useFake(opener.program());
    Application application;
    PlayRuntime::SetUpApplication(application);
    application.OpenURL("ftp://example.org/file");
    application.OpenURL("file:///etc/passwd");
    const std::string link = "https://example.org/game?a=1&b='2';$(id)`id`\"|";
    application.OpenURL(link);
    EXPECT_EQ(opener.Take(), "1\n[" + link + "]\n");
}

}  // namespace
}  // namespace rc
