#include "scenes/GameScenes.h"

#include "ads/AdsComponentTypes.h"
#include "platform/engine/Animation.h"
#include "platform/engine/Animator.h"
#include "platform/engine/AudioListener.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Light.h"
#include "platform/engine/MeshFilter.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/ParticleSystemRenderer.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/roads/Cell.h"
#include "platform/roads/Graph.h"
#include "platform/roads/GraphNode.h"
#include "platform/roads/Road.h"
#include "platform/ui/Button.h"
#include "platform/ui/FilledSprite.h"
#include "platform/ui/HoldButton.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScreenRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/SpriteWidget.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLabel.h"
#include "platform/vehicle/EngineAudio.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleInput.h"
#include "scenes/SampleScene.h"
#include "scenes/SampleSpinner.h"
#include "scenes/SampleTicker.h"

namespace rc {

const SceneRegistry& GameScenes() {
    static const SceneRegistry registry = [] {
        SceneRegistry r;
        r.Add({"sample", 0, BuildSampleScene, "the runtime's sample: a truck on hills, a spinning cube and a clock"});
        return r;
    }();
    return registry;
}

void RegisterGameComponentTypes() {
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
    ComponentType::Of<TextLabel>();
    ComponentType::Of<Slider>();
    ComponentType::Of<SpriteWidget>();
    ComponentType::Of<FilledSprite>();
    ComponentType::Of<Button>();
    ComponentType::Of<HoldButton>();
    ComponentType::Of<BoxCollider>();
    ComponentType::Of<SphereCollider>();
    ComponentType::Of<CapsuleCollider>();
    ComponentType::Of<MeshCollider>();
    ComponentType::Of<TerrainCollider>();
    ComponentType::Of<Terrain>();
    ComponentType::Of<Rigidbody>();
    ComponentType::Of<Graph>();
    ComponentType::Of<GraphNode>();
    ComponentType::Of<Road>();
    ComponentType::Of<Cell>();
    ComponentType::Of<VehicleController>();
    ComponentType::Of<EngineAudio>();
    ComponentType::Of<VehicleCamera>();
    ComponentType::Of<VehicleInput>();
    ComponentType::Of<Image>();
    ComponentType::Of<ScreenRect>();
    ComponentType::Of<Text>();
    RegisterAdsComponentTypes();
    ComponentType::Of<SampleSpinner>();
    ComponentType::Of<SampleTicker>();
}

}  // namespace rc
