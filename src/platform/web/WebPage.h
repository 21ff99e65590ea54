#pragma once

#include <string>
#include <utility>
#include <vector>

namespace rc {

// What the game asks of the page around its canvas: the address's options, a notice on screen, links in a
// new tab, the time since the page opened.
class WebPage {
public:
    // The query's parameters in order ("?scene=mission&seed=1"), decoded.
    static std::vector<std::pair<std::string, std::string>> QueryParameters();
    // Opens http and https addresses in a new tab; false (nothing opened) for any other scheme.
    static bool OpenLink(const std::string& url);
    static bool IsWebLink(const std::string& url);
    // A line of text over the canvas (empty hides it), for what the player must know: storage that does not
    // keep progress, a game that cannot start.
    static void ShowNotice(const std::string& text);
    // performance.now(): milliseconds since the page started loading.
    static double NowMs();
};

}  // namespace rc
