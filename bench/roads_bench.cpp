// The road graph's face finding and cell updates on grid cities of 10 x 10, 30 x 30 and 100 x 100 blocks.
//
// Faces: PlanarFaces::BoundedFaces next to Boost.Graph's planar_face_traversal on the same vertices and
// edges, given an embedding sorted by angle the same way; the setup checks that both find the same faces.
// Boost's graph is built outside the timed loop (only the embedding and the traversal are timed); ours builds
// everything it needs from the two arrays inside it.
//
// Graph: FindCycles alone, and the designer's step after an edit (move a node, or take a road away and put
// it back; then the loops and cells brought up to date as the designer does), which must stay under 4 ms on
// the 100 x 100 city, and a full rebuild of every cell from none. The designer's step is
// Graph::UpdateCellsFromLoops where the graph has it and UpdateCells(FindCycles()) otherwise, so that the
// same source measures builds from before it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/graph_traits.hpp>
#include <boost/graph/planar_face_traversal.hpp>

#include "platform/roads/Cell.h"
#include "platform/roads/Graph.h"
#include "platform/roads/GraphNode.h"
#include "platform/roads/PlanarFaces.h"
#include "platform/roads/Road.h"
#include "platform/scene/Engine.h"

namespace {

using rc::PlanarFaces;
using rc::Vector2z;
using Faces = std::vector<std::vector<int>>;

constexpr float kSpacing = 40;

// An n x n grid of blocks, vertices row after row, nudged off the square lattice by a fixed pattern so that
// angles differ from node to node.
struct PlaneGraph {
    std::vector<Vector2z> points;
    std::vector<PlanarFaces::Edge> edges;
};

PlaneGraph Grid(int n) {
    PlaneGraph g;
    const int side = n + 1;
    uint32_t state = 12345;
    auto nudge = [&] {
        state = state * 1664525u + 1013904223u;
        return (static_cast<float>(state >> 8) / 16777216.0f - 0.5f) * 8;
    };
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c) g.points.emplace_back(kSpacing * c + nudge(), kSpacing * r + nudge());
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c) {
            const int v = r * side + c;
            if (c + 1 < side) g.edges.push_back({v, v + 1});
            if (r + 1 < side) g.edges.push_back({v, v + side});
        }
    return g;
}

// Faces rotated to start at their smallest vertex, counter-clockwise, sorted.
Faces Normalized(Faces faces, const PlaneGraph& g) {
    for (auto& f : faces) {
        double area = 0;
        for (size_t i = 0; i < f.size(); ++i) {
            const Vector2z p = g.points[static_cast<size_t>(f[i])],
                           q = g.points[static_cast<size_t>(f[(i + 1) % f.size()])];
            area += static_cast<double>(p.x) * q.z - static_cast<double>(q.x) * p.z;
        }
        if (area < 0) std::reverse(f.begin(), f.end());
        std::rotate(f.begin(), std::min_element(f.begin(), f.end()), f.end());
    }
    std::sort(faces.begin(), faces.end());
    return faces;
}

// Boost.Graph's side: an undirected graph with edge indices, and a visitor that collects every face.
using BoostGraph = boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS, boost::no_property,
                                         boost::property<boost::edge_index_t, int>>;
using BoostEdge = boost::graph_traits<BoostGraph>::edge_descriptor;

struct BoostWorld {
    BoostGraph graph;
    std::vector<double> angle;  // by edge index: the direction from source to target
    explicit BoostWorld(const PlaneGraph& g) : graph(g.points.size()) {
        int index = 0;
        for (const auto& e : g.edges) {
            boost::add_edge(static_cast<size_t>(e.a), static_cast<size_t>(e.b), index++, graph);
            const Vector2z d = g.points[static_cast<size_t>(e.b)] - g.points[static_cast<size_t>(e.a)];
            angle.push_back(PlanarFaces::PseudoAngle(d.x, d.z));
        }
    }
};

// Collects the faces one after another, as PlanarFaces does, into storage kept between calls.
struct FaceCollector : public boost::planar_face_traversal_visitor {
    PlanarFaces::FaceList* faces;
    void begin_face() {}
    template <class Vertex>
    void next_vertex(Vertex v) {
        faces->halfEdges.push_back(static_cast<int>(v));
    }
    void end_face() { faces->starts.push_back(static_cast<int>(faces->halfEdges.size())); }
};

// The embedding (each vertex's edges by angle) and the traversal, into buffers kept between calls like
// PlanarFaces's; then the outer face, the one of the largest area, is dropped.
struct BoostFaceFinder {
    std::vector<std::vector<BoostEdge>> embedding;
    std::vector<std::pair<double, BoostEdge>> around;
    PlanarFaces::FaceList faces;

    const PlanarFaces::FaceList& Find(const BoostWorld& world, const PlaneGraph& g) {
        const BoostGraph& graph = world.graph;
        auto edgeIndex = boost::get(boost::edge_index, graph);
        embedding.resize(boost::num_vertices(graph));
        for (size_t v = 0; v < embedding.size(); ++v) {
            around.clear();
            for (auto [it, end] = boost::out_edges(v, graph); it != end; ++it) {
                const int e = boost::get(edgeIndex, *it);
                double a = world.angle[static_cast<size_t>(e)];
                if (boost::source(*it, graph) != static_cast<size_t>(g.edges[static_cast<size_t>(e)].a))
                    a = std::fmod(a + 2, 4.0);
                around.emplace_back(a, *it);
            }
            std::sort(around.begin(), around.end(),
                      [](const auto& x, const auto& y) { return x.first < y.first; });
            embedding[v].clear();
            for (const auto& [a, e] : around) embedding[v].push_back(e);
        }
        faces.halfEdges.clear();
        faces.starts.assign(1, 0);
        FaceCollector visitor;
        visitor.faces = &faces;
        boost::planar_face_traversal(graph, &embedding[0], visitor, edgeIndex);
        size_t outer = 0;
        double largest = -1;
        for (size_t i = 0; i < faces.size(); ++i) {
            const std::span<const int> f = faces[i];
            double area = 0;
            for (size_t k = 0; k < f.size(); ++k) {
                const Vector2z p = g.points[static_cast<size_t>(f[k])];
                const Vector2z q = g.points[static_cast<size_t>(f[(k + 1) % f.size()])];
                area += static_cast<double>(p.x) * q.z - static_cast<double>(q.x) * p.z;
            }
            if (std::abs(area) > largest) largest = std::abs(area), outer = i;
        }
        const int from = faces.starts[outer], to = faces.starts[outer + 1];
        faces.halfEdges.erase(faces.halfEdges.begin() + from, faces.halfEdges.begin() + to);
        faces.starts.erase(faces.starts.begin() + static_cast<std::ptrdiff_t>(outer) + 1);
        for (size_t i = outer + 1; i < faces.starts.size(); ++i) faces.starts[i] -= to - from;
        return faces;
    }
};

Faces Nested(const PlanarFaces::FaceList& list) {
    Faces faces;
    for (size_t i = 0; i < list.size(); ++i) faces.emplace_back(list[i].begin(), list[i].end());
    return faces;
}

void BM_FacesPlanarFaces(benchmark::State& state) {
    const PlaneGraph g = Grid(static_cast<int>(state.range(0)));
    PlanarFaces finder;
    for (auto _ : state) benchmark::DoNotOptimize(finder.Find(g.points, g.edges).size());
    state.counters["faces"] = static_cast<double>(finder.Find(g.points, g.edges).size());
}

void BM_FacesBoostGraph(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const PlaneGraph g = Grid(n);
    const BoostWorld world(g);
    BoostFaceFinder finder;
    const Faces ours = Normalized(PlanarFaces::BoundedFaceVertices(g.points, g.edges), g);
    if (ours.size() != static_cast<size_t>(n) * n || Normalized(Nested(finder.Find(world, g)), g) != ours) {
        state.SkipWithError("Boost.Graph and PlanarFaces found different faces");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(finder.Find(world, g).size());
    state.counters["faces"] = static_cast<double>(ours.size());
}

// The designer's step after an edit.
template <class G>
auto UpdateLoopsAndCells(G& graph, int) -> decltype(graph.UpdateCellsFromLoops()) {
    graph.UpdateCellsFromLoops();
}
template <class G>
void UpdateLoopsAndCells(G& graph, long) {
    graph.UpdateCells(graph.FindCycles());
}
void UpdateLoopsAndCells(rc::Graph& graph) {
    UpdateLoopsAndCells(graph, 0);
}

// One engine with a grid city in its graph, kept while the benchmarks of one size run (one engine may exist
// at a time, so the next size replaces it).
struct City {
    int n = 0;
    std::unique_ptr<rc::Engine> engine;
    rc::Graph* graph = nullptr;
    rc::GraphNode* middle = nullptr;

    explicit City(int size) : n(size), engine(std::make_unique<rc::Engine>()) {
        graph = &engine->CreateObject("Graph").AddComponent<rc::Graph>();
        const PlaneGraph g = Grid(n);
        std::vector<rc::GraphNode*> nodes;
        for (const Vector2z& p : g.points) nodes.push_back(graph->NewNode({p.x, 0, p.z}, 50));
        for (const auto& e : g.edges)
            graph->ConnectNodes(nodes[static_cast<size_t>(e.a)], nodes[static_cast<size_t>(e.b)], 8, 10, 12);
        middle = nodes[nodes.size() / 2];
        graph->UpdateCells(graph->FindCycles());
    }
    bool complete() const { return graph->cells().size() == static_cast<size_t>(n) * n; }
};

// Ended by main before the process's own statics (the object table among them) go.
std::unique_ptr<City>& CurrentCity() {
    static std::unique_ptr<City> city;
    return city;
}

City& CityOf(int n) {
    std::unique_ptr<City>& city = CurrentCity();
    if (!city || city->n != n) {
        city.reset();
        city = std::make_unique<City>(n);
    }
    return *city;
}

void BM_FindCycles(benchmark::State& state) {
    City& city = CityOf(static_cast<int>(state.range(0)));
    if (!city.complete()) return state.SkipWithError("the grid city is incomplete");
    for (auto _ : state) benchmark::DoNotOptimize(city.graph->FindCycles());
}

// What every edit in the designer costs: the edit itself (a node nudged, its four roads replotted), the
// loops found again and the cells brought up to date (the four around the node remade).
void BM_EditThenUpdateCells(benchmark::State& state) {
    City& city = CityOf(static_cast<int>(state.range(0)));
    if (!city.complete()) return state.SkipWithError("the grid city is incomplete");
    rc::Ref<rc::GraphNode> node = city.middle;
    const rc::Vector3 home = node->position();
    bool out = false;
    UpdateLoopsAndCells(*city.graph);
    for (auto _ : state) {
        out = !out;
        if (!city.graph->MoveNode(node, home + rc::Vector3{out ? 0.5f : 0.0f, 0, 0}))
            return state.SkipWithError("the move was refused");
        UpdateLoopsAndCells(*city.graph);
    }
    if (!city.complete()) state.SkipWithError("cells were lost");
}

// An edit that changes the loops: a road at the middle node taken away (two cells become one) and made
// again (one becomes two), the loops and cells brought up to date after each.
void BM_ReconnectThenUpdateCells(benchmark::State& state) {
    City& city = CityOf(static_cast<int>(state.range(0)));
    if (!city.complete()) return state.SkipWithError("the grid city is incomplete");
    UpdateLoopsAndCells(*city.graph);
    for (auto _ : state) {
        rc::Road* road = city.middle->roads.front().Get();
        rc::GraphNode* a = road->startNode.Get();
        rc::GraphNode* b = road->endNode.Get();
        const std::string name = road->sceneObject().name;
        city.graph->DestroyRoad(name);
        UpdateLoopsAndCells(*city.graph);
        if (!city.graph->ConnectNodes(a, b, 8, 10, 12)) return state.SkipWithError("the road was refused");
        UpdateLoopsAndCells(*city.graph);
    }
    if (!city.complete()) state.SkipWithError("cells were lost");
}

// Every cell made from none, as after "Clear Cells" or on the first loop search of a loaded city.
void BM_RebuildAllCells(benchmark::State& state) {
    City& city = CityOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        city.graph->ClearCells();
        state.ResumeTiming();
        city.graph->UpdateCells(city.graph->FindCycles());
    }
    if (!city.complete()) state.SkipWithError("cells were lost");
}

}  // namespace

BENCHMARK(BM_FacesPlanarFaces)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FacesBoostGraph)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMicrosecond);
// Sizes in order, so that each city is built once.
BENCHMARK(BM_FindCycles)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditThenUpdateCells)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReconnectThenUpdateCells)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RebuildAllCells)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindCycles)->Arg(30)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditThenUpdateCells)->Arg(30)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReconnectThenUpdateCells)->Arg(30)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RebuildAllCells)->Arg(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindCycles)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditThenUpdateCells)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReconnectThenUpdateCells)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RebuildAllCells)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CurrentCity().reset();
    return 0;
}
