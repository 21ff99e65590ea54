/*
 * Plays a scripted session against the road designer by feeding pointer, button and key input to
 * the engine and logging what came of it. The constructor queues the whole script as steps without
 * touching the engine, and BeforeFrame then runs at most one step per call, repeating a step until
 * it returns true. Before the first step it keeps the terrain data and a copy of its heights,
 * which later reports and AfterRun compare with the current ones. Many steps capture this, so the
 * object must stay at one address while steps are queued.
 */
#include "scenes/DesignerAutoplay.h"

#include <sstream>

#include "designer/ZoZiDesigner.h"
#include "platform/core/Log.h"
#include "platform/physics/Terrain.h"
#include "platform/roads/Cell.h"
#include "platform/roads/Graph.h"
#include "platform/roads/GraphNode.h"
#include "platform/roads/Road.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GuiState.h"
#include "scenes/DesignerNames.h"

namespace rc {

namespace {

// Where the designer's interface puts its controls (top-left origin): the centres of their rectangles.
constexpr float kRoadButton[] = {35, 165};
constexpr float kCellButton[] = {35, 195};
constexpr float kClearGraph[] = {60, 225};
constexpr float kGridCity[] = {95, 255};
constexpr float kRegenerate[] = {60, 255};
constexpr float kIndustrial[] = {50, 315};

// The loop of the first roads: a square in the middle of the map, corner after corner.
constexpr float kLoop[][2] = {{140, 140}, {260, 140}, {260, 260}, {140, 260}};

// Entries that test false are skipped, so these counts can be smaller than the sizes of the
// graph's lists.
std::string Counts(Engine& engine) {
    const Graph* graph = engine.FindObjectOfType<Graph>();
    if (!graph) return "no graph";
    size_t nodes = 0, roads = 0, cells = 0;
    for (const auto& n : graph->masterNodes()) nodes += static_cast<bool>(n);
    for (const auto& r : graph->roads()) roads += static_cast<bool>(r);
    for (const auto& c : graph->cells()) cells += static_cast<bool>(c);
    return "nodes " + std::to_string(nodes) + ", roads " + std::to_string(roads) + ", cells " +
           std::to_string(cells);
}

// The sampled height is added to the terrain's own y to get a world position; with no active
// terrain the point lies at y 0.
Vector3 Ground(Engine&, float x, float z) {
    const Terrain* terrain = Terrain::activeTerrain();
    const float y = terrain ? terrain->GetPosition().y + terrain->SampleHeight({x, 0, z}) : 0;
    return {x, y, z};
}

// Counts height samples that are not exactly equal, with no tolerance, so 0 means every compared
// float came back unchanged. Only the area both grids share is compared.
size_t Differences(const TerrainData& data, const std::vector<std::vector<float>>& heights) {
    const int n = data.heightmapResolution();
    const auto now = data.GetHeights(0, 0, n, n);
    size_t differ = 0;
    for (size_t z = 0; z < now.size() && z < heights.size(); ++z)
        for (size_t x = 0; x < now[z].size() && x < heights[z].size(); ++x)
            differ += now[z][x] != heights[z][x];
    return differ;
}

// Grid City's progress is recognised by a label ending in '%' among the controls of the last
// repaint. The empty check must come before back(), which is undefined on an empty string.
bool ProgressShowing(const Engine& engine) {
    const GuiState* gui = GuiState::Find(engine);
    if (!gui) return false;
    for (const GuiState::Control& c : gui->lastRepaint())
        if (c.kind == GuiState::Kind::Label && !c.text.empty() && c.text.back() == '%') return true;
    return false;
}

}  // namespace

DesignerAutoplay::DesignerAutoplay() {
    Script();
}

// The counter is tested before it is decremented, so a wait takes one call more than its argument:
// Wait(1) returns false, then true, and Wait(30) holds the queue for 31 calls. The counter is
// shared so that copies of the step count down together.
void DesignerAutoplay::Wait(int frames) {
    auto left = std::make_shared<int>(frames);
    Then([left](Engine&) { return (*left)-- <= 0; });
}

// Control positions count y from the top while the pointer counts it from the bottom, hence the
// flip: on a screen 720 high, y 165 becomes 555. The height is read when the step runs.
void DesignerAutoplay::PointerAtGui(float x, float y) {
    Then([x, y](Engine& e) {
        e.input.SetPointer({x, static_cast<float>(e.screen.height) - y});
        return true;
    });
}

// The position is asked for when the step runs, so it can follow objects that earlier steps
// created or moved. The projected point is used without the flip that PointerAtGui needs. Without
// a main camera the pointer stays where it was and the script goes on.
void DesignerAutoplay::PointerAtWorld(std::function<Vector3(Engine&)> where) {
    Then([where = std::move(where)](Engine& e) {
        const Camera* camera = Camera::main(e);
        if (!camera) return true;
        const Vector3 screen = camera->WorldToScreenPoint(where(e));
        e.input.SetPointer({screen.x, screen.y});
        return true;
    });
}

void DesignerAutoplay::Press(int button) {
    Then([button](Engine& e) {
        e.input.PressButton(button);
        return true;
    });
}

void DesignerAutoplay::Release(int button) {
    Then([button](Engine& e) {
        e.input.ReleaseButton(button);
        return true;
    });
}

// Press and release are separate steps, so the key stays down from one BeforeFrame call to the
// next; the closing wait brings a tap to four calls.
void DesignerAutoplay::Tap(const std::string& key) {
    Then([key](Engine& e) {
        e.input.PressKey(key);
        return true;
    });
    Then([key](Engine& e) {
        e.input.ReleaseKey(key);
        return true;
    });
    Wait(1);
}

// The pointer rests on a control for a frame before the press, as a hand would: the interface then knows it
// is over its strip before the button goes down.
void DesignerAutoplay::ClickGui(float x, float y) {
    PointerAtGui(x, y);
    Wait(1);
    Press(0);
    Release(0);
    Wait(1);
}

void DesignerAutoplay::ClickGround(int button, float x, float z) {
    PointerAtWorld([x, z](Engine& e) { return Ground(e, x, z); });
    Wait(1);
    Press(button);
    Release(button);
    Wait(1);
}

// The text is built when the step runs, not when it is queued, so it describes the state left by
// the steps before it. Each report takes a call of its own.
void DesignerAutoplay::Report(std::function<std::string(Engine&)> what) {
    Then([what = std::move(what)](Engine& e) {
        Log::Info("autoplay: " + what(e) + ": " + Counts(e));
        return true;
    });
}

void DesignerAutoplay::Script() {
    Wait(3);

    // A loop of four roads, node after node with the right button, closed on the first node.
    for (int k = 0; k < 4; ++k) {
        ClickGround(1, kLoop[k][0], kLoop[k][1]);
        Report([k](Engine&) { return "placed node " + std::to_string(k + 1) + " with the right button"; });
    }
    // Aims at the node's actual position, so the closing click lands on the existing node. The
    // steps are spelled out because ClickGround only takes fixed coordinates.
    PointerAtWorld([](Engine& e) {
        const Graph* graph = e.FindObjectOfType<Graph>();
        const GraphNode* first = graph ? graph->FindNode("Node0") : nullptr;
        return first ? first->position() : Vector3{};
    });
    Wait(1);
    Press(1);
    Release(1);
    Wait(1);
    Report([](Engine&) { return "closed the loop on Node0"; });

    // The scene author ticks "updateTerrain" in the inspector: the ground flattens under every road.
    Then([](Engine& e) {
        if (ZoZiDesigner* designer = e.FindObjectOfType<ZoZiDesigner>()) {
            const ComponentType& type = designer->Type();
            if (const Setting* s = type.FindSetting("updateTerrain")) s->Set(*designer, "true");
        }
        return true;
    });
    Wait(2);
    Report([this](Engine&) {
        return "ticked updateTerrain, " +
               std::to_string(terrain_ ? Differences(*terrain_, startHeights_) : 0) +
               " height samples flattened";
    });

    // Road state: select the loop's first road and drag its first editable marker outwards.
    ClickGui(kRoadButton[0], kRoadButton[1]);
    // (200, 140) is the middle of the loop's first side, which runs from (140, 140) to (260, 140).
    ClickGround(0, 200, 140);
    Report([](Engine& e) {
        const SceneObject* marker = e.Find("P1");
        return std::string("selected a road, marker P1 ") + (marker ? "shown" : "missing");
    });
    PointerAtWorld([](Engine& e) {
        const SceneObject* marker = e.Find("P1");
        return marker ? marker->transform().position() : Vector3{};
    });
    Wait(1);
    Press(1);
    // Moves the pointer in five steps with the right button held, z going 136, 132, 128, 124, 120.
    // The loop spans z 140 to 260, so this leads away from it. The wait after each move lets the
    // drag be seen at every position.
    for (int step = 1; step <= 5; ++step) {
        PointerAtWorld([step](Engine& e) { return Ground(e, 180, 140 - 4.0f * static_cast<float>(step)); });
        Wait(1);
    }
    Release(1);
    Wait(1);
    Report([](Engine& e) {
        const SceneObject* marker = e.Find("P1");
        std::ostringstream where;
        if (marker) where << marker->transform().position();
        return "dragged marker P1 to " + where.str() + " and let go";
    });

    // Cell state: select the loop's cell, make it industrial, regenerate it.
    ClickGui(kCellButton[0], kCellButton[1]);
    // (200, 200) is the centre of the square loop, so the click falls inside the cell and away
    // from its roads.
    ClickGround(0, 200, 200);
    Report([](Engine& e) {
        const ZoZiDesigner* d = e.FindObjectOfType<ZoZiDesigner>();
        const Cell* cell = d ? d->curCell.Get() : nullptr;
        return std::string("selected ") + (cell ? cell->sceneObject().name.value() : "no cell");
    });
    ClickGui(kIndustrial[0], kIndustrial[1]);
    Wait(1);
    Report([](Engine& e) {
        const ZoZiDesigner* d = e.FindObjectOfType<ZoZiDesigner>();
        const Cell* cell = d ? d->curCell.Get() : nullptr;
        return "building type " + std::to_string(cell ? static_cast<int>(cell->buildingType) : -1) +
               " (Industrial), " + std::to_string(cell ? cell->lots.size() : 0) + " lots";
    });
    ClickGui(kRegenerate[0], kRegenerate[1]);
    Report([](Engine& e) {
        const ZoZiDesigner* d = e.FindObjectOfType<ZoZiDesigner>();
        const Cell* cell = d ? d->curCell.Get() : nullptr;
        return "regenerated the cell, " + std::to_string(cell ? cell->buildings.size() : 0) + " buildings";
    });

    ClickGui(kClearGraph[0], kClearGraph[1]);
    Report([](Engine&) { return "cleared the graph"; });

    // Grid City, followed through its progress label until it goes.
    ClickGui(kGridCity[0], kGridCity[1]);
    // Remembers that the label has appeared; without it the step would end on its first call if
    // the label was not up yet.
    auto seen = std::make_shared<bool>(false);
    auto frames = std::make_shared<int>(0);
    Then([seen, frames](Engine& e) {
        const bool showing = ProgressShowing(e);
        *seen = *seen || showing;
        // Only calls that find the label advance the count, so progress is logged at the 60th,
        // 120th and so on. GuiState::Find needs no null check here, because showing is true only
        // when it found one.
        if (showing && ++*frames % 60 == 0)
            for (const GuiState::Control& c : GuiState::Find(e)->lastRepaint())
                if (c.kind == GuiState::Kind::Label && !c.text.empty() && c.text.back() == '%')
                    Log::Info("autoplay: Grid City at " + c.text + ": " + Counts(e));
        return (*seen && !showing) || *frames > 100000;
    });
    Report([](Engine&) { return "Grid City done"; });

    // The car: F swaps it in, W drives it a little, R puts it back, F returns to the design camera.
    Tap("F");
    Wait(30);
    // Tap would let go on the next step, so W is pressed and released by hand around the wait to
    // keep the car driving for its length.
    Then([](Engine& e) {
        e.input.PressKey("W");
        return true;
    });
    Wait(60);
    Then([](Engine& e) {
        e.input.ReleaseKey("W");
        return true;
    });
    Report([](Engine& e) {
        const SceneObject* car = e.Find(designer_names::kCar);
        std::ostringstream where;
        if (car) where << car->transform().position();
        return std::string("driving the car") + (car ? " at " + where.str() : " (no car)");
    });
    Tap("R");
    Tap("F");
    Report([](Engine& e) {
        const SceneObject* car = e.Find(designer_names::kCar);
        return std::string("back at the design camera, car ") + (car ? "still out" : "put away");
    });

    // Escape, then "Quit?".
    Tap("Escape");
    Then([](Engine& e) {
        // Aims 25 below the middle as measured from the top: at height 720 that is 385 down, so
        // the pointer's y is 335.
        e.input.SetPointer(
            {static_cast<float>(e.screen.width / 2),
             static_cast<float>(e.screen.height) - static_cast<float>(e.screen.height / 2 + 25)});
        return true;
    });
    Report([this](Engine&) {
        return "quitting with " + std::to_string(terrain_ ? Differences(*terrain_, startHeights_) : 0) +
               " height samples changed";
    });
    Press(0);
    Release(0);
    Wait(1);
    // With a menu in the build the scene changes: the designer has put the heights back on its way out.
    Then([this](Engine& e) {
        if (e.activeSceneName() != "designer") {
            AfterRun(e);
            e.application.Quit();
        }
        return true;
    });
    Wait(30);
    Then([](Engine& e) {
        Log::Warning("autoplay: the quit prompt did not end the scene");
        e.application.Quit();
        return true;
    });
}

void DesignerAutoplay::BeforeFrame(Engine& engine) {
    if (!started_) {
        started_ = true;
        // Must happen before the first step, since the script's edits change the heights that
        // serve as the baseline. Without a terrain and its data, terrain_ stays unset, reports
        // give 0 and AfterRun logs nothing.
        if (const Terrain* terrain = Terrain::activeTerrain(); terrain && terrain->terrainData) {
            terrain_ = terrain->terrainData;
            const int n = terrain_->heightmapResolution();
            startHeights_ = terrain_->GetHeights(0, 0, n, n);
        }
    }
    while (!actions_.empty()) {
        // An unfinished step stays at the front and is called again next time. With one step per
        // call, a ClickGui takes seven: one for the pointer, two waiting, press, release, and two
        // waiting.
        if (!actions_.front()(engine)) return;
        actions_.pop_front();
        // Steps that only look or set the pointer run on in the same frame; a wait ends the frame's turn.
        return;
    }
}

// The finished_ flag lets the comparison be logged once, however often this is called. It can run
// after the designer scene has gone, so terrain_ must still be usable then.
void DesignerAutoplay::AfterRun(Engine&) {
    if (finished_ || !terrain_) return;
    finished_ = true;
    const size_t differ = Differences(*terrain_, startHeights_);
    if (differ == 0)
        Log::Info("autoplay: after quitting, the terrain has its original heights again");
    else
        Log::Warning("autoplay: after quitting, " + std::to_string(differ) +
                     " height samples differ from the start");
}

}  // namespace rc
