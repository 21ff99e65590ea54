/*
 * Polls the mission's point count each frame and spawns a text for the rise since the last look.
 * Start takes the current count as the baseline, so points earned earlier aren't announced.
 */
#include "mission/LaunchBonusText.h"

#include <string>

#include "mission/RLGame.h"
#include "platform/scene/Engine.h"
#include "platform/ui/TextLabel.h"

namespace rc {

void LaunchBonusText::Start() {
    if (const RLGame* game = RLGame::Instance.Get()) shownCount = game->countPickUpItems;
}

void LaunchBonusText::Update() {
    const RLGame* game = RLGame::Instance.Get();
    if (!game) return;
    const int count = game->countPickUpItems;
    // A new run starts the count again from 0; only a rise is a bonus.
    if (count > shownCount)
        if (SceneObject* original = textTemplate.Get()) {
            SceneObject& text =
                engine().Instantiate(*original, transform().position(), transform().rotation(), &transform());
            // The copy is activated explicitly, so the template can stay inactive in the scene.
            text.SetActive(true);
            if (TextLabel* label = text.GetComponent<TextLabel>())
                label->text = "+" + std::to_string(count - shownCount);
        }
    // Stored after a fall or with no template too, so the next rise is measured from the latest
    // count: 700, 0, 650 shows "+650".
    shownCount = count;
}

}  // namespace rc
