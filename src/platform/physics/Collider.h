#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Component.h"
#include "platform/scene/ReportedField.h"

class btCollisionShape;

namespace rc {

class Rigidbody;

// Base of the shapes that collide, block ray casts and raise trigger and collision events. A collider takes
// part while it is enabled on an active object: it joins its engine's PhysicsWorld in OnEnable and leaves it
// in OnDisable, raising at once the trigger exits of the volumes it was in (so a destroyed, disabled or
// deactivated collider ends its overlaps before it goes). Solid colliders on an object with a Rigidbody, or
// under one, are simulated as part of that body; the others stay where their transforms put them.
class Collider : public Component {
public:
    // The settings report their writes, so that the physics world looks again only at colliders written.
    ReportedField<bool, Collider> isTrigger{*this, false};
    ReportedField<Vector3, Collider> center{*this, Vector3::Zero()};  // offset in the object's local space

    void OnEnable() override;
    void OnDisable() override;

    // The enabled Rigidbody on this object or the nearest parent that has one; nullptr for static colliders.
    Rigidbody* attachedRigidbody() const;
    // The world-space box around the collider as the physics world holds it; false while it is not in it.
    bool GetBounds(Vector3& min, Vector3& max) const;
    // Creation order, which puts events in a deterministic order.
    uint64_t serial() const { return serial_; }

protected:
    Collider();
    Collider(const Collider& other);

    // The Bullet shape for the current settings and the object's world scale, with anything it reads from
    // (a triangle mesh, a height map). An empty shape leaves the collider inert; say why in the log. The
    // physics world judges the shape's extents; a shape that cannot even be built from the values (a mesh
    // tree over vertices that are not finite) is left empty with `refusal` saying why, for the world to
    // report as it reports the others.
    struct Shape {
        std::unique_ptr<btCollisionShape> bullet;
        std::shared_ptr<const void> keepAlive;
        const char* refusal = nullptr;
    };
    // The settings the shape is built from, as text for the physics world's errors ("size (1, 2, 3)").
    virtual std::string ShapeText() const = 0;
    // What the shape is built from besides the scale: a change rebuilds it.
    struct ShapeSpec {
        float values[4] = {};
        uint64_t source = 0;
        uint64_t version = 0;
        bool operator==(const ShapeSpec&) const = default;
    };
    virtual ShapeSpec shapeSpec() const = 0;
    // The settings the shape is built from, when they are plain values (at most kShapeSettingsBytes, a
    // multiple of 4): copied to `out` so that syncs compare these bytes to notice a reshaped collider.
    // Returns how many bytes it wrote; 0: shapeSpec is used.
    static constexpr std::size_t kShapeSettingsBytes = 16;
    virtual std::size_t CopyShapeSettings(std::byte* /*out*/) const { return 0; }
    // Copies a setting's bytes after those already written.
    template <class T>
    static std::size_t AppendBytes(std::byte* out, std::size_t at, const T& value) {
        std::memcpy(out + at, static_cast<const void*>(&value), sizeof(T));
        return at + sizeof(T);
    }
    // A setting as it goes into a ShapeSpec: values that are not finite read as 0, so that they compare equal
    // from one step to the next and the shape is rebuilt (and the problem logged) once.
    static float SpecValue(float v) { return v - v == 0 ? v : 0.0f; }
    virtual Shape BuildShape(Vector3 scale) const = 0;
    // Where the shape's origin sits for an object at this world pose: by default the object's pose moved by
    // the scaled, rotated center.
    virtual void ShapePose(Vector3 position, Quaternion rotation, Vector3 scale, Vector3& shapePosition,
                           Quaternion& shapeRotation) const;
    // False for shapes Bullet only handles as fixed geometry (triangle meshes, height fields): they follow
    // their transform instead of joining a body.
    virtual bool joinsBodies() const { return true; }

private:
    // The physics world and its parts build, place and watch the shape.
    friend class PhysicsWorld;
    friend class BodySync;
    friend class ColliderWatches;
    friend class ContactEvents;
    friend class ValueGuard;
    friend struct ColliderSlot;
    template <class, class>
    friend class ReportedField;
    void FieldWritten();
    uint64_t serial_;
    ColliderSlot* slot_ = nullptr;  // set while the collider is in the world
};

}  // namespace rc
