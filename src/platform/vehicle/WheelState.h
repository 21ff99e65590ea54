#pragma once

#include "platform/core/Vector3.h"

namespace rc {

// What one wheel of a vehicle shows after the last physics step: where it sits, where it points and whether
// it touches the ground.
struct WheelState {
    Vector3 connectionPoint;  // where the suspension meets the chassis, in the vehicle's local space
    float radius = 0;
    float steerAngle = 0;  // degrees about the vehicle's up axis; positive turns right
    bool steers = false;   // a front wheel: turned by the steering input
    bool drives = false;   // pulled by the engine
    bool inContact = false;
    float rotation = 0;          // degrees the wheel has rolled, in [0, 360); grows while rolling forward
    float suspensionLength = 0;  // from the connection point down to the wheel's centre
    Vector3 contactPoint;        // world space; meaningful while inContact
};

}  // namespace rc
