#pragma once

#include <memory>

#include "platform/scene/Component.h"
#include "platform/services/Mesh.h"

namespace rc {

// The mesh a MeshRenderer on the same object draws. Copies of the object share the mesh.
class MeshFilter final : public Component {
public:
    std::shared_ptr<Mesh> mesh;

    static void Settings(SettingList<MeshFilter>& s);
};

template <>
struct SettingText<std::shared_ptr<Mesh>> {
    static std::string Format(const std::shared_ptr<Mesh>& m) { return m ? m->name : "null"; }
};

}  // namespace rc
