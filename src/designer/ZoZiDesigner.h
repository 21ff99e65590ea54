#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "designer/DesignerInterface.h"
#include "designer/GridCityBuilder.h"
#include "designer/HeightSample.h"
#include "designer/RoadPlotter.h"
#include "designer/UserState.h"
#include "platform/core/Color.h"
#include "platform/core/Rect.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Terrain.h"
#include "platform/roads/BuildingType.h"
#include "platform/roads/GraphDesigner.h"
#include "platform/scene/AudioListener.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Material.h"
#include "platform/scene/Routine.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace rc {

class Cell;
class Graph;
class GraphNode;
class Road;
class ZoZiDesignerProbe;

// The runtime city designer on the design camera: turns pointer and key input into edits of the scene's road
// graph (nodes, roads, cells), plots terrain-following roads and flattens the terrain under them, builds a
// grid city over several frames, draws its interface strip and line overlays, swaps to a drivable car, and
// puts the terrain back as it was when the designer started. It holds all the state and does the selection
// and input itself; the plotting and flattening are a RoadPlotter's, the grid city a GridCityBuilder's and
// the interface pass and overlays a DesignerInterface's, each working on this designer's fields.
class ZoZiDesigner final : public GraphDesigner {
public:
    // Editing.
    Ref<Transform> spawnPoint;
    int segmentLength = 10;
    Color selectionColor{0, 0, 1, 1};
    Ref<SceneObject> cellCanvas;  // optional panel shown while a cell is selected
    int roadMask = ~0;
    int roadMask2 = 0;
    int cellMask = 0;
    UserState state = UserState::Node;
    Ref<Cell> curCell;
    float nodeScale = 50;
    float roadWidth = 24;
    int roadSegmentLength = 6;
    int flattenAmount = 12;
    float curRoadWidth = 0;
    float growthRate = 0;
    float cellRoadWidth = 6;
    int seedValue = 0;
    int minDegree = 2;
    int maxDegree = 8;
    float minSegmentSize = 20;
    float maxSegmentSize = 20;
    float snapSize = 12;
    float connectivity = 0.5f;
    bool updateTerrain = false;
    Ref<Terrain> terr;
    Ref<SceneObject> fpsCam;
    bool activeGUI = false;
    std::vector<Ref<SceneObject>> selectedObjects;
    Ref<SceneObject> selectedPoint;
    int pointInt = 0;
    Rect userRect{0, 0, 50, 50};
    float displayTime = 2;
    std::string curState;

    // Declared for scene authors; nothing reads them.
    bool blendTerrain = false;
    bool resetTerrain = false;
    float desiredInset = 0.5f;
    float lotWidth = 30;
    float lotDepth = 60;
    std::vector<Ref<Cell>> cells;
    float minRotation = 0;
    float maxRotation = 0;
    float devAngle = 45;
    Vector3 mousePosition1;
    Rect screenRect{0, 0, 50, 50};
    float minCameraDist = 30;
    float maxCameraDist = 200;
    float blendProgress = 0;

    // Road plotting and terrain flattening.
    float heightDamper = 0.1f;
    float delay = 0.1f;
    bool smoothRoads = true;
    bool useCurve = true;
    HeightSample sampleType = HeightSample::EvenElevation;
    int nSample = 20;
    float slopeHeight = 1000;
    float fovRange = 5;
    int terrainHeightArea = 3;

    // Grid city.
    float spacing = 10;

    // Interface and overlays.
    bool help = false;
    bool visualizeGUISpace = false;
    Rect guiSpace{0, 0, 142, 0};
    std::shared_ptr<Material> GlineMat;
    float roadEditRadius = 20;
    float x = 50;
    float y = 50;
    float gridProgress = 0;

    // The ground point a fan sampler returns when no ray met the terrain.
    static constexpr Vector3 kNotFound{-999, 999, -999};

    ZoZiDesigner() = default;
    ZoZiDesigner(const ZoZiDesigner&) = default;

    static void Settings(SettingList<ZoZiDesigner>& s);

    int FlattenAmount() const override { return flattenAmount; }

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnGUI() override { DesignerInterface(*this).OnGUI(); }
    void OnPostRender() override { DesignerInterface(*this).OnPostRender(); }
    void OnApplicationQuit() override;
    void OnDestroy() override;

    // Editing state and selection.
    void ChangeState(UserState newState);
    void ResetCar();
    void UpdateNodeScales();
    void UpdateSideWalk();
    void UpdateCellHeights();
    void SelectRoad(Road& newRoad);
    void DeselectRoad();
    void CreatePoint(Vector3 newPos);
    void FindSelectedObjects();
    void NewCurNode(GraphNode& newNode);
    void UpdateCurNode(const GraphNode& newNode);
    void SetCurCell(Cell& newCell);
    void ReleaseCurCell();
    void ShowLogs(const std::string& newLog);
    SceneObject& CreateRoad(const std::string& roadName, const std::vector<Vector3>& path);
    void MarkPath(const std::vector<Vector3>& newList);

    // Road plotting over the terrain, the plotter's work.
    std::vector<Vector3> PlotPath(const GraphNode& srtNode, const GraphNode& dstNode,
                                  const std::string& /*roadName*/) {
        return RoadPlotter(*this).PlotPath(srtNode, dstNode);
    }
    Vector3 SampleMinHeight(Vector3 srt, Vector3 dst) {
        return RoadPlotter(*this).Sample(HeightSample::MinElevation, srt, dst);
    }
    Vector3 SampleMinDiffHeight(Vector3 srt, Vector3 dst) {
        return RoadPlotter(*this).Sample(HeightSample::MinElevationDiff, srt, dst);
    }
    Vector3 SampleEvenDiffHeight(Vector3 srt, Vector3 dst) {
        return RoadPlotter(*this).Sample(HeightSample::EvenElevation, srt, dst);
    }
    SceneObject& PlotRoadGameObject(const SceneObject& srtNode, const SceneObject& dstNode,
                                    const std::string& roadName) {
        return RoadPlotter(*this).PlotRoadGameObject(srtNode, dstNode, roadName);
    }
    void AdjustPathToTerrainHeight(std::vector<Vector3>& path) {
        RoadPlotter(*this).AdjustPathToTerrainHeight(path);
    }
    void DropTerrainAtVectors(const std::vector<Vector3>& points) {
        RoadPlotter(*this).DropTerrainAtVectors(points);
    }
    Routine PreviewTerrainAtVectors(std::vector<Vector3> points) {
        return RoadPlotter::PreviewTerrainAtVectors(*this, std::move(points));
    }
    void FinishPreview() { StopRoutine("PreviewTerrainAtVectors"); }
    void UpdateTerrainToAllPaths() { RoadPlotter(*this).UpdateTerrainToAllPaths(); }

    // Grid city, the builder's routine: started by the interface under the name "CreateGridCity".
    Routine CreateGridCity() { return GridCityBuilder::CreateGridCity(*this); }

    // Overlays, after the design camera renders: the interface's.
    void DrawRoadLines() { DesignerInterface(*this).DrawRoadLines(); }
    void DrawCellLots() { DesignerInterface(*this).DrawCellLots(); }

    // The scene's road graph (found or made at set-up).
    Graph* roadGraph() const;
    // The designer's terrain: `terr`, or the engine's active terrain at set-up; nullptr without one.
    Terrain* terrain() const { return terr.Get(); }

private:
    // The designer's helpers work on its fields; they keep none of their own.
    friend class RoadPlotter;
    friend class GridCityBuilder;
    friend class DesignerInterface;
    friend class ZoZiDesignerProbe;

    bool CastFromPointer(int mask);
    std::string HitTag() const;
    std::string HitParentName() const;
    bool ControlHeld() const;
    int LiveNodeCount() const;
    void HandleNodeClick();
    void HandleRoadClick();
    void HandleCellClick();
    void PlaceNode();          // steps A
    void ConnectToClicked();   // steps B
    void SelectClickedNode();  // steps C
    void MoveCurrentNode();    // steps D
    void DragMarker();
    void ApplyBuildingRequests();
    void ReleaseStaleSelections();
    void ConstrainCellParameters();
    void ShowCellPanel(bool visible);
    void RestoreTerrain();

    std::string terrainTag = "Terrain";
    std::string cellTag = "Cell";
    std::string roadTag = "Road";
    std::string nodeTag = "Node";
    int nodeMask = 0;
    RaycastHit hit;
    Ref<Graph> graph;
    Ref<GraphNode> curData;
    Ref<Road> curRoad;
    std::shared_ptr<Material> activeMaterial;
    std::shared_ptr<Material> nodeMaterial;
    int xResolution = 0;
    int zResolution = 0;
    std::vector<std::vector<float>> originalHeights;
    Ref<Camera> designCam;
    Ref<AudioListener> designList;
    float curNodeScale = 0;
    std::vector<Vector3> roadLines;
    std::vector<Ref<SceneObject>> roadPoints;
    std::vector<Vector3> cPoints;
    int count = 0;
    bool quitMenu = false;
    std::string logs;
    bool counting = false;
    float curTime = 0;
    bool hideNodes = false;
    bool hideCells = false;
    bool curHideNodes = false;
    bool curHideCells = false;
    bool downtownToggle = false;
    bool industrialToggle = false;
    bool residentialToggle = false;
    std::string buildType = "BuildingType: Downtown";

    int dSample = 20;
    float dSnap = 5;
    RaycastHit sampleHit;
    float desiredHeight = 0;

    int gridX = 10;
    int gridY = 10;

    Rect cellBuildType{120, 30, 200, 30};
    Rect curStateRect{10, 30, 130, 30};
    Rect nodeButtonRect{10, 120, 50, 30};
    Rect roadButtonRect{10, 150, 50, 30};
    Rect cellButtonRect{10, 180, 50, 30};
    Rect clearCellsRect{10, 210, 100, 30};
    Rect regenerateCell{10, 240, 100, 30};
    Rect gridButton{10, 240, 170, 30};
    Rect helpButtonRect{10, 360, 60, 30};
    bool showGridProgress = false;

    bool terrainWarned_ = false;
    bool restored_ = false;
    std::shared_ptr<TerrainData> snapshotData_;  // the height map `originalHeights` was taken from
};

}  // namespace rc
