/*
 * Moves an object vertically at a steady speed while isFly is set. MoveUp, MoveDown and StopFly
 * only change the flag and direction, which Update reads on its next run.
 */
#include "mission/FakeFly.h"

#include "platform/scene/Engine.h"
#include "platform/scene/Transform.h"

namespace rc {

void FakeFly::Settings(SettingList<FakeFly>& s) {
    s.Add("minY", &FakeFly::minY)
        .Add("maxY", &FakeFly::maxY)
        .Add("direction", &FakeFly::direction)
        .Add("isFly", &FakeFly::isFly)
        .Add("speed", &FakeFly::speed)
        .Add("fakeGround", &FakeFly::fakeGround)
        .Operation("MoveUp", &FakeFly::MoveUp)
        .Operation("MoveDown", &FakeFly::MoveDown)
        .Operation("StopFly", &FakeFly::StopFly);
}

void FakeFly::Start() {
    // Replaces whatever was set for fakeGround with this component's own object.
    fakeGround = &sceneObject();
}

void FakeFly::Update() {
    if (!isFly) return;
    const float y = transform().position().y;
    // Each direction tests only its own bound, so an object past maxY can still go down. With maxY
    // 10 and a step of 0.2, y = 9.9 moves to 10.1 and then holds. isFly stays true there, so a
    // raised bound resumes the climb.
    const bool moves = (direction == -1 && y >= minY) || (direction == 1 && y <= maxY);
    if (moves)
        transform().Translate(Vector3::Up() * (speed * static_cast<float>(direction) * time().deltaTime),
                              Space::World);
}

void FakeFly::MoveUp() {
    isFly = true;
    direction = 1;
}

void FakeFly::MoveDown() {
    isFly = true;
    direction = -1;
}

void FakeFly::StopFly() {
    isFly = false;
}

}  // namespace rc
