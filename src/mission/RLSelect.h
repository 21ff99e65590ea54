#pragma once

#include <vector>

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"

namespace rc {

// The livery carousel of the selection screen: one entry shown at a time, turned left and right with
// wrap-around, and the load button that opens the mission with the shown livery.
class RLSelect : public Component, public Singleton<RLSelect> {
public:
    Ref<SceneObject> selectContainer;
    Ref<SceneObject> gameContainer;
    std::vector<Ref<SceneObject>> items;  // at least one; entry 0 is shown at creation
    int levelIndex = 0;
    int maxIndex = 0;
    int prevIndex = 0;

    static void Settings(SettingList<RLSelect>& s);

    void Awake() override;
    void Start() override;

    void ShowSelect();
    void CloseSelect();
    void SwitchLeft();
    void SwitchRight();
    void Load();
    void Close();

private:
    SceneObject& Item(int index) const;
    void Show();
};

}  // namespace rc
