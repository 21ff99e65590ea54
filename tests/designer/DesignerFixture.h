/*
 * Builds a small designer scene in an engine and drives it through pointer, button and key input,
 * so that a test can check what the designer holds and what it draws. A test first changes the
 * terrain and camera settings it needs, then calls Build, which creates the whole scene and steps
 * one frame. The click and key helpers feed the engine's input and step the frames themselves, so
 * effects can be read as soon as they return. The counters read the graph, Drawn reads the last
 * repaint, and the probe reads the designer's private state.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "designer/ZoZiDesigner.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/roads/Cell.h"
#include "platform/roads/Graph.h"
#include "platform/roads/GraphNode.h"
#include "platform/roads/Road.h"
#include "platform/scene/AudioListener.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GuiState.h"
#include "support/EngineFixture.h"

namespace rc {

// Reads and writes the designer's private state for the tests.
class ZoZiDesignerProbe {
public:
    explicit ZoZiDesignerProbe(ZoZiDesigner& designer) : d(designer) {}

    GraphNode* curData() const { return d.curData.Get(); }
    Road* curRoad() const { return d.curRoad.Get(); }
    const std::vector<Ref<SceneObject>>& roadPoints() const { return d.roadPoints; }
    const std::vector<Vector3>& roadLines() const { return d.roadLines; }
    const std::vector<Vector3>& cPoints() const { return d.cPoints; }
    std::shared_ptr<Material> nodeMaterial() const { return d.nodeMaterial; }
    std::shared_ptr<Material> activeMaterial() const { return d.activeMaterial; }
    int nodeMask() const { return d.nodeMask; }
    bool quitMenu() const { return d.quitMenu; }
    bool counting() const { return d.counting; }
    const std::string& buildType() const { return d.buildType; }
    // Handed out as a writable reference, so that a test can set the toggle as well as read it.
    bool& hideNodes() { return d.hideNodes; }
    bool& industrialToggle() { return d.industrialToggle; }
    const std::vector<std::vector<float>>& originalHeights() const { return d.originalHeights; }
    int dSample() const { return d.dSample; }
    float dSnap() const { return d.dSnap; }
    float desiredHeight() const { return d.desiredHeight; }
    int gridX() const { return d.gridX; }
    int gridY() const { return d.gridY; }
    bool showGridProgress() const { return d.showGridProgress; }
    // Works through a temporary plotter over the same designer, so the result follows the
    // designer's settings at the time of the call.
    std::vector<Vector3> RoadKnots(Vector3 s, Vector3 e) { return RoadPlotter(d).RoadKnots(s, e); }

    // Held by reference: a probe must not outlive its designer, and it shows the present state
    // rather than a snapshot.
    ZoZiDesigner& d;
};

namespace testing {

// A designer over a terrain, seen straight down by the design camera, with a road graph and a car that waits
// inactive. The terrain spreads under the interface strip too, so that clicks there would reach it.
class DesignerFixture : public EngineFixture {
protected:
    // These settings are read by Build, so changing them later has no effect. By default the
    // terrain covers -200 to 400 in x and z, and the camera at (100, 100) is over its middle.
    Vector3 terrainPosition{-200, 0, -200};
    Vector3 terrainSize{600, 100, 600};
    int resolution = 129;
    // Height 0..1 at sample (x, z); flat by default (10 world units up).
    std::function<float(int, int)> heightAt = [](int, int) { return 0.1f; };
    Vector3 cameraPosition{100, 300, 100};
    bool withTerrain = true;

    // The scope closes before the step, so the first frame runs on the complete scene. The layers
    // come first because BuildTerrain looks its layer up by name.
    void Build(const std::function<void(ZoZiDesigner&)>& configure = {}) {
        {
            Engine::BuildScope scope(*engine);
            for (const char* layer : {"Terrain", "Cell", "Road", "Node"}) NameLayer(layer);
            if (withTerrain) BuildTerrain();
            graph = &engine->CreateObject("Graph").AddComponent<Graph>();
            BuildRest(configure);
        }
        Step();
    }

    void BuildTerrain() {
        {
            SceneObject& ground = engine->CreateObject("Terrain");
            ground.layer = engine->layers.NameToLayer("Terrain");
            ground.transform().localPosition = terrainPosition;
            data = std::make_shared<TerrainData>(resolution, terrainSize);
            std::vector<std::vector<float>> heights(static_cast<size_t>(resolution),
                                                    std::vector<float>(static_cast<size_t>(resolution)));
            // The rows are indexed by z and the columns by x, the reverse of heightAt's argument
            // order.
            for (int z = 0; z < resolution; ++z)
                for (int x = 0; x < resolution; ++x)
                    heights[static_cast<size_t>(z)][static_cast<size_t>(x)] = heightAt(x, z);
            data->SetHeights(0, 0, heights);
            terrain = &ground.AddComponent<Terrain>([&](Terrain& t) { t.terrainData = data; });
            ground.AddComponent<TerrainCollider>();
        }
    }

    void BuildRest(const std::function<void(ZoZiDesigner&)>& configure) {
        {
            spawn = &engine->CreateObject("Spawn");
            spawn->transform().localPosition = {30, 20, 40};
            car = &engine->CreateObject("Car");
            // Both cameras carry the MainCamera tag. The car is switched off below, which leaves
            // the design camera as the only one of the two on an active object.
            SceneObject& carView = engine->CreateObject("Car Camera", &car->transform());
            carView.tag = "MainCamera";
            carView.AddComponent<Camera>();
            car->SetActive(false);

            SceneObject& view = engine->CreateObject("Design Camera");
            view.tag = "MainCamera";
            view.transform().localPosition = cameraPosition;
            view.transform().SetEulerAngles({90, 0, 0});
            camera = &view.AddComponent<Camera>();
            camera->farClipPlane = 5000;
            listener = &view.AddComponent<AudioListener>();
            // The test's own configure runs last, so it can replace what the fixture has set.
            // Without a terrain, terr is left alone.
            designer = &view.AddComponent<ZoZiDesigner>([&](ZoZiDesigner& d) {
                d.spawnPoint = &spawn->transform();
                d.fpsCam = car;
                if (terrain) d.terr = terrain;
                if (configure) configure(d);
            });
        }
    }

    // Does nothing if the name already has a layer. Otherwise it takes the first unnamed layer
    // from 3 upwards that accepts the name.
    void NameLayer(const std::string& name) {
        if (engine->layers.NameToLayer(name) >= 0) return;
        for (int layer = 3; layer < Layers::kCount; ++layer)
            if (engine->layers.LayerToName(layer).empty() && engine->layers.SetName(layer, name)) return;
    }

    ZoZiDesignerProbe probe() { return ZoZiDesignerProbe(*designer); }

    // Adds the terrain's own height to the sampled one: with the defaults, Ground(50, 50) is {50,
    // 10, 50}. It needs a terrain, so it cannot be used when withTerrain is false.
    Vector3 Ground(float x, float z) const {
        return {x, terrain->GetPosition().y + terrain->SampleHeight({x, 0, z}), z};
    }

    // The pointer over a world point, held there for a frame so that the interface sees it first.
    void PointAt(Vector3 world) {
        const Vector3 screen = Camera::main(*engine)->WorldToScreenPoint(world);
        engine->input.SetPointer({screen.x, screen.y});
        Step();
    }
    // Interface coordinates count y down from the top and the pointer counts it up from the
    // bottom: on a screen 600 high, y = 135 becomes 465.
    void PointAtGui(float x, float y) {
        engine->input.SetPointer({x, static_cast<float>(engine->screen.height) - y});
        Step();
    }
    // Press in one frame, release in the next; `key` is held around the click.
    void Click(int button, Vector3 world, const char* key = nullptr) {
        PointAt(world);
        PressRelease(button, key);
    }
    // The key goes down before the button and comes up a frame after it, so it is held in both the
    // press and the release frame. The last step runs without a key too, so a click takes three
    // frames either way.
    void PressRelease(int button, const char* key = nullptr) {
        if (key) engine->input.PressKey(key);
        engine->input.PressButton(button);
        Step();
        engine->input.ReleaseButton(button);
        Step();
        if (key) engine->input.ReleaseKey(key);
        Step();
    }
    void ClickGui(float x, float y) {
        PointAtGui(x, y);
        PressRelease(0);
    }
    void Tap(const char* key) {
        engine->input.PressKey(key);
        Step();
        engine->input.ReleaseKey(key);
        Step();
    }

    // A node placed with a right click on the ground.
    void RightClickGround(float x, float z) { Click(1, Ground(x, z)); }

    // Returns an AssertionResult so that a failed EXPECT_TRUE prints both points. The tolerance is
    // on the distance, not on each axis.
    static ::testing::AssertionResult Near(Vector3 a, Vector3 b, float tolerance = 1e-3f) {
        if (Vector3::Distance(a, b) <= tolerance) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << a << " is not near " << b;
    }

    // An empty reference in the list adds 0, so only nodes that still exist are counted. Roads and
    // Cells count the same way.
    int Nodes() const {
        int n = 0;
        for (const auto& node : graph->masterNodes()) n += static_cast<bool>(node);
        return n;
    }
    int Roads() const {
        int n = 0;
        for (const auto& road : graph->roads()) n += static_cast<bool>(road);
        return n;
    }
    int Cells() const {
        int n = 0;
        for (const auto& cell : graph->cells()) n += static_cast<bool>(cell);
        return n;
    }

    // The controls of the last repaint pass with this text.
    std::vector<GuiState::Control> Drawn(const std::string& text) const {
        // The text must match exactly. The result is a copy, empty if the engine has no interface
        // state yet, and stays usable after further steps.
        std::vector<GuiState::Control> out;
        if (const GuiState* gui = GuiState::Find(*engine))
            for (const GuiState::Control& c : gui->lastRepaint())
                if (c.text == text) out.push_back(c);
        return out;
    }

    std::shared_ptr<TerrainData> data;
    // Plain pointers into the engine's scene, null until Build fills them; terrain stays null when
    // there is none.
    Terrain* terrain = nullptr;
    Graph* graph = nullptr;
    SceneObject* spawn = nullptr;
    SceneObject* car = nullptr;
    Camera* camera = nullptr;
    AudioListener* listener = nullptr;
    ZoZiDesigner* designer = nullptr;
};

}  // namespace testing
}  // namespace rc
