/*
 * A click hands andoidURL to the engine, whatever the platform flags say.
 */
#include "flow/OpenUrl.h"

#include "platform/scene/Engine.h"

namespace rc {

void OpenUrl::OnClick() {
    engine().application.OpenURL(andoidURL);
}

}  // namespace rc
