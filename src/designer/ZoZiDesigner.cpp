/*
 * Turns pointer clicks and keys into edits of a road graph, and shows the current selection
 * through node materials, road markers and a cell panel. Start finds or creates the graph, builds
 * the ray masks from the graph's tags and keeps a copy of the terrain heights; Update returns at
 * once without a graph. A click is cast into the scene, the result lands in the shared `hit`, and
 * the handler for the current state decides by the tag and name found there. LateUpdate then
 * limits the cell settings, copies them to the selected cell and rebuilds the curve through the
 * road markers. Changing state drops the selections, and quitting or destruction writes the kept
 * heights back.
 */
#include "designer/ZoZiDesigner.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Primitive.h"
#include "platform/roads/Cell.h"
#include "platform/roads/Graph.h"
#include "platform/roads/GraphNode.h"
#include "platform/roads/Road.h"
#include "platform/roads/RoadUtils.h"
#include "platform/scene/Engine.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/vehicle/VehicleController.h"

namespace rc {

namespace {

// Turns a layer name into a one-bit mask: layer 8 gives 256. A negative index gives 0, which keeps
// the shift defined and adds nothing when masks are combined with `|`.
int LayerBit(const Layers& layers, const std::string& name) {
    const int layer = layers.NameToLayer(name);
    return layer >= 0 ? 1 << layer : 0;
}

// Clamp with the bounds checked in order, so that a maximum below the minimum wins.
float ClampOrdered(float value, float min, float max) {
    // A value below `min` returns `min` without being compared with `max`. With bounds 0 and 3, 5
    // gives 3 and -1 gives 0; a NaN fails both tests and comes back unchanged.
    if (value < min)
        value = min;
    else if (value > max)
        value = max;
    return value;
}

// The result is a string literal, so callers may keep the pointer. A value outside the three
// enumerators gives null, which must be tested before it is assigned to a string.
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

// Binds each name to a member pointer, so the string and the member are independent: renaming a
// member leaves its registered name as it was. For operations, the names in braces follow the
// order of the method's parameters.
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
        .Operation("DrawCellLots", &ZoZiDesigner::DrawCellLots)
        .Operation("ChangeState", &ZoZiDesigner::ChangeState, {"newState"})
        .Operation("CreatePoint", &ZoZiDesigner::CreatePoint, {"newPos"})
        .Operation("PlotPath", &ZoZiDesigner::PlotPath, {"srtNode", "dstNode", "roadName"})
        .Operation("SampleMinHeight", &ZoZiDesigner::SampleMinHeight, {"srt", "dst"})
        .Operation("SampleMinDiffHeight", &ZoZiDesigner::SampleMinDiffHeight, {"srt", "dst"})
        .Operation("SampleEvenDiffHeight", &ZoZiDesigner::SampleEvenDiffHeight, {"srt", "dst"})
        .Operation("DropTerrainAtVectors", &ZoZiDesigner::DropTerrainAtVectors, {"points"});
}

// Can be null, so a caller has to test the result before using it.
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
    // A graph already in the scene is reused; one is created at the origin only when none is
    // found.
    Graph* g = engine().FindObjectOfType<Graph>();
    if (!g) {
        SceneObject& object = engine().CreateObject("Graph");
        object.transform().SetPosition({0, 0, 0});
        g = &object.AddComponent<Graph>();
    }
    graph = g;
    g->designer = this;
    // The tags have to be copied before the masks are built, because the layers are looked up by
    // these same strings.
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
    // Node clicks need both layers: a ray may end on a node, to select or connect it, or on the
    // ground, to place or move one.
    nodeMask = LayerBit(layers, nodeTag) | LayerBit(layers, terrainTag);
    nodeMaterial = engine().resources.LoadMaterial("ZoZiResources/NodeMaterial");
    activeMaterial = engine().resources.LoadMaterial("ZoZiResources/ActiveMaterial");
    // A terrain that is already set is kept; the active one is only the fallback.
    if (!terr) terr = Terrain::activeTerrain();
    if (Terrain* t = terr.Get(); t && t->terrainData) {
        xResolution = zResolution = t->terrainData->heightmapResolution();
        // The whole height map is read before this designer writes to it, so RestoreTerrain has
        // the starting heights to go back to. Without a terrain or its data, `snapshotData_` is
        // not set here and the terrain's tag is left alone.
        originalHeights = t->terrainData->GetHeights(0, 0, xResolution, zResolution);
        snapshotData_ = t->terrainData;
        t->sceneObject().tag = terrainTag;
    }
    UpdateNodeScales();
    ShowCellPanel(false);
    // Comes last because it sets the state's label and clears selections, which uses the materials
    // and the panel prepared above.
    ChangeState(UserState::Node);
}

// ---- Each frame -----------------------------------------------------------------------------------------

void ZoZiDesigner::Update() {
    Graph* g = graph.Get();
    // The click handlers and DragMarker use the graph without testing it again, so they depend on
    // this return.
    if (!g) return;
    // Runs before any input is handled, so that a click in this frame doesn't act on markers whose
    // road is gone.
    ReleaseStaleSelections();
    // `hideNodes` is the wanted state and `curHideNodes` the one last applied, so the graph is
    // called only in the frame where they differ. The cell pair below works the same way.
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
    // Depends on the road selection rather than on `state` or `activeGUI`, so a drag under way
    // still receives its release while the GUI is active.
    if (curRoad) DragMarker();
    if (nodeScale != curNodeScale) UpdateNodeScales();
    if (counting) {
        // The time is tested before it is advanced. With `displayTime` 1 and frames of 0.25, four
        // frames bring `curTime` to 1 and the fifth clears `counting`.
        if (curTime >= displayTime)
            counting = false;
        else
            curTime += time().deltaTime;
    }
    if (in.GetKeyDown("F")) {
        if (SceneObject* car = fpsCam.Get()) {
            // `driving` is the state before the key press. If the car was active, the design
            // camera and its listener come back on and the car goes off; otherwise the reverse, so
            // the two views swap together.
            const bool driving = car->activeSelf();
            if (Camera* cam = designCam.Get()) cam->SetEnabled(driving);
            if (AudioListener* ears = designList.Get()) ears->SetEnabled(driving);
            car->SetActive(!driving);
            // Shows or hides the graphics directly, without touching `hideNodes` or
            // `curHideNodes`, so the change tests above don't undo it in the next frame.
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
    // A one-shot request: the flag is cleared after the work, so setting it once flattens once.
    if (updateTerrain) {
        UpdateTerrainToAllPaths();
        updateTerrain = false;
    }
    // Holds back only the clicks that edit the graph; the keys, the building requests and the
    // terrain request above have already been handled.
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
    // Repeated in each frame without a selected cell, which also covers a cell that was removed
    // without going through ReleaseCurCell.
    if (!curCell) ShowCellPanel(false);
}

void ZoZiDesigner::ApplyBuildingRequests() {
    // The table holds references to the toggle fields, so clearing `request` clears the field
    // itself.
    const struct {
        bool& request;
        BuildingType type;
    } requests[] = {{downtownToggle, BuildingType::Downtown},
                    {industrialToggle, BuildingType::Industrial},
                    {residentialToggle, BuildingType::Residential}};
    for (const auto& r : requests) {
        if (!r.request) continue;
        // Cleared before the cell is looked up, so a request made with no cell selected is dropped
        // and doesn't reach a cell selected later. If several are set in one frame they are
        // applied in table order, and the last one stays.
        r.request = false;
        Cell* cell = curCell.Get();
        if (!cell) continue;
        cell->buildingType = r.type;
        buildType = BuildTypeText(r.type);
        cell->Regenerate();
    }
}

// One right-button drag in three phases: the press picks a marker, holding moves it over the
// ground, and the release writes its position into the road. The caller must have checked
// `curRoad`, because the release phase dereferences it.
void ZoZiDesigner::DragMarker() {
    const InputState& in = input();
    if (in.GetMouseButtonDown(1)) {
        FindSelectedObjects();
    } else if (in.GetMouseButton(1) && selectedPoint) {
        // `roadMask` is built from the terrain's layer, so the marker follows the ground. When the
        // ray misses, the marker stays at its last position.
        if (CastFromPointer(roadMask)) selectedPoint->transform().SetPosition(hit.point);
    } else if (in.GetMouseButtonUp(1) && selectedPoint) {
        Road* road = curRoad.Get();
        // `pointInt` is an index into the markers, and SelectRoad makes one marker per control
        // point in order, so it also indexes `controlPoints`. The bounds are tested because the
        // road's list may have changed since the selection.
        if (pointInt >= 0 && static_cast<size_t>(pointInt) < road->controlPoints.size()) {
            road->controlPoints[static_cast<size_t>(pointInt)] = selectedPoint->transform().position();
            road->Replot(road->controlPoints);
            road->UpdateRoadNodes();
        }
        // The drag ends here even if the index was out of range; otherwise the marker would still
        // count as picked in the next drag.
        selectedPoint = {};
        Graph* g = graph.Get();
        if (!g->cells().empty()) g->UpdateRoadCell(*road);
    }
}

// Replaces `hit` only on success. After a false return it still describes an earlier ray, so the
// result has to be tested before HitTag or HitParentName is used.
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

// Goes through the stored collider, so it gives an empty string once that object has been
// destroyed.
std::string ZoZiDesigner::HitTag() const {
    const Collider* c = hit.collider.Get();
    return c ? c->sceneObject().tag : std::string();
}

// Node clicks pass this name to FindNode: the collider that is hit sits on a child, and the name
// the graph knows belongs to its parent.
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
    return g->LiveNodeCount();
}

// The right button places or connects and the left selects or moves. If both go down in the same
// frame, only the right one is handled.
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
    // The graph may refuse the position and return null, in which case nothing has to be undone.
    GraphNode* node = g->NewNode(hit.point, nodeScale);
    if (!node) {
        Log::Info("Cannot Place New Node at that position.");
        return;
    }
    GraphNode* current = curData.Get();
    // With no current node there is nothing to connect to, so the new node simply becomes the
    // start of a chain.
    if (!current) {
        NewCurNode(*node);
        return;
    }
    // The node already exists when the connection is tried, so a refusal has to remove it and step
    // the counter back. The current node stays as it was, and the user can try another spot from
    // it.
    if (!g->ConnectNodes(current, node, roadWidth, roadSegmentLength, flattenAmount)) {
        Log::Info("Failed Graph Test Cannot Add Connection");
        g->DestroyNode(node);
        --g->nodeCounter;
        return;
    }
    // The new node becomes current, so successive clicks build a chain: A, B, C gives roads A-B
    // and B-C.
    UpdateCurNode(*node);
    // Fewer than three nodes can't enclose an area, so the search for loops is skipped.
    if (LiveNodeCount() >= 3) UpdateSideWalk();
}

// Connecting leaves the current node unchanged, unlike PlaceNode. With A current, clicking B and
// then C gives roads A-B and A-C.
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
    // Compares names so that a node is not connected to itself.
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
        // Making the doomed node current first gives the previous current node its normal material
        // back. `curData` is then cleared because it refers to the destroyed node.
        NewCurNode(*clicked);
        g->DestroyNode(clicked);
        curData = {};
        // Runs whatever the number of nodes left, unlike after a connection: removing a node can
        // open the last loop, and the cells have to follow.
        UpdateSideWalk();
        return;
    }
    // Clicking the current node again deselects it.
    if (GraphNode* current = curData.Get(); current && current->name() == name) {
        current->ChangeMaterial(nodeMaterial);
        curData = {};
        return;
    }
    UpdateCurNode(*clicked);
}

void ZoZiDesigner::MoveCurrentNode() {
    // With Control held, a click that misses the nodes does nothing, so a failed attempt to delete
    // doesn't move the current node.
    if (!curData || ControlHeld()) return;
    if (!graph->MoveNode(curData, hit.point)) Log::Info("Could Not Move Node New Position Conflicts Graph");
}

void ZoZiDesigner::HandleRoadClick() {
    if (!input().GetMouseButtonDown(0)) return;
    Graph* g = graph.Get();
    std::string destroyed;
    if (ControlHeld() && CastFromPointer(roadMask2) && HitTag() == roadTag) {
        // The selection is dropped whichever road is about to go, so no markers are left for a
        // destroyed one.
        if (curRoad) DeselectRoad();
        destroyed = hit.collider->sceneObject().name;
        // An empty name means that nothing was destroyed, which switches off the name test further
        // down.
        if (!g->DestroyRoad(destroyed)) destroyed.clear();
        UpdateSideWalk();
    }
    // Casts again because the road behind the previous hit may have just been destroyed; this ray
    // finds what is under the pointer now.
    if (!CastFromPointer(roadMask2) || HitTag() != roadTag) return;
    Road* clicked = hit.collider->sceneObject().GetComponent<Road>();
    // The collider of a road destroyed by this very click is gone already; a road of the same name is never
    // selected in the click that destroyed it all the same.
    if (!clicked || (!destroyed.empty() && clicked->sceneObject().name == destroyed)) return;
    if (Road* selected = curRoad.Get()) {
        // The names are compared before DeselectRoad clears the selection. Clicking the selected
        // road again therefore only deselects it, while another road replaces it.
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
        // Works as for roads: the old cell is released in either case, and a second click on the
        // same cell leaves none selected.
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
    // Rebuilt in each frame, so the curve follows a marker while it is dragged. Markers that no
    // longer exist are left out of the positions.
    if (roadPoints.size() >= 2) {
        std::vector<Vector3> positions;
        positions.reserve(roadPoints.size());
        for (const Ref<SceneObject>& marker : roadPoints)
            if (marker) positions.push_back(marker->transform().position());
        roadLines = RoadUtils::Bezier(positions, static_cast<float>(segmentLength));
    }
}

// Each minimum is settled before the maximum that depends on it. With `roadWidth` 4, a segment
// range of 2 to 3 and `snapSize` 3, the snap is limited to the old minimum and becomes 2, the
// minimum rises to 4 and the maximum follows to 4. Degrees of 0 and 0 become 1 and 1.
void ZoZiDesigner::ConstrainCellParameters() {
    const float oldMinSegment = minSegmentSize;
    growthRate = std::max(growthRate, 0.0f);
    minDegree = static_cast<int>(std::max(static_cast<float>(minDegree), 1.0f));
    maxDegree = static_cast<int>(std::max(static_cast<float>(maxDegree), static_cast<float>(minDegree)));
    snapSize = ClampOrdered(snapSize, 0, oldMinSegment);
    minSegmentSize = std::max(minSegmentSize, roadWidth);
    maxSegmentSize = std::max(maxSegmentSize, minSegmentSize);
    // The caller has checked that a cell is selected. The values are only stored in it; Regenerate
    // is not called here.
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
    // Tests the markers as well as the road, since they can still be there after the road itself
    // has gone.
    if (curRoad || !roadPoints.empty()) DeselectRoad();
    if (curCell) ReleaseCurCell();
}

void ZoZiDesigner::NewCurNode(GraphNode& newNode) {
    // The old node is reset before the new one is highlighted. If both are the same node, it must
    // end up with the active material.
    if (GraphNode* current = curData.Get()) current->ChangeMaterial(nodeMaterial);
    curData = &newNode;
    newNode.ChangeMaterial(activeMaterial);
}

// Looks the node up by name in the graph and makes that one current. If the graph is missing or
// doesn't know the name, no node is current afterwards. NewCurNode takes the object it is given
// instead.
void ZoZiDesigner::UpdateCurNode(const GraphNode& newNode) {
    if (GraphNode* current = curData.Get()) current->ChangeMaterial(nodeMaterial);
    curData = {};
    if (Graph* g = graph.Get()) curData = g->FindNode(newNode.name());
    if (GraphNode* current = curData.Get()) current->ChangeMaterial(activeMaterial);
}

void ZoZiDesigner::UpdateNodeScales() {
    // Recording the applied scale stops Update from calling this again until `nodeScale` changes.
    curNodeScale = nodeScale;
    if (Graph* g = graph.Get()) g->ChangeNodeScale(nodeScale);
}

void ZoZiDesigner::UpdateSideWalk() {
    Graph* g = graph.Get();
    if (!g) return;
    g->UpdateCellsFromLoops();
}

void ZoZiDesigner::UpdateCellHeights() {
    Graph* g = graph.Get();
    if (!g) return;
    // Iterates over a copy, so the loop stays valid if the graph's own list changes while cells
    // regenerate.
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
    // A copy, so the loop and the markers don't depend on the road's own list.
    cPoints = newRoad.controlPoints;
    for (size_t i = 0; i < cPoints.size(); ++i) {
        CreatePoint(cPoints[i]);
        // The end markers are made but deactivated: FindSelectedObjects skips the ends, yet they
        // keep marker and control point indices equal and still feed the curve.
        if (i == 0 || i + 1 == cPoints.size()) roadPoints.back()->SetActive(false);
    }
}

void ZoZiDesigner::CreatePoint(Vector3 newPos) {
    SceneObject& marker = Primitive::Create(engine(), PrimitiveType::Cube, "P" + std::to_string(count));
    marker.transform().SetPosition(newPos);
    // Keeps pointer rays from landing on the marker instead of the ground beneath it.
    marker.layer = Layers::kIgnoreRaycast;
    if (auto* renderer = marker.GetComponent<MeshRenderer>()) renderer->SetEnabled(false);
    roadPoints.emplace_back(marker);
    ++count;
}

// Can be called with no road, or with one that is already gone: each step copes with an empty
// reference. Resetting `count` makes the next road's markers start at P0 again.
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
    // With fewer than three markers there are only ends, and nothing between them to pick.
    if (!cam || roadPoints.size() < 3) return;
    const float height = static_cast<float>(engine().screen.height);
    int first = -1;
    for (size_t i = 1; i + 1 < roadPoints.size(); ++i) {
        SceneObject* marker = roadPoints[i].Get();
        if (!marker) continue;
        const Vector3 screen = cam->WorldToScreenPoint(marker->transform().position());
        // A marker behind the camera is not under the pointer, wherever its projection falls.
        if (!(screen.z > 0)) continue;
        // Screen points count y from the bottom and `userRect` from the top, so y is flipped: at
        // height 600, a point at y 100 is tested at 500.
        if (!userRect.Contains({screen.x, height - screen.y})) continue;
        selectedObjects.emplace_back(marker);
        // All markers inside the rectangle are collected, but the first along the road is the one
        // that gets dragged.
        if (first < 0) first = static_cast<int>(i);
    }
    if (first >= 0) {
        selectedPoint = roadPoints[static_cast<size_t>(first)];
        pointInt = first;
    }
}

void ZoZiDesigner::SetCurCell(Cell& newCell) {
    // Has to come before the panel is shown, because releasing the old cell hides it.
    if (curCell) ReleaseCurCell();
    ShowCellPanel(true);
    curCell = &newCell;
    if (auto* renderer = newCell.GetComponent<MeshRenderer>())
        renderer->material()->SetColor(Material::kColor, selectionColor);
    // LateUpdate copies the designer's settings into the selected cell, so the new cell's values
    // are loaded here first. Without that, the growth, degree, segment, snap, seed and
    // connectivity values of the previous cell would overwrite them.
    growthRate = newCell.growthRate;
    cellRoadWidth = newCell.roadWidth;
    seedValue = newCell.seed;
    minDegree = newCell.minDegree;
    maxDegree = newCell.maxDegree;
    minSegmentSize = newCell.minSegmentSize;
    maxSegmentSize = newCell.maxSegmentSize;
    snapSize = newCell.snapSize;
    connectivity = newCell.connectivity;
    // An unnamed building type leaves the previous text in place.
    if (const char* text = BuildTypeText(newCell.buildingType)) buildType = text;
}

void ZoZiDesigner::ReleaseCurCell() {
    // The colour comes from the cell itself, so nothing has to be remembered from the time of
    // selection.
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
    // Does nothing unless both the car and the spawn point exist.
    if (!car || !spawn) return;
    const Vector3 position = spawn->position();
    car->transform().SetPosition(position);
    car->transform().SetRotation(Quaternion::Identity());
    // A live vehicle's body has to be moved too, or the next physics step puts it back where it was.
    if (car->activeInHierarchy())
        if (auto* vehicle = car->GetComponent<VehicleController>()) vehicle->PlaceAt(position, 0);
}

// A new message replaces the old one and restarts the display time, even while the old one is
// still showing.
void ZoZiDesigner::ShowLogs(const std::string& newLog) {
    logs = newLog;
    curTime = 0;
    counting = true;
}

SceneObject& ZoZiDesigner::CreateRoad(const std::string& roadName, const std::vector<Vector3>& path) {
    SceneObject& object = engine().CreateObject(roadName);
    const int layer = engine().layers.NameToLayer("Road");
    // A negative index means the layer is not defined; the object then keeps the layer it was
    // created with.
    if (layer >= 0) object.layer = layer;
    Road& road = object.AddComponent<Road>();
    object.tag = roadTag;
    // The path is plotted before the road is handed to the graph, so AddRoad receives an object
    // that already has its tag and shape.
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
    // Quitting can also lead to OnDestroy; the `restored_` flag keeps the heights from being
    // written twice.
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
    // Set before the write, so a failed SetHeights is not tried again; the message is logged only
    // on success.
    restored_ = true;
    if (snapshotData_->SetHeights(0, 0, originalHeights)) Log::Info("Terrain heights restored");
}

}  // namespace rc
