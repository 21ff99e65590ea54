#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Rect.h"
#include "platform/core/Vector2.h"

namespace rc {

// Something that covers the whole screen over the game's interface while it shows, such as a full-screen
// advert: the renderer draws its card on top of everything, and every pointer press goes to it instead of the
// widgets beneath. An engine system implements it beside EngineSystem; Engine::GetSystem<ScreenCover>()
// finds it. Rectangles are interface pixels, origin top-left, for a screen of the size asked about.
class ScreenCover {
public:
    struct Card {
        std::string title;
        std::vector<std::string> lines;
        Rect panel;  // the card's face, drawn over a backdrop that fills the screen
        Rect close;  // the close button
        std::string closeLabel = "Close";
        bool closable = true;  // false: the button is shown but the cover closes by itself
    };

    virtual ~ScreenCover() = default;
    // What covers a screen of this size now; nullopt when nothing does.
    virtual std::optional<Card> CoverCard(int screenWidth, int screenHeight) const = 0;
    // A pointer press at `at` while the card shows (on its close button, its face or the backdrop).
    virtual void PressCover(Vector2 at, int screenWidth, int screenHeight) = 0;
};

}  // namespace rc
