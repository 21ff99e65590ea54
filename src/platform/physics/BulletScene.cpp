#include "platform/physics/BulletScene.h"

#include <btBulletDynamicsCommon.h>

#include "platform/physics/StepWorld.h"

namespace rc {

namespace {

// Broadphase groups. Static solids never meet static triggers or each other; kinematic solids meet only
// dynamic bodies and triggers, so a kinematic body sitting on the ground costs nothing.
enum Group : int {
    kDynamic = 1 << 0,
    kKinematic = 1 << 1,
    kStatic = 1 << 2,
    kStaticTrigger = 1 << 3,
    kBodyTrigger = 1 << 4,
};
constexpr int kDynamicMask = kDynamic | kKinematic | kStatic | kStaticTrigger | kBodyTrigger;
constexpr int kKinematicMask = kDynamic | kStaticTrigger | kBodyTrigger;
constexpr int kStaticMask = kDynamic | kBodyTrigger;
constexpr int kStaticTriggerMask = kDynamic | kKinematic | kBodyTrigger;
constexpr int kBodyTriggerMask = kDynamic | kKinematic | kStatic | kStaticTrigger | kBodyTrigger;

// Pairs of colliders on the same body never meet: the body's id is in every object it owns.
struct BodyFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const int b0 = static_cast<const btCollisionObject*>(p0->m_clientObject)->getUserIndex2();
        const int b1 = static_cast<const btCollisionObject*>(p1->m_clientObject)->getUserIndex2();
        return b0 <= 0 || b0 != b1;
    }
};

void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    const auto& a = *static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto& b = *static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (BulletScene::TestedForOverlap(a, b)) return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

}  // namespace

BulletScene::BulletScene()
    : configuration_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(configuration_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<StepWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                         configuration_.get())),
      filter_(std::make_unique<BodyFilter>()) {
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    // Boxes of moving objects reach ahead along their motion, so a body crossing the world does not
    // re-file itself in the box tree (and look for new neighbours) every step.
    broadphase_->m_prediction = 2;
    world_->setForceUpdateAllAabbs(false);
    defaultFixedUpdates_ = broadphase_->m_fupdates;
    dispatcher_->setNearCallback(&NearCallback);
}

BulletScene::~BulletScene() = default;

void BulletScene::AddColliderObject(btCollisionObject& o, bool trigger, bool onBody) {
    const int group = trigger ? (onBody ? kBodyTrigger : kStaticTrigger) : (onBody ? kKinematic : kStatic);
    const int mask = group == kBodyTrigger     ? kBodyTriggerMask
                     : group == kStaticTrigger ? kStaticTriggerMask
                     : group == kKinematic     ? kKinematicMask
                                               : kStaticMask;
    world_->addCollisionObject(&o, group, mask);
}

void BulletScene::AddBody(btRigidBody& body, bool kinematic) {
    world_->addRigidBody(&body, kinematic ? kKinematic : kDynamic, kinematic ? kKinematicMask : kDynamicMask);
}

btDiscreteDynamicsWorld& BulletScene::world() {
    return *world_;
}

void BulletScene::NoteAwake(btCollisionObject& object) {
    world_->NoteAwake(object);
}

void BulletScene::PrepareStep() {
    broadphase_->m_fupdates = broadphase_->m_sets[1].m_leaves > kManyStatics ? 0 : defaultFixedUpdates_;
}

bool BulletScene::TestedForOverlap(const btCollisionObject& a, const btCollisionObject& b) {
    return (!a.hasContactResponse() || !b.hasContactResponse()) && !a.getCollisionShape()->isConcave() &&
           !b.getCollisionShape()->isConcave();
}

}  // namespace rc
