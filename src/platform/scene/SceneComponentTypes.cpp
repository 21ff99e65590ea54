/*
 * Calls ComponentType::Of once for each scene component class listed, from Transform to
 * ReflectionProbe, behind one plain function, so callers need none of the component headers.
 */
#include "platform/scene/SceneComponentTypes.h"

#include "platform/scene/Animation.h"
#include "platform/scene/Animator.h"
#include "platform/scene/AudioListener.h"
#include "platform/scene/AudioSource.h"
#include "platform/scene/Camera.h"
#include "platform/scene/ComponentType.h"
#include "platform/scene/Light.h"
#include "platform/scene/MeshFilter.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/scene/ParticleSystemRenderer.h"
#include "platform/scene/ReflectionProbe.h"
#include "platform/scene/SpriteRenderer.h"
#include "platform/scene/Transform.h"

namespace rc {

// The results are not used; the calls are made for what Of does for each type. A further class is
// covered only once it has its own line here and its header above.
void RegisterSceneComponentTypes() {
    ComponentType::Of<Transform>();
    ComponentType::Of<Camera>();
    ComponentType::Of<Light>();
    ComponentType::Of<MeshFilter>();
    ComponentType::Of<MeshRenderer>();
    ComponentType::Of<SpriteRenderer>();
    ComponentType::Of<AudioSource>();
    ComponentType::Of<AudioListener>();
    ComponentType::Of<Animation>();
    ComponentType::Of<Animator>();
    ComponentType::Of<ParticleSystem>();
    ComponentType::Of<ParticleSystemRenderer>();
    ComponentType::Of<ReflectionProbe>();
}

}  // namespace rc
