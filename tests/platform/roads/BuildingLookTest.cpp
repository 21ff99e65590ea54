/*
 * Checks the decorative parts built onto each kind of building by generating one block per
 * building type and measuring the parts' meshes in world space. A ring of four roads gives the
 * graph one cell, a fixed seed fills it, and each part is compared with its building's wall height
 * and with a box drawn round the footprint. Parts are reached through the building's child
 * transforms, so their names and parentage are tested too. Last, the cell's graphics are switched
 * off and the children's renderers must follow.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/roads/Building.h"
#include "platform/roads/Lot.h"
#include "platform/roads/RoadsFixture.h"
#include "platform/scene/MeshFilter.h"
#include "platform/scene/MeshRenderer.h"

namespace rc::testing {
namespace {

class BuildingLookTest : public RoadsFixture {
protected:
    // Type and seed are set before Regenerate so that they shape the buildings. The nodes sit at
    // height 5 rather than 0, so the test takes ground level from the footprint.
    Cell& Block(BuildingType type) {
        std::vector<GraphNode*> n{Node(0, 0, 5), Node(120, 0, 5), Node(120, 120, 5), Node(0, 120, 5)};
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(graph->ConnectNodes(n[i], n[(i + 1) % 4], 8, 6, 12));
        graph->UpdateCells(graph->FindCycles());
        Cell& cell = *graph->cells()[0];
        cell.buildingType = type;
        cell.seed = 4;
        cell.Regenerate();
        return cell;
    }

    struct Bounds {
        Vector3 lo, hi;
    };
    // Needs a MeshFilter whose mesh has at least one vertex, since vertex 0 starts the box.
    // Transforming each vertex, not just the corners of a local box, keeps the result tight when
    // the object is turned.
    static Bounds WorldBounds(const SceneObject& o) {
        const Mesh& m = *o.GetComponent<MeshFilter>()->mesh;
        Bounds b{o.transform().TransformPoint(m.vertices[0]), o.transform().TransformPoint(m.vertices[0])};
        for (const Vector3& v : m.vertices) {
            b.lo = Vector3::Min(b.lo, o.transform().TransformPoint(v));
            b.hi = Vector3::Max(b.hi, o.transform().TransformPoint(v));
        }
        return b;
    }
};

// Every building wears its type's parts over its walls: houses a roof over the whole footprint, sheds a low
// roof and a chimney above it, towers a plant room on the roof inside the footprint. The parts are seen only
// (no colliders) and hide with the cell's graphics.
TEST_F(BuildingLookTest, EachTypeDressesItsBuildingsAboveTheirWalls) {
    struct Case {
        BuildingType type;
        std::vector<std::string> parts;
        const char* covering;  // a part over the whole footprint
        const char* inside;    // a part over the roof, within the footprint
    };
    for (const Case& c : {Case{BuildingType::Residential, {"Roof", "Windows"}, "Roof", nullptr},
                          Case{BuildingType::Industrial, {"Roof", "Chimney", "Windows"}, "Roof", "Chimney"},
                          Case{BuildingType::Downtown, {"Windows", "PlantRoom"}, nullptr, "PlantRoom"}}) {
        // The three cases share one test, so the fixture is torn down and rebuilt for each; the
        // cell Block returns is then this case's own. The framework's SetUp before the loop and
        // TearDown after it pair up with these calls.
        TearDown();
        SetUp();
        SCOPED_TRACE(static_cast<int>(c.type));
        Cell& cell = Block(c.type);
        ASSERT_FALSE(cell.buildings.empty());
        for (const auto& building : cell.buildings) {
            const SceneObject& o = building->sceneObject();
            SCOPED_TRACE(o.name);
            const float base = building->footprint[0].y, top = base + building->height;
            Bounds walls{building->footprint[0], building->footprint[0]};
            for (const Vector3& p : building->footprint) {
                walls.lo = Vector3::Min(walls.lo, p);
                walls.hi = Vector3::Max(walls.hi, p);
            }
            std::vector<std::string> names;
            for (const Transform* t : o.transform().children()) {
                const SceneObject& part = t->sceneObject();
                // A part is named after its building, a space, then the part. The assertion must
                // come first, because substr throws when the start lies beyond the end of a
                // shorter name.
                ASSERT_TRUE(part.name.starts_with(o.name + " ")) << part.name;
                const std::string name = part.name.substr(o.name.size() + 1);
                names.push_back(name);
                EXPECT_EQ(part.GetComponent<Collider>(), nullptr) << name;
                EXPECT_EQ(part.layer, o.layer);
                const Bounds b = WorldBounds(part);
                if (name == "Windows") {
                    // Windows lie on the walls, between ground and wall top, and skip the roof
                    // checks below.
                    EXPECT_GE(b.lo.y, base);
                    EXPECT_LE(b.hi.y, top);
                    continue;
                }
                // Roofs stand on the walls; a chimney rises from the ground.
                EXPECT_NEAR(b.lo.y, name == "Chimney" ? base : top, 1e-3f) << name;
                EXPECT_GT(b.hi.y, top + 0.3f) << name;
                if (c.covering && name == c.covering) {
                    EXPECT_LE(b.lo.x, walls.lo.x);
                    EXPECT_LE(b.lo.z, walls.lo.z);
                    EXPECT_GE(b.hi.x, walls.hi.x);
                    EXPECT_GE(b.hi.z, walls.hi.z);
                }
                if (c.inside && name == c.inside) {
                    EXPECT_GE(b.lo.x, walls.lo.x);
                    EXPECT_GE(b.lo.z, walls.lo.z);
                    EXPECT_LE(b.hi.x, walls.hi.x);
                    EXPECT_LE(b.hi.z, walls.hi.z);
                }
            }
            for (const std::string& part : c.parts) {
                if (part == "Windows" && building->height <= 3) continue;  // too low for a row of windows
                EXPECT_NE(std::find(names.begin(), names.end(), part), names.end()) << part;
            }
        }
        cell.SetGraphicsVisible(false);
        for (const auto& building : cell.buildings)
            for (const Transform* t : building->transform().children())
                EXPECT_FALSE(t->sceneObject().GetComponent<MeshRenderer>()->enabled());
    }
}

}  // namespace
}  // namespace rc::testing
