#pragma once

#include "platform/scene/Component.h"

namespace rc {

// The ears of the scene: positional sounds are heard from its object. The first enabled listener on an active
// object counts (AudioMixer::listener()); others stand by.
class AudioListener final : public Component {};

}  // namespace rc
