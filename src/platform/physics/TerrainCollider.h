#pragma once

#include "platform/core/Ref.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Terrain.h"

namespace rc {

// Makes the Terrain on the same object solid: a Bullet height field over the terrain's height map, read in
// place, so written heights take effect at once. Ray casts meet it through the terrain's own intersection,
// not Bullet's. It follows the terrain's position and ignores rotation, scale and `center`; a change of the
// map's resolution or size, or a different TerrainData, rebuilds the field.
class TerrainCollider final : public Collider {
public:
    TerrainCollider() = default;
    TerrainCollider(const TerrainCollider& other);

    static void Settings(SettingList<TerrainCollider>& s);

    void OnEnable() override;
    Terrain* terrain() const;

protected:
    ShapeSpec shapeSpec() const override;
    std::string ShapeText() const override;
    Shape BuildShape(Vector3 scale) const override;
    void ShapePose(Vector3 position, Quaternion rotation, Vector3 scale, Vector3& shapePosition,
                   Quaternion& shapeRotation) const override;
    bool joinsBodies() const override { return false; }

private:
    mutable Ref<Terrain> terrain_;  // the Terrain on this object, found again when it goes
};

}  // namespace rc
