#pragma once

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"

namespace rc {

// A spawn point that shows or hides one pickup. Unless it is manual, it shows the pickup again by itself
// `timeToRespawn` seconds after a hide; a new spawn point shows it on its first frame.
class PickUpItemsSpawn : public Component {
public:
    Ref<SceneObject> itemModel;
    bool manualSpawner = false;
    float timeToRespawn = 30;
    bool isSpawn = false;

    static void Settings(SettingList<PickUpItemsSpawn>& s);

    void Update() override;

    void SpawnItem();
    void UnSpawnItem();

    float respawnTimeLeft() const { return respawnTimer; }

private:
    float respawnTimer = 0;
};

}  // namespace rc
