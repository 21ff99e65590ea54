#pragma once

#include <memory>
#include <string>

#include "platform/core/Quaternion.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"
#include "platform/services/AudioClip.h"

namespace rc {

// A hinged door that the player swings open and shut with E from within 3 units. The door turns about its
// own pivot each frame by a share of the remaining angle and counts as open or shut once a swing ends.
class ServiceDoor : public Component {
public:
    float doorOpenAngle = 90;   // local yaw when open, degrees
    float doorClosedAngle = 0;  // local yaw when shut, degrees
    float speed = 10;           // share of the remaining angle per second
    std::shared_ptr<const AudioClip> openSound;
    std::shared_ptr<const AudioClip> closeSound;
    std::string font;

    static constexpr float kRange = 3;
    static constexpr const char* kNoPlayerMessage =
        "Servicedoor couldn't find 'Player' tag in scene. Ignoring class..";

    static void Settings(SettingList<ServiceDoor>& s);

    void Awake() override;
    void Update() override;
    void OnGUI() override;

    bool doorStatus() const { return doorStatus_; }
    bool playerInRange() const { return playerInRange_; }

private:
    Routine moveDoor(Quaternion target);
    // The angle in degrees between the door's local rotation and `target`.
    float AngleTo(Quaternion target) const;

    Quaternion doorOpen = Quaternion::Identity();
    Quaternion doorClosed = Quaternion::Identity();
    bool doorStatus_ = false;
    bool playerInRange_ = false;
    Ref<Transform> player;
};

}  // namespace rc
