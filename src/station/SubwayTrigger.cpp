/*
 * Filters trigger entries by the player's tag and passes activeState to Activate, which skips
 * references that are not set.
 */
#include "station/SubwayTrigger.h"

#include "platform/physics/Collider.h"

namespace rc {

void SubwayTrigger::Settings(SettingList<SubwayTrigger>& s) {
    s.Add("activeState", &SubwayTrigger::activeState)
        .Add("subwayObjects", &SubwayTrigger::subwayObjects)
        .Add("deactivateObjects", &SubwayTrigger::deactivateObjects);
}

void SubwayTrigger::OnTriggerEnter(Collider& other) {
    if (other.sceneObject().CompareTag("Player")) Activate(activeState);
}

// With `flag` false the first group goes off and the second comes on. An object in both lists ends
// up at !flag, because the second loop runs last.
void SubwayTrigger::Activate(bool flag) {
    for (const Ref<SceneObject>& o : subwayObjects)
        if (o) o->SetActive(flag);
    for (const Ref<SceneObject>& o : deactivateObjects)
        if (o) o->SetActive(!flag);
}

}  // namespace rc
