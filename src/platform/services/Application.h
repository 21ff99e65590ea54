#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace rc {

// The running program: its data folder, links it opens and the request to quit.
class Application {
public:
    std::filesystem::path dataPath;

    // Opens an http or https link through the link handler; any other link is refused with a warning. The
    // handler gets the link as one argument and never passes it through a shell. Headless (no handler set)
    // the link is only logged.
    void OpenURL(std::string_view url);
    static bool IsOpenableUrl(std::string_view url);
    std::function<void(const std::string&)> linkHandler;
    // A handler that starts the desktop's opener (`desktopOpener`) with the link as its sole argument.
    static void OpenWithDesktop(const std::string& url);
    // The program OpenWithDesktop starts, found on the PATH as a desktop session sets it; tests point it at a
    // stand-in.
    static inline std::string desktopOpener = "xdg-open";
    // Starts `program` with `argument` as its one argument, directly (no shell reads the argument), and lets
    // it run on its own: it is not waited for, and no zombie is left. False, after a warning, when it cannot
    // be started.
    static bool StartDetached(const std::string& program, const std::string& argument);

    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

private:
    bool quitRequested_ = false;
};

}  // namespace rc
