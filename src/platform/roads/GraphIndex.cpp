/*
 * Files nodes and roads in a grid of square ground-plane buckets and answers box queries from it,
 * with the same templates serving both kinds in separate layers. Filing turns a box into a run of
 * buckets, enters the item in each and records the run; removal reads that record back to find the
 * same buckets. A query gathers the buckets its own box covers plus the wide list, then strips the
 * repeats.
 */
#include "platform/roads/GraphIndex.h"

#include <algorithm>
#include <cmath>

#include "platform/roads/GraphNode.h"
#include "platform/roads/Road.h"

namespace rc {

namespace {

// Bucket side in world units: a few times the usual node spacing, about one grid block.
constexpr double kBucket = 32;
// Boxes over more buckets than this are filed in the wide list (roads) or answered by a full scan (queries).
constexpr int64_t kMaxBuckets = 1024;

// Going through uint32_t keeps a negative z from sign-extending over the x half: x = 1, z = -1
// gives 0x00000001FFFFFFFF.
uint64_t Key(int32_t x, int32_t z) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(z);
}

}  // namespace

// Rounds down rather than towards zero, so a box from -5 to 40 along x takes buckets -1 to 1.
// `span` is written only on success.
bool GraphIndex::SpanOf(const Area& area, Span& span) {
    const double x0 = std::floor(area.minX / kBucket), z0 = std::floor(area.minZ / kBucket);
    const double x1 = std::floor(area.maxX / kBucket), z1 = std::floor(area.maxZ / kBucket);
    constexpr double kLimit = 1 << 30;
    // Must come before the casts: converting a double outside the range of int32_t is undefined.
    for (double v : {x0, z0, x1, z1})
        if (!(std::abs(v) < kLimit)) return false;  // also false for NaN
    // An inverted box has no run of buckets: Put files it as wide, Near reports false.
    if (x1 < x0 || z1 < z0) return false;
    if ((x1 - x0 + 1) * (z1 - z0 + 1) > static_cast<double>(kMaxBuckets)) return false;
    span = {static_cast<int32_t>(x0), static_cast<int32_t>(z0), static_cast<int32_t>(x1),
            static_cast<int32_t>(z1), false};
    return true;
}

template <class T>
void GraphIndex::Put(Layer<T>& layer, T& item, const Area& area) {
    // Without this a moved item would still be reported from its old buckets.
    Remove(layer, item);
    Span span;
    if (!SpanOf(area, span)) span.wide = true;
    const Entry<T> entry{&item, Ref<T>(&item)};
    if (span.wide) {
        layer.wide.push_back(entry);
    } else {
        for (int32_t x = span.x0; x <= span.x1; ++x)
            for (int32_t z = span.z0; z <= span.z1; ++z) layer.buckets[Key(x, z)].push_back(entry);
    }
    layer.records[&item] = span;
}

template <class T>
void GraphIndex::Remove(Layer<T>& layer, const T& item) {
    // The recorded span is used because the item may have moved since it was filed. Only its
    // address matters here; its members are not read.
    const auto found = layer.records.find(&item);
    if (found == layer.records.end()) return;
    const Span span = found->second;
    layer.records.erase(found);
    auto drop = [&](std::vector<Entry<T>>& list) {
        std::erase_if(list, [&](const Entry<T>& e) { return e.item == &item; });
    };
    if (span.wide) {
        drop(layer.wide);
        return;
    }
    for (int32_t x = span.x0; x <= span.x1; ++x)
        for (int32_t z = span.z0; z <= span.z1; ++z) {
            const auto bucket = layer.buckets.find(Key(x, z));
            if (bucket == layer.buckets.end()) continue;
            drop(bucket->second);
            // Emptied buckets are dropped so that the map does not grow with every place something
            // once lay.
            if (bucket->second.empty()) layer.buckets.erase(bucket);
        }
}

template <class T>
bool GraphIndex::Near(const Layer<T>& layer, const Area& area, std::vector<T*>& out) {
    out.clear();
    Span span;
    if (!SpanOf(area, span)) return false;
    auto take = [&](const std::vector<Entry<T>>& list) {
        for (const Entry<T>& e : list)
            if (T* live = e.ref.Get()) out.push_back(live);
    };
    take(layer.wide);
    for (int32_t x = span.x0; x <= span.x1; ++x)
        for (int32_t z = span.z0; z <= span.z1; ++z)
            if (const auto bucket = layer.buckets.find(Key(x, z)); bucket != layer.buckets.end())
                take(bucket->second);
    // A road over several buckets was taken once from each. Sorting by address brings the repeats
    // together for unique, so the result is in address order, not in the order the items were
    // made.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return true;
}

void GraphIndex::Clear() {
    nodes_ = {};
    roads_ = {};
}

// A box of no size, so a node lies in one bucket: (40, -5) goes to bucket (1, -1).
void GraphIndex::PutNode(GraphNode& node, Vector2z at) {
    Put(nodes_, node, {at.x, at.z, at.x, at.z});
}

void GraphIndex::RemoveNode(const GraphNode& node) {
    Remove(nodes_, node);
}

void GraphIndex::PutRoad(Road& road, Vector2z min, Vector2z max) {
    Put(roads_, road, {min.x, min.z, max.x, max.z});
}

void GraphIndex::RemoveRoad(const Road& road) {
    Remove(roads_, road);
}

bool GraphIndex::NodesNear(const Area& area, std::vector<GraphNode*>& out) const {
    return Near(nodes_, area, out);
}

bool GraphIndex::RoadsNear(const Area& area, std::vector<Road*>& out) const {
    return Near(roads_, area, out);
}

}  // namespace rc
