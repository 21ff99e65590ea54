#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/geometry/Vector2z.h"

namespace rc {

class GraphNode;
class Road;

// Where the graph's nodes and roads lie on the ground plane, in square buckets, so that the graph test and
// the node spacing test look only at what is near instead of at the whole network. Nodes are filed by their
// position and roads by their bounds as last replotted; the graph files again whatever it moves. A query
// hands back every node or road filed in a bucket that its area touches (a superset of those whose filed box
// meets the area), so the caller still applies its own exact test.
class GraphIndex {
public:
    // A closed box on the ground plane.
    struct Area {
        double minX, minZ, maxX, maxZ;
    };

    void Clear();
    // Files the node at `at`, or moves it there when it is filed already.
    void PutNode(GraphNode& node, Vector2z at);
    void RemoveNode(const GraphNode& node);
    // Files the road over its box, or moves it there when it is filed already.
    void PutRoad(Road& road, Vector2z min, Vector2z max);
    void RemoveRoad(const Road& road);
    bool HasRoad(const Road& road) const { return roads_.records.contains(&road); }

    // The live nodes (roads) filed near `area`, each once, into `out`. False, with `out` left empty, when the
    // area is too large or not finite for the buckets: the caller then looks at everything.
    bool NodesNear(const Area& area, std::vector<GraphNode*>& out) const;
    bool RoadsNear(const Area& area, std::vector<Road*>& out) const;

private:
    // A run of buckets, inclusive, or none (wide: filed in the list every query reports).
    struct Span {
        int32_t x0 = 0, z0 = 0, x1 = -1, z1 = -1;
        bool wide = false;
    };
    template <class T>
    struct Entry {
        const T* item;
        Ref<T> ref;
    };
    template <class T>
    struct Layer {
        std::unordered_map<uint64_t, std::vector<Entry<T>>> buckets;
        std::vector<Entry<T>> wide;
        std::unordered_map<const T*, Span> records;
    };

    static bool SpanOf(const Area& area, Span& span);
    template <class T>
    static void Put(Layer<T>& layer, T& item, const Area& area);
    template <class T>
    static void Remove(Layer<T>& layer, const T& item);
    template <class T>
    static bool Near(const Layer<T>& layer, const Area& area, std::vector<T*>& out);

    Layer<GraphNode> nodes_;
    Layer<Road> roads_;
};

}  // namespace rc
