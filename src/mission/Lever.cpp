/*
 * Looks up the SpriteWidget on its own object and stores it as RLGame's leverSprite.
 */
#include "mission/Lever.h"

#include "mission/Need.h"
#include "mission/RLGame.h"
#include "platform/scene/SceneObject.h"

namespace rc {

void Lever::Start() {
    Need(RLGame::Instance, "Lever", "RLGame.Instance").SetLeverSprite(GetComponent<SpriteWidget>());
}

}  // namespace rc
