/*
 * Turns each lot into at most one building: a footprint cut from the lot's outline and a random
 * height, both by the rule for the building type. Outlines come from lots_ and frontages from
 * layout.lots, so the two must share one index. Footprints that end up too small are dropped at
 * the end.
 */
#include "platform/roads/CellBuildingPlacer.h"

#include <algorithm>
#include <utility>

namespace rc {

void CellBuildingPlacer::PlaceBuildings(CellLayout& layout) {
    for (size_t i = 0; i < lots_.size(); ++i) {
        const std::vector<P>& lot = lots_[i];
        const Box box = CellGeometry::OrientedBox(lot);
        std::vector<P> footprint;
        float height = 0;
        switch (p_.buildingType) {
            case BuildingType::Downtown:
                footprint = CellGeometry::Inset(lot, 0.5);
                height = rng_.Range(20.0f, 60.0f);
                break;
            case BuildingType::Industrial:
                footprint = CellGeometry::Inset(lot, std::min(3.0, 0.2 * box.shortSide));
                height = rng_.Range(4.0f, 9.0f);
                break;
            case BuildingType::Residential: {
                const int f = layout.lots[i].frontage;
                const P a = lot[static_cast<size_t>(f)], b = lot[(static_cast<size_t>(f) + 1) % lot.size()];
                const P along = Unit(b - a), in = LeftNormal(b - a);
                double depth = 0;
                for (const P& q : lot) depth = std::max(depth, Dot(q - a, in));
                // On a 20 long frontage with a lot 30 deep, the house is 10 wide (12 capped), 10
                // deep (13.5 capped) and set back 2.5.
                const double width = std::min(0.6 * Length(b - a), 10.0);
                const double deep = std::min(0.45 * depth, 10.0);
                const double setback = std::min(2.5, 0.25 * depth);
                const P mid = (a + b) * 0.5 + in * setback;
                const std::vector<P> house{mid - along * (width / 2), mid + along * (width / 2),
                                           mid + along * (width / 2) + in * deep,
                                           mid - along * (width / 2) + in * deep};
                // The rectangle ignores the lot's other edges, so where the lot narrows its
                // corners can stick out and are cut off here.
                footprint = CellGeometry::ClipConvex(house, lot);
                height = rng_.Range(3.0f, 7.0f);
                break;
            }
        }
        // The height is already drawn, so a skipped lot still uses up one random number.
        if (footprint.size() < 3 || CellGeometry::Area(footprint) < 1) continue;
        CellLayout::Building building;
        for (const P& q : footprint)
            building.footprint.emplace_back(static_cast<float>(q.x), static_cast<float>(q.z));
        building.height = height;
        building.lot = static_cast<int>(i);
        layout.buildings.push_back(std::move(building));
    }
}

}  // namespace rc
