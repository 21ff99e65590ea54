#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/ReportedField.h"

namespace rc {

enum class Space { World, Self };

// Position, rotation and scale of a scene object, relative to its parent. World values are derived from the
// chain of parents on demand, so they are always current.
class Transform final : public Component {
public:
    Transform() = default;
    Transform(const Transform& other);  // copies the local pose; parent and children belong to the copier

    // The local pose. Every write (these fields, the setters below, a change of parent) lists the transform
    // among those moved, so that what follows transforms (the physics sync) visits only what moved.
    ReportedField<Vector3, Transform> localPosition{*this, Vector3::Zero()};
    ReportedField<Quaternion, Transform> localRotation{*this, Quaternion::Identity()};
    ReportedField<Vector3, Transform> localScale{*this, Vector3::One()};

    ~Transform() override;

    // Hands over the transforms of scene objects whose local pose or parent was written since the last call,
    // each once, and starts a new list. Those of every engine in the process: the caller looks at what is its
    // own. Transforms are written on the main thread only. A destroyed transform leaves the list.
    static void TakeMoved(std::vector<Transform*>& out);

    static void Settings(SettingList<Transform>& s);

    Transform* parent() const { return parent_; }
    // Re-parents; with worldPositionStays the world pose is kept, otherwise the local pose. nullptr makes a
    // root.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    // A direct child by name, or a path of names "a/b/c"; nullptr when absent.
    Transform* Find(std::string_view path) const;
    Transform& root();
    bool IsChildOf(const Transform& other) const;  // true for itself too
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);

    Vector3 position() const;
    void SetPosition(Vector3 world);
    Quaternion rotation() const;
    void SetRotation(Quaternion world);
    Vector3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 euler) { SetRotation(Quaternion::Euler(euler)); }
    Vector3 localEulerAngles() const { return localRotation->EulerAngles(); }
    void SetLocalEulerAngles(Vector3 euler) { localRotation = Quaternion::Euler(euler); }
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * Vector3::Forward(); }
    Vector3 right() const { return rotation() * Vector3::Right(); }
    Vector3 up() const { return rotation() * Vector3::Up(); }
    void SetForward(Vector3 direction) { SetRotation(Quaternion::LookRotation(direction)); }

    void Translate(Vector3 delta, Space relativeTo = Space::Self);
    void Rotate(Vector3 euler, Space relativeTo = Space::Self);
    void Rotate(Vector3 axis, float degrees, Space relativeTo = Space::Self);
    void RotateAround(Vector3 point, Vector3 axis, float degrees);
    void LookAt(Vector3 worldTarget, Vector3 worldUp = Vector3::Up());
    void LookAt(const Transform& target, Vector3 worldUp = Vector3::Up()) {
        LookAt(target.position(), worldUp);
    }

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    // InverseTransformPoint of every point in place, with the same result for each; the parents' inverse
    // rotations are worked out once for all of them.
    void InverseTransformPoints(std::span<Vector3> points) const;
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return Quaternion::Inverse(rotation()) * world; }
    Vector3 TransformVector(Vector3 local) const;
    Vector3 InverseTransformVector(Vector3 world) const;

private:
    friend class SceneObject;
    friend class Engine;
    template <class, class>
    friend class ReportedField;
    void Detach();
    void FieldWritten() {
        if (movedAt_ == kNotMoved) ListMoved();
    }
    void ListMoved();

    static constexpr std::size_t kNotMoved = ~std::size_t{0};
    std::size_t movedAt_ = kNotMoved;  // the place in the moved list, while listed
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

}  // namespace rc
