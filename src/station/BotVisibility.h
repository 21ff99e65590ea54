#pragma once

#include "platform/scene/Component.h"

namespace rc {

// Marks a scene object that bot traffic looks for; it has no behaviour of its own.
class BotVisibility : public Component {};

}  // namespace rc
