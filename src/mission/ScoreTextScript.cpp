/*
 * Start fixes a random drift step and the start time; Update moves, fades and finally destroys the
 * object.
 */
#include "mission/ScoreTextScript.h"

#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

namespace rc {

void ScoreTextScript::Start() {
    label = GetComponent<TextLabel>();
    startTime = time().time;
    const float a = random().Range(-0.5f, 0.5f);
    // This range is positive, so the text drifts upward.
    const float b = random().Range(0.1f, 0.4f);
    const float d = time().deltaTime;
    moveDirection = Vector3(a * d, b * d, 0);
}

void ScoreTextScript::Update() {
    transform().Translate(moveDirection, Space::Self);
    // With fadeTime 2, half a second leaves an alpha of 0.75.
    const float alpha = 1.0f - static_cast<float>(time().time - startTime) / fadeTime;
    if (TextLabel* l = label.Get()) l->SetAlpha(alpha);
    if (alpha <= 0) engine().Destroy(sceneObject());
}

}  // namespace rc
