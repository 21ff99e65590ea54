/*
 * Picks a pickup's look once in Start and animates it in Update while RLGame.isStart is set.
 * Billboard mode excludes the other two: it returns before the bobbing and spinning, which can be
 * combined with each other.
 */
#include "mission/PickUpItem.h"

#include "mission/RLGame.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

namespace rc {

void PickUpItem::Settings(SettingList<PickUpItem>& s) {
    s.Add("variants", &PickUpItem::variants)
        .Add("renderer", &PickUpItem::renderer)
        .Add("models", &PickUpItem::models)
        .Add("isBillBoard", &PickUpItem::isBillBoard)
        .Add("isMoved", &PickUpItem::isMoved)
        .Add("isRotate", &PickUpItem::isRotate)
        .Add("speed", &PickUpItem::speed)
        .Add("lookatTimeUpdate", &PickUpItem::lookatTimeUpdate);
}

void PickUpItem::Start() {
    GS = RLGame::Instance;
    if (Camera* camera = Camera::main(engine())) cameraTransform = &camera->transform();
    if (!variants.empty()) {
        // The index must stay below the size, so the upper end is excluded: three variants give 0,
        // 1 or 2. The same index picks the sprite and the model.
        const int i = random().Range(0, static_cast<int>(variants.size()));
        if (SpriteRenderer* r = renderer.Get()) r->sprite = variants[static_cast<size_t>(i)];
        for (size_t m = 0; m < models.size(); ++m) {
            SceneObject* model = models[m].Get();
            if (!model) continue;
            model->SetActive(m == static_cast<size_t>(i));
            if (m == static_cast<size_t>(i)) shownModel = model;
        }
    }
}

void PickUpItem::Update() {
    const RLGame* game = GS.Get();
    if (!game || !game->isStart) return;
    // Tries again each frame when Start found no main camera.
    if (!cameraTransform)
        if (Camera* camera = Camera::main(engine())) cameraTransform = &camera->transform();
    const float dt = time().deltaTime;

    if (isBillBoard) {
        lookatTimer += dt;
        if (lookatTimer < lookatTimeUpdate) return;
        lookatTimer = 0;
        if (!cameraTransform) return;
        const Vector3 camera = cameraTransform.Get()->position();
        if (SpriteRenderer* r = renderer.Get()) {
            r->transform().LookAt(camera);
        } else if (SceneObject* model = shownModel.Get()) {
            // Aiming at the camera's x and z but the model's own height keeps the look direction
            // level.
            Transform& look = model->transform();
            look.LookAt({camera.x, look.position().y, camera.z});
        }
        return;
    }
    // Between the two heights direction keeps its last value, so an item rising through 1.5 goes
    // on up to 1.8 before it turns.
    if (isMoved) {
        const float y = transform().position().y;
        if (y <= kLowHeight)
            direction = Vector3::Up();
        else if (y >= kHighHeight)
            direction = Vector3::Down();
        transform().Translate(direction * dt * speed, Space::Self);
    }
    // A speed of 0.9 turns it 90 degrees a second.
    if (isRotate) transform().Rotate(Vector3::Up(), dt * 100 * speed, Space::Self);
}

}  // namespace rc
