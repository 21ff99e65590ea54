/*
 * Multiplies the rate by the length of each frame: 90 degrees per second over 0.02 s turns the
 * object 1.8 degrees.
 */
#include "scenes/SampleSpinner.h"

#include "platform/scene/SceneObject.h"
#include "platform/scene/Time.h"

namespace rc {

void SampleSpinner::Settings(SettingList<SampleSpinner>& s) {
    s.Add("degreesPerSecond", &SampleSpinner::degreesPerSecond);
}

void SampleSpinner::Update() {
    transform().Rotate(Vector3{0, degreesPerSecond * time().deltaTime, 0});
}

}  // namespace rc
