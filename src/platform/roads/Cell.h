#pragma once

#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"
#include "platform/roads/BuildingType.h"
#include "platform/roads/CellLayout.h"
#include "platform/roads/CellParameters.h"
#include "platform/roads/GraphCycle.h"
#include "platform/scene/Component.h"

namespace rc {

class Building;
class Graph;
class Lot;

// A city block: the area inside one closed loop of roads. Its surface is a mesh of the loop's outline
// (triangulated by EarClipper) with a collider on the cell layer and a renderer in its random colour.
// Regenerate grows inner roads from the outline, cuts the blocks between them into lots and puts a building
// on each lot, all as child objects; the same parameters and seed always give the same cell.
class Cell final : public Component {
public:
    // The generation parameters (CellParameters), starting from the generator's own defaults.
    float growthRate = CellParameters{}.growthRate;
    float roadWidth = CellParameters{}.roadWidth;
    int seed = CellParameters{}.seed;
    int minDegree = CellParameters{}.minDegree;
    int maxDegree = CellParameters{}.maxDegree;
    float minSegmentSize = CellParameters{}.minSegmentSize;
    float maxSegmentSize = CellParameters{}.maxSegmentSize;
    float snapSize = CellParameters{}.snapSize;
    float connectivity = CellParameters{}.connectivity;
    float lotSize = CellParameters{}.lotSize;
    BuildingType buildingType = CellParameters{}.buildingType;
    // Lots (and their buildings) at the mean height of the surrounding roads; otherwise on the terrain under
    // them (the roads' mean height where there is no terrain).
    bool lotsUseRoadHeight = false;
    Color randomColor = Color::White();
    Ref<Graph> graph;

    // State kept by the graph: the loop the cell fills and the loop's identity (its node names).
    GraphCycle cycle;
    std::string key;
    // The loop along the roads' centre lines, counter-clockwise seen from above, and the width of the road
    // along each of its edges (outline[i] to outline[i + 1]).
    std::vector<Vector3> outline;
    std::vector<float> outlineWidths;
    // The designer's flatten amount (through the graph) when the inner roads were last built, kept with
    // them for the designer's terrain work.
    int flattenAmount = 0;
    // What the last Regenerate made.
    std::vector<Ref<Lot>> lots;
    std::vector<Ref<Building>> buildings;
    CellLayout layout;

    Cell() = default;
    Cell(const Cell&) = default;
    // Tells the graph that lists it that its entry is going.
    ~Cell() override;

    static void Settings(SettingList<Cell>& s);

    CellParameters parameters() const;
    // Rebuilds the surface for a new outline; a generated cell is generated again on it.
    void SetOutline(std::vector<Vector3> newOutline, std::vector<float> widths);
    // Rebuilds the inner roads, lots and buildings from the parameters.
    void Regenerate();
    // Removes the inner roads, lots and buildings.
    void ClearGenerated();
    bool generated() const { return generated_; }
    void SetGraphicsVisible(bool visible);

private:
    float LotHeight(Vector3 at, float roadHeight) const;

    friend class Graph;

    bool generated_ = false;
    bool graphicsVisible_ = true;
    size_t keyHash_ = 0;   // std::hash of the key, as the graph made it
    Ref<Graph> listedIn_;  // the graph whose cell list holds this cell
};

}  // namespace rc
