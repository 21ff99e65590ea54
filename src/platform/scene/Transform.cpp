/*
 * Works out world poses by walking the parent links, and keeps those links and the process-wide
 * list of moved transforms consistent. Only the local pose is stored: world getters combine it
 * with the parents' on each call, and world setters convert back through the parents before
 * writing a local field. A write or a change of parent enters an attached transform in the list
 * once, until TakeMoved empties it. At each level a point is scaled, rotated, then shifted on its
 * way out to the world, and the inverse undoes these steps in reverse order.
 */
#include "platform/scene/Transform.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

namespace rc {

namespace {
// A zero divisor gives 0 instead of infinity, so an axis flattened by scale 0 maps back to 0: (6,
// 4, 2) by (2, 0, 1) is (3, 0, 2).
Vector3 Divide(Vector3 a, Vector3 b) {
    auto div = [](float x, float y) { return y == 0 ? 0.0f : x / y; };
    return {div(a.x, b.x), div(a.y, b.y), div(a.z, b.z)};
}
}  // namespace

// The fields are bound to the new object, so that its writes report to it and not to the original.
// movedAt_ keeps its default, since the slot in the moved list belongs to the original.
Transform::Transform(const Transform& other)
    : Component(other),
      localPosition(*this, other.localPosition),
      localRotation(*this, other.localRotation),
      localScale(*this, other.localScale) {}

namespace {
// Never freed, so that transforms outliving static destruction still find it.
std::vector<Transform*>& Moved() {
    static auto* moved = new std::vector<Transform*>();
    return *moved;
}
}  // namespace

Transform::~Transform() {
    if (movedAt_ == kNotMoved) return;
    std::vector<Transform*>& moved = Moved();
    // Removes in constant time by moving the last entry into the gap: destroying A in [A, B, C]
    // leaves [C, B], and C's index becomes 0. This also works when the last entry is the one
    // leaving.
    moved[movedAt_] = moved.back();
    moved[movedAt_]->movedAt_ = movedAt_;
    moved.pop_back();
}

void Transform::ListMoved() {
    // A transform outside any object (a copy in the making) has nobody following it.
    if (!HasObject()) return;
    std::vector<Transform*>& moved = Moved();
    movedAt_ = moved.size();
    moved.push_back(this);
}

void Transform::TakeMoved(std::vector<Transform*>& out) {
    out.clear();
    out.swap(Moved());
    // Clearing the index lets the next write list the transform again. From here on a destroyed
    // transform no longer removes itself from `out`, so the caller must use the pointers before
    // then.
    for (Transform* t : out) t->movedAt_ = kNotMoved;
}

void Transform::Settings(SettingList<Transform>& s) {
    s.Add("localPosition", &Transform::localPosition).Add("localScale", &Transform::localScale);
    // Rotations as Euler degrees in the engine's order (z, then x, then y) and as quaternions (x, y, z, w).
    s.Property("position", &Transform::position)
        .Property("localEulerAngles", &Transform::localEulerAngles)
        .Property("eulerAngles", &Transform::eulerAngles)
        .Property("localRotation", [](const Transform& t) { return t.localRotation.value(); })
        .Property("rotation", &Transform::rotation);
}

Transform* Transform::GetChild(int index) const {
    return index >= 0 && index < childCount() ? children_[static_cast<std::size_t>(index)] : nullptr;
}

// Takes the first child that matches each name and does not go back: with two children "a", "a/b"
// looks only under the first. An empty path gives nullptr, and a trailing slash is ignored.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : at->children_)
            if (c->sceneObject().name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return at == this ? nullptr : const_cast<Transform*>(at);
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& list = parent_->children_;
    list.erase(std::find(list.begin(), list.end(), this));
    // Clamped after the removal, so the size is the last valid place: in [A, B, C], moving A to 5
    // clamps to 2 and gives [B, C, A].
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

void Transform::Detach() {
    if (!parent_) return;
    auto& list = parent_->children_;
    list.erase(std::find(list.begin(), list.end(), this));
    parent_ = nullptr;
    FieldWritten();
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // IsChildOf counts the transform itself, so this refuses self-parenting too. A cycle would
    // make every walk up the parents endless.
    if (newParent && newParent->IsChildOf(*this)) {
        Log::Error("cannot make \"" + sceneObject().name + "\" a child of its own descendant \"" +
                   newParent->sceneObject().name + "\"");
        return;
    }
    // The world pose and the active state must be taken before Detach, as they depend on the old
    // parents.
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    const Vector3 worldScale = lossyScale();
    SceneObject& self = sceneObject();
    const bool wasActive = self.activeInHierarchy();

    Detach();
    if (newParent) {
        parent_ = newParent;
        newParent->children_.push_back(this);
        // Detach returns early for a former root, so the change has to be reported here as well.
        FieldWritten();
    }
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        // A world scale of 6 under a parent scale of 2 becomes a local 3. On an axis where the
        // parent's scale is 0, it becomes 0.
        localScale = parent_ ? Divide(worldScale, parent_->lossyScale()) : worldScale;
    }
    // Parent and pose are final by now, and the engine is called only if the move flipped the
    // active state.
    const bool nowActive = self.activeInHierarchy();
    if (!wasActive && nowActive)
        self.engine().ActivateTree(self);
    else if (wasActive && !nowActive)
        self.engine().DeactivateTree(self);
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector3 p = local;
    // With scale 2, no rotation and position (10, 0, 0), the local point (1, 0, 0) becomes (12, 0,
    // 0) before the next parent is applied.
    for (const Transform* t = this; t; t = t->parent_)
        p = t->localPosition + t->localRotation * Vector3::Scale(t->localScale, p);
    return p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    // The recursion reaches the root first, so the point is already in the parent's space when
    // this level is undone.
    Vector3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    return Divide(Quaternion::Inverse(localRotation) * (p - localPosition), localScale);
}

void Transform::InverseTransformPoints(std::span<Vector3> points) const {
    struct Level {
        Quaternion inverse;
        Vector3 position;
        Vector3 scale;
    };
    std::vector<Level> levels;  // from the root down, the order InverseTransformPoint applies them in
    for (const Transform* t = this; t; t = t->parent_)
        levels.push_back({Quaternion::Inverse(t->localRotation), t->localPosition, t->localScale});
    // The levels were pushed from this transform up to the root, so they are walked backwards to
    // start at the root.
    for (Vector3& p : points)
        for (auto level = levels.rbegin(); level != levels.rend(); ++level)
            p = Divide(level->inverse * (p - level->position), level->scale);
}

Vector3 Transform::TransformVector(Vector3 local) const {
    Vector3 v = local;
    // Positions are left out, since a vector has no place; scale still counts, unlike in
    // TransformDirection.
    for (const Transform* t = this; t; t = t->parent_)
        v = t->localRotation * Vector3::Scale(t->localScale, v);
    return v;
}

Vector3 Transform::InverseTransformVector(Vector3 world) const {
    Vector3 v = parent_ ? parent_->InverseTransformVector(world) : world;
    return Divide(Quaternion::Inverse(localRotation) * v, localScale);
}

Vector3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(Vector3 world) {
    localPosition = parent_ ? parent_->InverseTransformPoint(world) : world;
}

Quaternion Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation : localRotation;
}

void Transform::SetRotation(Quaternion world) {
    // Solves parent * local = world for local, hence the inverse on the left.
    localRotation = parent_ ? Quaternion::Inverse(parent_->rotation()) * world : world;
}

Vector3 Transform::lossyScale() const {
    // Multiplies per axis and ignores the rotations between levels, so it is only approximate when
    // a rotated child has an unevenly scaled parent.
    return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale) : localScale;
}

void Transform::Translate(Vector3 delta, Space relativeTo) {
    // A Self delta is turned but not scaled, so its length is in world units.
    SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(Vector3 euler, Space relativeTo) {
    const Quaternion q = Quaternion::Euler(euler);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (relativeTo == Space::Self)
        localRotation = localRotation * q;
    else
        SetRotation(q * rotation());
}

void Transform::Rotate(Vector3 axis, float degrees, Space relativeTo) {
    if (relativeTo == Space::Self)
        localRotation = localRotation * Quaternion::AngleAxis(degrees, axis);
    else
        SetRotation(Quaternion::AngleAxis(degrees, axis) * rotation());
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
    const Quaternion q = Quaternion::AngleAxis(degrees, axis);
    // Moves the object along the circle, then turns it by the same angle: 180 degrees about y at
    // the origin takes (1, 0, 0) to (-1, 0, 0).
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(Vector3 worldTarget, Vector3 worldUp) {
    const Vector3 dir = worldTarget - position();
    // A target closer than about 1e-6 units gives no usable direction, so the rotation is kept.
    if (dir.SqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(dir, worldUp));
}

}  // namespace rc
