#include "designer/ZoZiDesigner.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Primitive.h"
#include "platform/roads/Cell.h"
#include "platform/roads/Graph.h"
#include "platform/roads/GraphNode.h"
#include "platform/roads/Lot.h"
#include "platform/roads/Road.h"
#include "platform/roads/RoadUtils.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Gui.h"
#include "platform/scene/GuiLayout.h"
#include "platform/scene/LineDrawer.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/vehicle/VehicleController.h"

namespace rc {

namespace {

int LayerBit(const Layers& layers, const std::string& name) {
    const int layer = layers.NameToLayer(name);
    return layer >= 0 ? 1 << layer : 0;
}

// Clamp with the bounds checked in order, so that a maximum below the minimum wins.
float ClampOrdered(float value, float min, float max) {
    if (value < min)
        value = min;
    else if (value > max)
        value = max;
    return value;
}

const char* BuildTypeText(BuildingType type) {
    switch (type) {
        case BuildingType::Downtown:
            return "BuildingType: Downtown";
        case BuildingType::Industrial:
            return "BuildingType: Industrial";
        case BuildingType::Residential:
            return "BuildingType: Residential";
    }
    return nullptr;
}

}  // namespace

void ZoZiDesigner::Settings(SettingList<ZoZiDesigner>& s) {
    s.Add("spawnPoint", &ZoZiDesigner::spawnPoint)
        .Add("segmentLength", &ZoZiDesigner::segmentLength)
        .Add("selectionColor", &ZoZiDesigner::selectionColor)
        .Add("cellCanvas", &ZoZiDesigner::cellCanvas)
        .Add("roadMask", &ZoZiDesigner::roadMask)
        .Add("roadMask2", &ZoZiDesigner::roadMask2)
        .Add("cellMask", &ZoZiDesigner::cellMask)
        .Add("state", &ZoZiDesigner::state)
        .Add("curCell", &ZoZiDesigner::curCell)
        .Add("nodeScale", &ZoZiDesigner::nodeScale)
        .Add("roadWidth", &ZoZiDesigner::roadWidth)
        .Add("roadSegmentLength", &ZoZiDesigner::roadSegmentLength)
        .Add("flattenAmount", &ZoZiDesigner::flattenAmount)
        .Add("curRoadWidth", &ZoZiDesigner::curRoadWidth)
        .Add("growthRate", &ZoZiDesigner::growthRate)
        .Add("cellRoadWidth", &ZoZiDesigner::cellRoadWidth)
        .Add("seedValue", &ZoZiDesigner::seedValue)
        .Add("minDegree", &ZoZiDesigner::minDegree)
        .Add("maxDegree", &ZoZiDesigner::maxDegree)
        .Add("minSegmentSize", &ZoZiDesigner::minSegmentSize)
        .Add("maxSegmentSize", &ZoZiDesigner::maxSegmentSize)
        .Add("snapSize", &ZoZiDesigner::snapSize)
        .Add("connectivity", &ZoZiDesigner::connectivity)
        .Add("updateTerrain", &ZoZiDesigner::updateTerrain)
        .Add("terr", &ZoZiDesigner::terr)
        .Add("fpsCam", &ZoZiDesigner::fpsCam)
        .Add("activeGUI", &ZoZiDesigner::activeGUI)
        .Add("selectedObjects", &ZoZiDesigner::selectedObjects)
        .Add("selectedPoint", &ZoZiDesigner::selectedPoint)
        .Add("pointInt", &ZoZiDesigner::pointInt)
        .Add("displayTime", &ZoZiDesigner::displayTime)
        .Add("curState", &ZoZiDesigner::curState)
        .Add("blendTerrain", &ZoZiDesigner::blendTerrain)
        .Add("resetTerrain", &ZoZiDesigner::resetTerrain)
        .Add("desiredInset", &ZoZiDesigner::desiredInset)
        .Add("lotWidth", &ZoZiDesigner::lotWidth)
        .Add("lotDepth", &ZoZiDesigner::lotDepth)
        .Add("cells", &ZoZiDesigner::cells)
        .Add("minRotation", &ZoZiDesigner::minRotation)
        .Add("maxRotation", &ZoZiDesigner::maxRotation)
        .Add("devAngle", &ZoZiDesigner::devAngle)
        .Add("mousePosition1", &ZoZiDesigner::mousePosition1)
        .Add("minCameraDist", &ZoZiDesigner::minCameraDist)
        .Add("maxCameraDist", &ZoZiDesigner::maxCameraDist)
        .Add("blendProgress", &ZoZiDesigner::blendProgress)
        .Add("heightDamper", &ZoZiDesigner::heightDamper)
        .Add("delay", &ZoZiDesigner::delay)
        .Add("smoothRoads", &ZoZiDesigner::smoothRoads)
        .Add("useCurve", &ZoZiDesigner::useCurve)
        .Add("sampleType", &ZoZiDesigner::sampleType)
        .Add("nSample", &ZoZiDesigner::nSample)
        .Add("slopeHeight", &ZoZiDesigner::slopeHeight)
        .Add("fovRange", &ZoZiDesigner::fovRange)
        .Add("terrainHeightArea", &ZoZiDesigner::terrainHeightArea)
        .Add("spacing", &ZoZiDesigner::spacing)
        .Add("help", &ZoZiDesigner::help)
        .Add("visualizeGUISpace", &ZoZiDesigner::visualizeGUISpace)
        .Add("GlineMat", &ZoZiDesigner::GlineMat)
        .Add("roadEditRadius", &ZoZiDesigner::roadEditRadius)
        .Add("x", &ZoZiDesigner::x)
        .Add("y", &ZoZiDesigner::y)
        .Add("gridProgress", &ZoZiDesigner::gridProgress)
        .Operation("ResetCar", &ZoZiDesigner::ResetCar)
        .Operation("UpdateNodeScales", &ZoZiDesigner::UpdateNodeScales)
        .Operation("UpdateSideWalk", &ZoZiDesigner::UpdateSideWalk)
        .Operation("UpdateCellHeights", &ZoZiDesigner::UpdateCellHeights)
        .Operation("DeselectRoad", &ZoZiDesigner::DeselectRoad)
        .Operation("FindSelectedObjects", &ZoZiDesigner::FindSelectedObjects)
        .Operation("ReleaseCurCell", &ZoZiDesigner::ReleaseCurCell)
        .Operation("FinishPreview", &ZoZiDesigner::FinishPreview)
        .Operation("UpdateTerrainToAllPaths", &ZoZiDesigner::UpdateTerrainToAllPaths)
        .Operation("DrawRoadLines", &ZoZiDesigner::DrawRoadLines)
        .Operation("DrawCellLots", &ZoZiDesigner::DrawCellLots);
}

Graph* ZoZiDesigner::roadGraph() const {
    return graph.Get();
}

// ---- Set-up ---------------------------------------------------------------------------------------------

void ZoZiDesigner::Start() {
    ResetCar();
    if (Camera* main = Camera::main(engine())) {
        designCam = main;
        designList = main->GetComponent<AudioListener>();
    }
    Graph* g = engine().FindObjectOfType<Graph>();
    if (!g) {
        SceneObject& object = engine().CreateObject("Graph");
        object.transform().SetPosition({0, 0, 0});
        g = &object.AddComponent<Graph>();
    }
    graph = g;
    g->designer = this;
    terrainTag = g->terrainTag;
    cellTag = g->cellTag;
    roadTag = g->roadTag;
    nodeTag = g->nodeTag;
    guiSpace = {0, 0, 142, static_cast<float>(engine().screen.height)};
    curRoadWidth = roadWidth;
    curNodeScale = nodeScale;
    const Layers& layers = engine().layers;
    roadMask = LayerBit(layers, terrainTag);
    roadMask2 = LayerBit(layers, roadTag);
    cellMask = LayerBit(layers, cellTag);
    nodeMask = LayerBit(layers, nodeTag) | LayerBit(layers, terrainTag);
    nodeMaterial = engine().resources.LoadMaterial("ZoZiResources/NodeMaterial");
    activeMaterial = engine().resources.LoadMaterial("ZoZiResources/ActiveMaterial");
    if (!terr) terr = Terrain::activeTerrain();
    if (Terrain* t = terr.Get(); t && t->terrainData) {
        xResolution = zResolution = t->terrainData->heightmapResolution();
        originalHeights = t->terrainData->GetHeights(0, 0, xResolution, zResolution);
        snapshotData_ = t->terrainData;
        t->sceneObject().tag = terrainTag;
    }
    UpdateNodeScales();
    ShowCellPanel(false);
    ChangeState(UserState::Node);
}

// ---- Each frame -----------------------------------------------------------------------------------------

void ZoZiDesigner::Update() {
    Graph* g = graph.Get();
    if (!g) return;
    ReleaseStaleSelections();
    if (hideNodes && !curHideNodes) {
        curHideNodes = true;
        g->HideNodeGraphics();
    } else if (!hideNodes && curHideNodes) {
        curHideNodes = false;
        g->ShowNodeGraphics();
    }
    if (hideCells && !curHideCells) {
        curHideCells = true;
        g->HideCellGraphics();
    } else if (!hideCells && curHideCells) {
        curHideCells = false;
        g->ShowCellGraphics();
    }
    ApplyBuildingRequests();
    const InputState& in = input();
    if (in.GetKeyDown("Escape") && !quitMenu) quitMenu = true;
    if (curRoad) DragMarker();
    if (nodeScale != curNodeScale) UpdateNodeScales();
    if (counting) {
        if (curTime >= displayTime)
            counting = false;
        else
            curTime += time().deltaTime;
    }
    if (in.GetKeyDown("F")) {
        if (SceneObject* car = fpsCam.Get()) {
            const bool driving = car->activeSelf();
            if (Camera* cam = designCam.Get()) cam->SetEnabled(driving);
            if (AudioListener* ears = designList.Get()) ears->SetEnabled(driving);
            car->SetActive(!driving);
            if (driving) {
                g->ShowNodeGraphics();
                g->ShowCellGraphics();
            } else {
                g->HideNodeGraphics();
                g->HideCellGraphics();
            }
        }
    }
    if (in.GetKeyDown("R")) ResetCar();
    if (updateTerrain) {
        UpdateTerrainToAllPaths();
        updateTerrain = false;
    }
    if (activeGUI) return;
    switch (state) {
        case UserState::Node:
            HandleNodeClick();
            break;
        case UserState::Road:
            HandleRoadClick();
            break;
        case UserState::Cell:
            HandleCellClick();
            break;
    }
}

void ZoZiDesigner::ReleaseStaleSelections() {
    // A road or cell can vanish under the designer (the graph removes what its edits make obsolete); its
    // markers and panel must not outlive it.
    if (!curRoad && !roadPoints.empty()) DeselectRoad();
    if (!curCell) ShowCellPanel(false);
}

void ZoZiDesigner::ApplyBuildingRequests() {
    const struct {
        bool& request;
        BuildingType type;
    } requests[] = {{downtownToggle, BuildingType::Downtown},
                    {industrialToggle, BuildingType::Industrial},
                    {residentialToggle, BuildingType::Residential}};
    for (const auto& r : requests) {
        if (!r.request) continue;
        r.request = false;
        Cell* cell = curCell.Get();
        if (!cell) continue;
        cell->buildingType = r.type;
        buildType = BuildTypeText(r.type);
        cell->Regenerate();
    }
}

void ZoZiDesigner::DragMarker() {
    const InputState& in = input();
    if (in.GetMouseButtonDown(1)) {
        FindSelectedObjects();
    } else if (in.GetMouseButton(1) && selectedPoint) {
        if (CastFromPointer(roadMask)) selectedPoint->transform().SetPosition(hit.point);
    } else if (in.GetMouseButtonUp(1) && selectedPoint) {
        Road* road = curRoad.Get();
        if (pointInt >= 0 && static_cast<size_t>(pointInt) < road->controlPoints.size()) {
            road->controlPoints[static_cast<size_t>(pointInt)] = selectedPoint->transform().position();
            road->Replot(road->controlPoints);
            road->UpdateRoadNodes();
        }
        selectedPoint = {};
        Graph* g = graph.Get();
        if (!g->cells().empty()) g->UpdateRoadCell(*road);
    }
}

bool ZoZiDesigner::CastFromPointer(int mask) {
    Camera* cam = Camera::main(engine());
    if (!cam) return false;
    const Vector2 pointer = input().MousePosition();
    const Ray ray = cam->ScreenPointToRay({pointer.x, pointer.y, 0});
    RaycastHit result;
    if (!PhysicsWorld::Of(engine()).Raycast(ray, Mathf::kInfinity, mask, &result)) return false;
    hit = result;
    return true;
}

std::string ZoZiDesigner::HitTag() const {
    const Collider* c = hit.collider.Get();
    return c ? c->sceneObject().tag : std::string();
}

std::string ZoZiDesigner::HitParentName() const {
    const Collider* c = hit.collider.Get();
    if (!c) return {};
    const Transform* parent = c->transform().parent();
    return parent ? parent->sceneObject().name : std::string();
}

bool ZoZiDesigner::ControlHeld() const {
    return input().GetKey("LeftControl") || input().GetKey("RightControl");
}

int ZoZiDesigner::LiveNodeCount() const {
    const Graph* g = graph.Get();
    if (!g) return 0;
    return static_cast<int>(std::count_if(g->masterNodes().begin(), g->masterNodes().end(),
                                          [](const Ref<GraphNode>& n) { return static_cast<bool>(n); }));
}

void ZoZiDesigner::HandleNodeClick() {
    const InputState& in = input();
    if (in.GetMouseButtonDown(1)) {
        if (!CastFromPointer(nodeMask)) return;
        const std::string tag = HitTag();
        if (tag == terrainTag || tag == cellTag)
            PlaceNode();
        else if (tag == nodeTag)
            ConnectToClicked();
    } else if (in.GetMouseButtonDown(0)) {
        if (!CastFromPointer(nodeMask)) return;
        if (HitTag() == nodeTag)
            SelectClickedNode();
        else
            MoveCurrentNode();
    }
}

void ZoZiDesigner::PlaceNode() {
    Graph* g = graph.Get();
    GraphNode* node = g->NewNode(hit.point, nodeScale);
    if (!node) {
        Log::Info("Cannot Place New Node at that position.");
        return;
    }
    GraphNode* current = curData.Get();
    if (!current) {
        NewCurNode(*node);
        return;
    }
    if (!g->ConnectNodes(current, node, roadWidth, roadSegmentLength, flattenAmount)) {
        Log::Info("Failed Graph Test Cannot Add Connection");
        g->DestroyNode(node);
        --g->nodeCounter;
        return;
    }
    UpdateCurNode(*node);
    if (LiveNodeCount() >= 3) UpdateSideWalk();
}

void ZoZiDesigner::ConnectToClicked() {
    Graph* g = graph.Get();
    const std::string name = HitParentName();
    GraphNode* clicked = g->FindNode(name);
    if (!clicked) return;
    GraphNode* current = curData.Get();
    if (!current) {
        UpdateCurNode(*clicked);
        return;
    }
    if (name == current->name()) return;
    if (!g->ConnectNodes(current, clicked, roadWidth, roadSegmentLength, flattenAmount)) {
        Log::Info("Couldn't Make Connection In Graph");
        return;
    }
    if (LiveNodeCount() >= 3) UpdateSideWalk();
}

void ZoZiDesigner::SelectClickedNode() {
    Graph* g = graph.Get();
    const std::string name = HitParentName();
    GraphNode* clicked = g->FindNode(name);
    if (!clicked) return;
    if (ControlHeld()) {
        NewCurNode(*clicked);
        g->DestroyNode(clicked);
        curData = {};
        UpdateSideWalk();
        return;
    }
    if (GraphNode* current = curData.Get(); current && current->name() == name) {
        current->ChangeMaterial(nodeMaterial);
        curData = {};
        return;
    }
    UpdateCurNode(*clicked);
}

void ZoZiDesigner::MoveCurrentNode() {
    if (!curData || ControlHeld()) return;
    if (!graph->MoveNode(curData, hit.point)) Log::Info("Could Not Move Node New Position Conflicts Graph");
}

void ZoZiDesigner::HandleRoadClick() {
    if (!input().GetMouseButtonDown(0)) return;
    Graph* g = graph.Get();
    std::string destroyed;
    if (ControlHeld() && CastFromPointer(roadMask2) && HitTag() == roadTag) {
        if (curRoad) DeselectRoad();
        destroyed = hit.collider->sceneObject().name;
        if (!g->DestroyRoad(destroyed)) destroyed.clear();
        UpdateSideWalk();
    }
    if (!CastFromPointer(roadMask2) || HitTag() != roadTag) return;
    Road* clicked = hit.collider->sceneObject().GetComponent<Road>();
    // The collider of a road destroyed by this very click is gone already; a road of the same name is never
    // selected in the click that destroyed it all the same.
    if (!clicked || (!destroyed.empty() && clicked->sceneObject().name == destroyed)) return;
    if (Road* selected = curRoad.Get()) {
        const bool same = selected->sceneObject().name == clicked->sceneObject().name;
        DeselectRoad();
        if (same) return;
    }
    SelectRoad(*clicked);
}

void ZoZiDesigner::HandleCellClick() {
    if (!input().GetMouseButtonDown(0)) return;
    if (!CastFromPointer(cellMask) || HitTag() != cellTag) return;
    SceneObject& object = hit.collider->sceneObject();
    if (Cell* selected = curCell.Get()) {
        const bool same = object.name == selected->sceneObject().name;
        ReleaseCurCell();
        if (same) return;
    }
    if (Cell* clicked = object.GetComponent<Cell>()) SetCurCell(*clicked);
}

// ---- After all frame updates ----------------------------------------------------------------------------

void ZoZiDesigner::LateUpdate() {
    if (state == UserState::Cell && curCell) ConstrainCellParameters();
    if (state == UserState::Node && curRoadWidth != roadWidth) curRoadWidth = roadWidth;
    if (roadPoints.size() >= 2) {
        std::vector<Vector3> positions;
        positions.reserve(roadPoints.size());
        for (const Ref<SceneObject>& marker : roadPoints)
            if (marker) positions.push_back(marker->transform().position());
        roadLines = RoadUtils::Bezier(positions, static_cast<float>(segmentLength));
    }
}

void ZoZiDesigner::ConstrainCellParameters() {
    const float oldMinSegment = minSegmentSize;
    growthRate = std::max(growthRate, 0.0f);
    minDegree = static_cast<int>(std::max(static_cast<float>(minDegree), 1.0f));
    maxDegree = static_cast<int>(std::max(static_cast<float>(maxDegree), static_cast<float>(minDegree)));
    snapSize = ClampOrdered(snapSize, 0, oldMinSegment);
    minSegmentSize = std::max(minSegmentSize, roadWidth);
    maxSegmentSize = std::max(maxSegmentSize, minSegmentSize);
    Cell& cell = *curCell;
    cell.growthRate = growthRate;
    cell.roadWidth = roadWidth;
    cell.minDegree = minDegree;
    cell.maxDegree = maxDegree;
    cell.minSegmentSize = minSegmentSize;
    cell.maxSegmentSize = maxSegmentSize;
    cell.snapSize = snapSize;
    cell.seed = seedValue;
    cell.connectivity = connectivity;
}

// ---- Operations -----------------------------------------------------------------------------------------

void ZoZiDesigner::ChangeState(UserState newState) {
    state = newState;
    switch (newState) {
        case UserState::Node:
            curState = "Node";
            break;
        case UserState::Road:
            curState = "Road";
            break;
        case UserState::Cell:
            curState = "Cell";
            break;
    }
    if (GraphNode* current = curData.Get()) {
        current->ChangeMaterial(nodeMaterial);
        curData = {};
    }
    if (curRoad || !roadPoints.empty()) DeselectRoad();
    if (curCell) ReleaseCurCell();
}

void ZoZiDesigner::NewCurNode(GraphNode& newNode) {
    if (GraphNode* current = curData.Get()) current->ChangeMaterial(nodeMaterial);
    curData = &newNode;
    newNode.ChangeMaterial(activeMaterial);
}

void ZoZiDesigner::UpdateCurNode(const GraphNode& newNode) {
    if (GraphNode* current = curData.Get()) current->ChangeMaterial(nodeMaterial);
    curData = {};
    if (Graph* g = graph.Get()) curData = g->FindNode(newNode.name());
    if (GraphNode* current = curData.Get()) current->ChangeMaterial(activeMaterial);
}

void ZoZiDesigner::UpdateNodeScales() {
    curNodeScale = nodeScale;
    if (Graph* g = graph.Get()) g->ChangeNodeScale(nodeScale);
}

void ZoZiDesigner::UpdateSideWalk() {
    Graph* g = graph.Get();
    if (!g) return;
    const std::vector<GraphCycle> cycles = g->FindCycles();
    if (!cycles.empty())
        g->UpdateCells(cycles);
    else if (!g->cells().empty())
        g->ClearCells();
}

void ZoZiDesigner::UpdateCellHeights() {
    Graph* g = graph.Get();
    if (!g) return;
    const std::vector<Ref<Cell>> all = g->cells();
    for (const Ref<Cell>& c : all) {
        Cell* cell = c.Get();
        if (!cell) continue;
        cell->lotsUseRoadHeight = true;
        cell->Regenerate();
    }
}

void ZoZiDesigner::SelectRoad(Road& newRoad) {
    curRoad = &newRoad;
    newRoad.Select();
    cPoints = newRoad.controlPoints;
    for (size_t i = 0; i < cPoints.size(); ++i) {
        CreatePoint(cPoints[i]);
        if (i == 0 || i + 1 == cPoints.size()) roadPoints.back()->SetActive(false);
    }
}

void ZoZiDesigner::CreatePoint(Vector3 newPos) {
    SceneObject& marker = Primitive::Create(engine(), PrimitiveType::Cube, "P" + std::to_string(count));
    marker.transform().SetPosition(newPos);
    marker.layer = Layers::kIgnoreRaycast;
    if (auto* renderer = marker.GetComponent<MeshRenderer>()) renderer->SetEnabled(false);
    roadPoints.emplace_back(marker);
    ++count;
}

void ZoZiDesigner::DeselectRoad() {
    if (Road* road = curRoad.Get()) road->Deselect();
    curRoad = {};
    for (const Ref<SceneObject>& marker : roadPoints)
        if (SceneObject* m = marker.Get()) engine().DestroyImmediate(*m);
    count = 0;
    roadPoints.clear();
    roadLines.clear();
    selectedPoint = {};
    selectedObjects.clear();
}

void ZoZiDesigner::FindSelectedObjects() {
    selectedObjects.clear();
    Camera* cam = Camera::main(engine());
    if (!cam || roadPoints.size() < 3) return;
    const float height = static_cast<float>(engine().screen.height);
    int first = -1;
    for (size_t i = 1; i + 1 < roadPoints.size(); ++i) {
        SceneObject* marker = roadPoints[i].Get();
        if (!marker) continue;
        const Vector3 screen = cam->WorldToScreenPoint(marker->transform().position());
        // A marker behind the camera is not under the pointer, wherever its projection falls.
        if (!(screen.z > 0)) continue;
        if (!userRect.Contains({screen.x, height - screen.y})) continue;
        selectedObjects.emplace_back(marker);
        if (first < 0) first = static_cast<int>(i);
    }
    if (first >= 0) {
        selectedPoint = roadPoints[static_cast<size_t>(first)];
        pointInt = first;
    }
}

void ZoZiDesigner::SetCurCell(Cell& newCell) {
    if (curCell) ReleaseCurCell();
    ShowCellPanel(true);
    curCell = &newCell;
    if (auto* renderer = newCell.GetComponent<MeshRenderer>())
        renderer->material()->SetColor(Material::kColor, selectionColor);
    growthRate = newCell.growthRate;
    cellRoadWidth = newCell.roadWidth;
    seedValue = newCell.seed;
    minDegree = newCell.minDegree;
    maxDegree = newCell.maxDegree;
    minSegmentSize = newCell.minSegmentSize;
    maxSegmentSize = newCell.maxSegmentSize;
    snapSize = newCell.snapSize;
    connectivity = newCell.connectivity;
    if (const char* text = BuildTypeText(newCell.buildingType)) buildType = text;
}

void ZoZiDesigner::ReleaseCurCell() {
    if (Cell* cell = curCell.Get())
        if (auto* renderer = cell->GetComponent<MeshRenderer>())
            renderer->material()->SetColor(Material::kColor, cell->randomColor);
    curCell = {};
    ShowCellPanel(false);
}

void ZoZiDesigner::ShowCellPanel(bool visible) {
    if (SceneObject* panel = cellCanvas.Get()) panel->SetActive(visible);
}

void ZoZiDesigner::ResetCar() {
    SceneObject* car = fpsCam.Get();
    const Transform* spawn = spawnPoint.Get();
    if (!car || !spawn) return;
    const Vector3 position = spawn->position();
    car->transform().SetPosition(position);
    car->transform().SetRotation(Quaternion::Identity());
    // A live vehicle's body has to be moved too, or the next physics step puts it back where it was.
    if (car->activeInHierarchy())
        if (auto* vehicle = car->GetComponent<VehicleController>()) vehicle->PlaceAt(position, 0);
}

void ZoZiDesigner::ShowLogs(const std::string& newLog) {
    logs = newLog;
    curTime = 0;
    counting = true;
}

SceneObject& ZoZiDesigner::CreateRoad(const std::string& roadName, const std::vector<Vector3>& path) {
    SceneObject& object = engine().CreateObject(roadName);
    const int layer = engine().layers.NameToLayer("Road");
    if (layer >= 0) object.layer = layer;
    Road& road = object.AddComponent<Road>();
    object.tag = roadTag;
    road.Replot(path);
    if (Graph* g = graph.Get()) g->AddRoad(object);
    return object;
}

void ZoZiDesigner::MarkPath(const std::vector<Vector3>& newList) {
    for (const Vector3& p : newList)
        Primitive::Create(engine(), PrimitiveType::Sphere).transform().SetPosition(p);
}

// ---- Quitting -------------------------------------------------------------------------------------------

void ZoZiDesigner::OnApplicationQuit() {
    RestoreTerrain();
}

void ZoZiDesigner::OnDestroy() {
    // Leaving the scene (the quit prompt loads the menu) puts the heights back as well: a height map may be
    // shared beyond this scene.
    RestoreTerrain();
}

void ZoZiDesigner::RestoreTerrain() {
    // The height map itself is kept from the start, so the heights go back even when the terrain's object
    // has gone first (the scene is being torn down) and the map is shared beyond it.
    if (restored_ || !snapshotData_) return;
    restored_ = true;
    if (snapshotData_->SetHeights(0, 0, originalHeights)) Log::Info("Terrain heights restored");
}

// ---- Road plotting over the terrain ---------------------------------------------------------------------

namespace {

// Degrees between two vectors; 0 when either is (nearly) zero.
float AngleBetween(Vector3 u, Vector3 v) {
    const float norms = std::sqrt(u.SqrMagnitude() * v.SqrMagnitude());
    if (norms < 1e-15f) return 0;
    return std::acos(std::clamp(Vector3::Dot(u, v) / norms, -1.0f, 1.0f)) * 57.29578f;
}

// The whole number of marching steps over `distance`: the most negative integer when the quotient is not a
// number an int can hold (a zero reach).
int StepCount(float distance, float reach) {
    const float q = std::floor(distance / reach);
    if (!std::isfinite(q) || q < static_cast<float>(INT_MIN) || q >= static_cast<float>(INT_MAX))
        return INT_MIN;
    return static_cast<int>(q);
}

bool KnownStrategy(HeightSample s) {
    return s == HeightSample::EvenElevation || s == HeightSample::MinElevationDiff ||
           s == HeightSample::MinElevation;
}

// Many rays in a row over a scene that does not move: sync the colliders once, not before every ray.
class BatchedQueries {
public:
    explicit BatchedQueries(PhysicsWorld& world) : world_(world), saved_(world.autoSyncTransforms) {
        world_.SyncTransforms();
        world_.autoSyncTransforms = false;
    }
    ~BatchedQueries() { world_.autoSyncTransforms = saved_; }
    BatchedQueries(const BatchedQueries&) = delete;
    BatchedQueries& operator=(const BatchedQueries&) = delete;

private:
    PhysicsWorld& world_;
    bool saved_;
};

std::string VectorText(Vector3 v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

}  // namespace

Vector3 ZoZiDesigner::SampleMinHeight(Vector3 srt, Vector3 dst) {
    return Sample(HeightSample::MinElevation, srt, dst);
}

Vector3 ZoZiDesigner::SampleMinDiffHeight(Vector3 srt, Vector3 dst) {
    return Sample(HeightSample::MinElevationDiff, srt, dst);
}

Vector3 ZoZiDesigner::SampleEvenDiffHeight(Vector3 srt, Vector3 dst) {
    return Sample(HeightSample::EvenElevation, srt, dst);
}

Vector3 ZoZiDesigner::Sample(HeightSample strategy, Vector3 srt, Vector3 dst) {
    const float f = fovRange;
    const int n = nSample;
    const Vector3 D{dst.x - srt.x, 0, dst.z - srt.z};
    const float length = D.Magnitude();
    const Vector3 d = length > 1e-5f ? D / length : Vector3::Zero();
    const Vector3 side = Vector3::Cross(d, Vector3::Up());
    const Vector3 A = f * d + f * side;
    const Vector3 B = f * d - f * side;
    const Vector3 axis = Vector3::Cross(A, B);
    Quaternion R = Quaternion::Identity();
    if (n > 1 && axis.SqrMagnitude() > 0)
        R = Quaternion::AngleAxis(AngleBetween(A, B) / static_cast<float>(n - 1), axis);

    Vector3 best = kNotFound;
    float bestAngle = 360;
    float bestScore = Mathf::kInfinity;
    float step = 0;
    if (strategy == HeightSample::EvenElevation)
        step = std::fabs(srt.y - dst.y) / (Vector3::Distance(srt, dst) / f);

    PhysicsWorld& physics = PhysicsWorld::Of(engine());
    Vector3 c = A;
    for (int k = 0; k < n; ++k) {
        const Ray ray{srt + c + Vector3{0, slopeHeight, 0}, Vector3::Down()};
        RaycastHit result;
        if (physics.Raycast(ray, Mathf::kInfinity, roadMask, &result)) {
            sampleHit = result;
            const Vector3 p = result.point;
            const float w = AngleBetween(D, {p.x - srt.x, 0, p.z - srt.z});
            bool accept = false;
            float score = 0;
            switch (strategy) {
                case HeightSample::MinElevation:
                    score = std::fabs(std::floor(p.y));
                    accept = w <= bestAngle && score <= bestScore;
                    break;
                case HeightSample::MinElevationDiff:
                    score = std::fabs(std::floor(p.y - srt.y));
                    accept = w <= bestAngle && score <= bestScore;
                    break;
                case HeightSample::EvenElevation:
                    score = std::fabs(std::floor(p.y - srt.y) - step);
                    accept = score < bestScore || (w < bestAngle && score == bestScore);
                    break;
            }
            if (accept) {
                best = p;
                bestAngle = w;
                bestScore = score;
            }
        }
        c = R * c;
    }
    if ((best - kNotFound).SqrMagnitude() < 9.9999994e-11f) Log::Warning("No position found in sampling");
    return best;
}

void ZoZiDesigner::March(Vector3& front, Vector3& back, std::vector<Vector3>& forward,
                         std::vector<Vector3>& backward) {
    BatchedQueries batch(PhysicsWorld::Of(engine()));
    bool frontsTurn = true;
    for (int i = 0; i < dSample; ++i) {
        if (Vector3::Distance(back, front) <= dSnap) break;
        if (!KnownStrategy(sampleType)) continue;
        if (frontsTurn) {
            front = Sample(sampleType, front, back);
            forward.push_back(front);
        } else {
            back = Sample(sampleType, back, front);
            backward.push_back(back);
        }
        frontsTurn = !frontsTurn;
    }
}

std::vector<Vector3> ZoZiDesigner::PlotPath(const GraphNode& srtNode, const GraphNode& dstNode,
                                            const std::string& /*roadName*/) {
    Vector3 front = srtNode.position();
    Vector3 back = dstNode.position();
    Log::Info("Plotting " + srtNode.name() + " " + VectorText(front) + " " + dstNode.name() + " " +
              VectorText(back));
    std::vector<Vector3> forward{front};
    std::vector<Vector3> backward{back};
    dSample = StepCount(Vector3::Distance(front, back), fovRange);
    dSnap = 2 * fovRange;
    March(front, back, forward, backward);
    forward.insert(forward.end(), backward.rbegin(), backward.rend());
    return forward;
}

std::vector<Vector3> ZoZiDesigner::RoadKnots(Vector3 s, Vector3 e) {
    const Vector3 d = (e - s).Normalized();
    const float w = curRoadWidth;
    const Vector3 start{s.x + d.x * w / 2, s.y, s.z + d.z * w / 2};
    const Vector3 end{e.x - d.x * w / 2, e.y, e.z - d.z * w / 2};
    dSample = StepCount(Vector3::Distance(start, end), fovRange);
    dSnap = 2 * fovRange;
    Vector3 front = start + d;
    Vector3 back = end - d;
    std::vector<Vector3> knots{front};
    std::vector<Vector3> backward{back};
    March(front, back, knots, backward);
    knots.insert(knots.end(), backward.rbegin(), backward.rend());
    knots.push_back(end - d);
    knots.push_back(end);
    knots.insert(knots.begin(), start);
    return knots;
}

SceneObject& ZoZiDesigner::PlotRoadGameObject(const SceneObject& srtNode, const SceneObject& dstNode,
                                              const std::string& roadName) {
    std::vector<Vector3> knots = RoadKnots(srtNode.transform().position(), dstNode.transform().position());
    const float w = curRoadWidth;
    if (useCurve) knots = RoadUtils::BSpline(knots, static_cast<float>(segmentLength));
    if (!smoothRoads) AdjustPathToTerrainHeight(knots);

    SceneObject& object = engine().CreateObject("Road");
    Road& road = object.AddComponent<Road>([&](Road& r) {
        if (std::isfinite(w) && w > 0) r.width = w;
    });
    object.tag = roadTag;
    road.Replot(knots);
    object.name = roadName;
    if (!terr) object.transform().SetPosition(object.transform().position() + Vector3{0, 0.11f, 0});
    return object;
}

void ZoZiDesigner::AdjustPathToTerrainHeight(std::vector<Vector3>& path) {
    PhysicsWorld& physics = PhysicsWorld::Of(engine());
    for (Vector3& p : path) {
        RaycastHit result;
        if (!physics.Raycast({{p.x, p.y + slopeHeight, p.z}, Vector3::Down()}, Mathf::kInfinity,
                             Layers::kDefaultRaycastMask, &result))
            continue;
        sampleHit = result;
        if (result.collider->sceneObject().tag != terrainTag) continue;
        p = result.point;
        Primitive::Create(engine(), PrimitiveType::Cube).transform().SetPosition(result.point);
    }
}

bool ZoZiDesigner::RequireTerrain() {
    if (const Terrain* t = terr.Get(); t && t->terrainData) return true;
    if (!terrainWarned_) {
        terrainWarned_ = true;
        Log::Warning("ZoZiDesigner: no terrain, so roads do not flatten the ground");
    }
    return false;
}

void ZoZiDesigner::WritePatch(Vector3 p, bool damped) {
    Terrain& t = *terr;
    TerrainData& data = *t.terrainData;
    const Vector3 T = t.GetPosition();
    const Vector3 S = data.size();
    float h = (p.y - T.y - 0.11f) / S.y;
    if (damped) h += heightDamper;
    desiredHeight = h;
    const double fx = static_cast<double>((p.x - T.x) / S.x * static_cast<float>(xResolution));
    const double fz = static_cast<double>((p.z - T.z) / S.z * static_cast<float>(zResolution));
    // Far off the map (or not a number): no sample of it is near the point.
    if (!(std::fabs(fx) < 1e9 && std::fabs(fz) < 1e9)) return;
    const int a = terrainHeightArea;
    if (a <= 0) return;
    const long x0 = static_cast<long>(fx) - a / 2, z0 = static_cast<long>(fz) - a / 2;
    // A patch that reaches past the map's edge keeps the part that lies on it.
    const long resolution = data.heightmapResolution();
    const long xa = std::max(x0, 0L), za = std::max(z0, 0L);
    const long xb = std::min(x0 + a, resolution), zb = std::min(z0 + a, resolution);
    if (xb <= xa || zb <= za) return;
    const std::vector<std::vector<float>> block(static_cast<size_t>(zb - za),
                                                std::vector<float>(static_cast<size_t>(xb - xa), h));
    data.SetHeights(static_cast<int>(xa), static_cast<int>(za), block);
}

namespace {

std::vector<Vector3> HighestFirst(std::vector<Vector3> points) {
    std::stable_sort(points.begin(), points.end(), [](Vector3 a, Vector3 b) { return a.y > b.y; });
    return points;
}

}  // namespace

void ZoZiDesigner::DropTerrainAtVectors(const std::vector<Vector3>& points) {
    if (!RequireTerrain()) return;
    for (const Vector3& p : HighestFirst(points)) WritePatch(p, true);
}

Routine ZoZiDesigner::PreviewTerrainAtVectors(std::vector<Vector3> points) {
    points = HighestFirst(std::move(points));
    for (size_t i = 0;; ++i) {
        if (i >= points.size() || updateTerrain || !RequireTerrain()) {
            FinishPreview();
            co_return;
        }
        WritePatch(points[i], false);
        co_await WaitForSeconds(delay);
    }
}

void ZoZiDesigner::FinishPreview() {
    StopRoutine("PreviewTerrainAtVectors");
}

void ZoZiDesigner::UpdateTerrainToAllPaths() {
    if (!RequireTerrain()) return;
    if (snapshotData_ && snapshotData_ == terr->terrainData) snapshotData_->SetHeights(0, 0, originalHeights);
    const std::vector<SceneObject*> roads = engine().FindObjectsWithTag("Road");
    Log::Info("Upated All Paths: " + std::to_string(roads.size()));
    std::vector<Vector3> points;
    for (const SceneObject* object : roads) {
        const Road* road = object->GetComponent<Road>();
        if (!road) {
            Log::Warning("ZoZiDesigner: \"" + object->name +
                         "\" is tagged Road but is no road; it is left out");
            continue;
        }
        points.insert(points.end(), road->points.begin(), road->points.end());
    }
    Log::Info("All Points: " + std::to_string(points.size()));
    DropTerrainAtVectors(points);
}

// ---- Grid city ------------------------------------------------------------------------------------------

namespace {

// Halves go to the even neighbour (the default rounding mode).
int RoundHalfEven(float v) {
    const float r = std::nearbyint(v);
    if (!std::isfinite(r) || r < static_cast<float>(INT_MIN) || r >= static_cast<float>(INT_MAX)) return 0;
    return static_cast<int>(r);
}

float GridProgress(int counter, int total) {
    if (total == 0) return 0;
    const float share =
        std::clamp(static_cast<float>(counter - total) / static_cast<float>(0 - total), 0.0f, 1.0f);
    return std::nearbyint(share * 100);
}

}  // namespace

Routine ZoZiDesigner::CreateGridCity() {
    showGridProgress = true;
    gridProgress = 0;
    std::vector<Vector3> grid;
    const Terrain* t = terr.Get();
    if (!t || !t->terrainData) {
        Log::Warning("Grid City: there is no terrain to lay the grid on");
    } else if (!(std::isfinite(spacing) && spacing > 0)) {
        Log::Warning("Grid City: the spacing must be positive");
    } else {
        const Vector3 S = t->terrainData->size();
        gridX = RoundHalfEven((S.x - spacing) / spacing);
        gridY = RoundHalfEven((S.z - spacing) / spacing);
        if (gridX < 1 || gridY < 1)
            Log::Warning("Grid City: the terrain is too small for one column and one row of nodes " +
                         setting_text::FormatFloat(spacing) + " apart");
        else
            grid = RoadUtils::Grid(t->GetPosition() + Vector3{spacing, 0, spacing}, gridX, gridY, spacing);
    }
    const int N = static_cast<int>(grid.size());
    std::vector<Ref<GraphNode>> nodes(grid.size());
    const int total = N > 0 ? 3 * N - gridX - gridY + 10 : 10;
    int counter = total;

    for (int i = 0; i < N; ++i) {
        RaycastHit result;
        if (!PhysicsWorld::Of(engine()).Raycast(
                {grid[static_cast<size_t>(i)] + Vector3{0, 1000, 0}, Vector3::Down()}, Mathf::kInfinity,
                roadMask, &result))
            continue;
        hit = result;
        if (Graph* g = graph.Get()) nodes[static_cast<size_t>(i)] = g->NewNode(hit.point, nodeScale);
        counter -= 1;
        gridProgress = GridProgress(counter, total);
        co_await WaitForSeconds(0);
    }

    // A grid position without a node (no terrain under it) has no roads either.
    auto connect = [&](int a, int b) {
        Graph* g = graph.Get();
        if (!g || b >= N) return;
        GraphNode* from = nodes[static_cast<size_t>(a)].Get();
        GraphNode* to = nodes[static_cast<size_t>(b)].Get();
        if (from && to) g->ConnectNodes(from, to, roadWidth, roadSegmentLength, flattenAmount);
    };
    for (int i = 0; i + 1 < N; ++i) {
        if ((i + 1) % gridX != 0) {
            connect(i, i + 1);
            if (i < N - gridX) {
                connect(i, i + gridX);
                counter -= 2;
            } else {
                counter -= 1;
            }
        } else {
            connect(i, i + gridX);
            counter -= 1;
        }
        gridProgress = GridProgress(counter, total);
        co_await WaitForSeconds(0);
    }

    UpdateSideWalk();
    UpdateCellHeights();
    counter -= 10;
    gridProgress = GridProgress(counter, total);
    showGridProgress = false;
}

// ---- Interface ------------------------------------------------------------------------------------------

namespace {

constexpr const char* kHelpLines[] = {
    "   Use Left Mouse Button for Selection/Deselection/Move Node if Node Selected.",
    "   Use Right Mouse Button to Create Nodes/Modify Selected Roads.",
    "   Use Left MouseButton+Left/Right Control to Destroy a Node/Road.",
    "   Use W,A,S,D to Pan Camera.",
    "   Use Q,E to Rotate Camera.",
    "   Use F to Change Camera between Camera/Car.",
    "   Use R to Reset Car",
};

// The interface tint as the pass found it, put back however the pass ends.
class TintGuard {
public:
    TintGuard() : saved_(Gui::color()) {}
    ~TintGuard() { Gui::SetColor(saved_); }
    TintGuard(const TintGuard&) = delete;
    TintGuard& operator=(const TintGuard&) = delete;

private:
    Color saved_;
};

}  // namespace

void ZoZiDesigner::OnGUI() {
    TintGuard tint;
    DrawInterface();
}

void ZoZiDesigner::DrawHelp() {
    for (const char* line : kHelpLines) GuiLayout::Label(line);
}

void ZoZiDesigner::DrawInterface() {
    const int W = engine().screen.width, H = engine().screen.height;
    if (quitMenu) {
        if (Gui::Button({static_cast<float>(W / 2 - 25), static_cast<float>(H / 2), 50, 50}, "Quit?")) {
            const SceneRegistry* scenes = engine().options().scenes;
            if (scenes && scenes->Find(1)) {
                engine().LoadScene(1);
            } else {
                // Without the menu in this build, leaving means quitting.
                Log::Warning("ZoZiDesigner: no scene has build index 1; quitting instead");
                engine().application.Quit();
            }
        } else if (Gui::Button({static_cast<float>(W / 2 - 25), static_cast<float>(H / 2 - 50), 50, 50},
                               "Play?")) {
            quitMenu = false;
        }
    }
    if (Gui::Button(helpButtonRect, "Help")) {
        if (!help) {
            help = true;
            DrawHelp();
            return;
        }
        help = false;
    } else if (help) {
        DrawHelp();
        return;
    }
    Gui::Label({10, 5, 100, 30}, "Camera Height");
    Gui::Label(curStateRect, "Current State: " + curState);
    const Vector2 pointer = Gui::MousePosition();
    if (state == UserState::Road)
        userRect = {pointer.x - userRect.width / 2, pointer.y - userRect.height / 2, userRect.width,
                    userRect.height};
    if (visualizeGUISpace) {
        RoadUtils::DrawScreenRect(guiSpace, {0.8f, 0.8f, 0.95f, 0.25f});
        RoadUtils::DrawScreenRectBorder(guiSpace, 2, {0.8f, 0.8f, 0.95f, 1});
    }
    activeGUI = guiSpace.Contains(pointer);
    hideNodes = Gui::Toggle({60, 120, 80, 30}, hideNodes, "Hide Nodes");
    hideCells = Gui::Toggle({60, 180, 80, 30}, hideCells, "Hide Cells");
    if (Gui::Button(nodeButtonRect, "Node"))
        ChangeState(UserState::Node);
    else if (Gui::Button(roadButtonRect, "Road"))
        ChangeState(UserState::Road);
    else if (Gui::Button(cellButtonRect, "Cell"))
        ChangeState(UserState::Cell);
    if (showGridProgress) {
        Gui::SetColor({1, 0.92156863f, 0.015686275f, 1});
        Gui::Label({150, 210, x, y}, setting_text::FormatFloat(gridProgress) + "%");
        Gui::SetColor({1, 1, 1, 1});
    }
    if (LiveNodeCount() == 0 && Gui::Button(gridButton, "Grid City")) {
        StopRoutine("CreateGridCity");
        StartRoutine("CreateGridCity", CreateGridCity());
    }
    if (Gui::Button(clearCellsRect, "Clear Graph")) ClearGraph();
    if (counting) {
        Gui::SetColor({1, 0, 0, 1});
        Gui::Label({10, 30, x, y}, logs);
    }
    Cell* cell = curCell.Get();
    if (!cell) return;
    if (Gui::Button(regenerateCell, "Regenerate")) cell->Regenerate();
    Gui::Label(cellBuildType, buildType);
    downtownToggle = Gui::Toggle({10, 270, 80, 30}, downtownToggle, "Downtown");
    industrialToggle = Gui::Toggle({10, 300, 80, 30}, industrialToggle, "Industrial");
    residentialToggle = Gui::Toggle({10, 330, 80, 30}, residentialToggle, "Residential");
}

void ZoZiDesigner::ClearGraph() {
    if (GraphNode* current = curData.Get()) {
        current->ChangeMaterial(nodeMaterial);
        curData = {};
    }
    // The selected road or cell goes with the graph; its markers and highlight go first.
    if (curRoad || !roadPoints.empty()) DeselectRoad();
    if (curCell) ReleaseCurCell();
    if (Graph* g = graph.Get()) g->ClearGraph();
}

// ---- Overlays -------------------------------------------------------------------------------------------

void ZoZiDesigner::OnPostRender() {
    if (curRoad) DrawRoadLines();
    if (curCell) DrawCellLots();
}

void ZoZiDesigner::DrawRoadLines() {
    LineDrawer& lines = LineDrawer::Of(engine());
    lines.Begin(GlineMat, 0);
    for (size_t i = 1; i + 1 < roadPoints.size(); ++i) {
        const SceneObject* marker = roadPoints[i].Get();
        if (!marker) continue;
        const std::vector<Vector3> ring =
            RoadUtils::Circle(marker->transform().position(), roadEditRadius, 5);
        for (size_t k = 0; k < ring.size(); ++k) {
            lines.Vertex(ring[k]);
            lines.Vertex(ring[(k + 1) % ring.size()]);
        }
    }
    for (size_t k = 0; k + 1 < roadLines.size(); ++k) {
        lines.Vertex(roadLines[k]);
        lines.Vertex(roadLines[k + 1]);
    }
    lines.End();
}

void ZoZiDesigner::DrawCellLots() {
    const Cell* cell = curCell.Get();
    if (!cell) return;
    LineDrawer& lines = LineDrawer::Of(engine());
    lines.Begin(GlineMat, 0);
    for (const Ref<Lot>& l : cell->lots) {
        const Lot* lot = l.Get();
        if (!lot) continue;
        const std::vector<Vector3>& outline = lot->outline;
        for (size_t k = 0; k < outline.size(); ++k) {
            lines.Vertex(outline[k]);
            lines.Vertex(outline[(k + 1) % outline.size()]);
        }
    }
    lines.End();
}

}  // namespace rc
