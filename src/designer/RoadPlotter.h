#pragma once

#include <string>
#include <vector>

#include "designer/HeightSample.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Routine.h"
#include "platform/scene/SceneObject.h"

namespace rc {

class GraphNode;
class ZoZiDesigner;

// The designer's terrain work: marching a terrain-following path between two nodes by fans of downward
// rays, plotting a road object along it, and flattening (or previewing the flattening of) the height map
// under road points. It keeps no state of its own: the settings, the marching bounds and the last samples
// are the designer's fields.
class RoadPlotter {
public:
    explicit RoadPlotter(ZoZiDesigner& designer) : designer_(designer) {}

    std::vector<Vector3> PlotPath(const GraphNode& srtNode, const GraphNode& dstNode);
    // The ground point the fan from `srt` towards `dst` picks by `strategy`; the designer's `kNotFound`
    // when no ray met the terrain.
    Vector3 Sample(HeightSample strategy, Vector3 srt, Vector3 dst);
    // The knots of a plotted road between two node positions: its ends pulled in by half a road width, the
    // marching samples between them.
    std::vector<Vector3> RoadKnots(Vector3 s, Vector3 e);
    SceneObject& PlotRoadGameObject(const SceneObject& srtNode, const SceneObject& dstNode,
                                    const std::string& roadName);
    void AdjustPathToTerrainHeight(std::vector<Vector3>& path);
    void DropTerrainAtVectors(const std::vector<Vector3>& points);
    // Writes one undamped patch per point, highest first, `delay` seconds apart; ends early on a re-flatten
    // request or when the terrain goes.
    static Routine PreviewTerrainAtVectors(ZoZiDesigner& designer, std::vector<Vector3> points);
    void UpdateTerrainToAllPaths();

private:
    void March(Vector3& front, Vector3& back, std::vector<Vector3>& forward, std::vector<Vector3>& backward);
    // Whether the designer has a terrain to write; warns once for the designer's lifetime when not.
    bool RequireTerrain();
    void WritePatch(Vector3 p, bool damped);

    ZoZiDesigner& designer_;
};

}  // namespace rc
