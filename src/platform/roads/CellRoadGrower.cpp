/*
 * Grows a road network inside a closed outline as numbered nodes and edges. BuildBoundary must run
 * before Grow: it lays the outer ring and queues the seeds, while Grow works through the queue and
 * sets its node limit from the nodes already there. TryGrow settles each attempt as a new node, a
 * join, a dead end or nothing, and new nodes in open ground go back into the queue. Nodes and
 * edges are appended but not removed, so their indices stay good, and incident_ lists the edges at
 * each node. The shared generator makes the order of steps part of the result.
 */
#include "platform/roads/CellRoadGrower.h"

#include <algorithm>
#include <cmath>

#include "platform/core/PortableMath.h"

namespace rc {

namespace {

constexpr double kPi = CellGeometry::kPi;
constexpr double kEps = CellGeometry::kEps;
// Two roads at a node keep at least this angle between them (degrees).
constexpr double kMinJunctionAngle = 25;
// Random turn of a grown direction off its even spread (degrees).
constexpr double kJitter = 6;

}  // namespace

// The point, the boundary flag and the incident list are pushed together, so one index serves all
// three vectors.
int CellRoadGrower::AddNode(P p, bool onBoundary) {
    nodes_.push_back(p);
    boundary_.push_back(onBoundary);
    incident_.emplace_back();
    return static_cast<int>(nodes_.size()) - 1;
}
void CellRoadGrower::AddEdge(int a, int b, double width, bool onBoundary) {
    edges_.push_back({a, b, width, onBoundary});
    incident_[static_cast<size_t>(a)].push_back(static_cast<int>(edges_.size()) - 1);
    incident_[static_cast<size_t>(b)].push_back(static_cast<int>(edges_.size()) - 1);
}
int CellRoadGrower::SplitEdge(int e, P at) {
    // This reference into edges_ holds until the push_back further down; AddNode leaves edges_
    // alone.
    Edge& edge = edges_[static_cast<size_t>(e)];
    // An end within a millionth of scale_ is returned as it is, so that no edge of almost no
    // length arises. Callers must therefore expect an old node back.
    for (int end : {edge.a, edge.b})
        if (Length(nodes_[static_cast<size_t>(end)] - at) < 1e-6 * scale_) return end;
    const int m = AddNode(at, edge.boundary);
    const int b = edge.b;
    // Edge e keeps its index and its first end, and the far half gets a new index. With 12 nodes
    // and 9 edges, splitting edge 5 (2 to 7) makes node 12, turns edge 5 into 2 to 12 and adds
    // edge 9 from 12 to 7, so node 7 must list 9 instead of 5.
    edge.b = m;
    auto& atB = incident_[static_cast<size_t>(b)];
    const int rest = static_cast<int>(edges_.size());
    std::replace(atB.begin(), atB.end(), e, rest);
    incident_[static_cast<size_t>(m)].push_back(e);
    const Edge copy = edges_[static_cast<size_t>(e)];
    edges_.push_back({m, b, copy.width, copy.boundary});
    incident_[static_cast<size_t>(m)].push_back(rest);
    return m;
}

// Meant to run once for a grower: ringWidths_ is appended to and must line up with the local ring,
// which starts empty.
void CellRoadGrower::BuildBoundary(const std::vector<P>& outline, const std::vector<double>& widths) {
    const double meanSegment = (p_.minSegmentSize + p_.maxSegmentSize) / 2.0;
    const double seedSpacing = 2 * meanSegment;
    const size_t n = outline.size();
    std::vector<int> ring;
    for (size_t i = 0; i < n; ++i) {
        const P a = outline[i], b = outline[(i + 1) % n];
        ring.push_back(AddNode(a, true));
        ringWidths_.push_back(widths[i]);
        // With segments of 20 the spacing is 40, so a side of 100 gets 2 seeds, at 25 and 75. A
        // side shorter than the spacing gets none and adds just its corner.
        const int count = static_cast<int>(std::floor(Length(b - a) / seedSpacing));
        for (int k = 0; k < count; ++k) {
            const P at = a + (b - a) * ((k + 0.5) / count);
            const int seed = AddNode(at, true);
            ring.push_back(seed);
            ringWidths_.push_back(widths[i]);
            queue_.push_back({seed, LeftNormal(b - a), 0, true});
        }
    }
    for (size_t i = 0; i < ring.size(); ++i)
        AddEdge(ring[i], ring[(i + 1) % ring.size()], ringWidths_[i], true);
}

// Compares the direction with the straight line to the other end of each edge here. Exactly the
// minimum angle passes, and so does a node without edges.
bool CellRoadGrower::AngleClear(int node, P direction) const {
    for (int e : incident_[static_cast<size_t>(node)]) {
        const Edge& edge = edges_[static_cast<size_t>(e)];
        const int other = edge.a == node ? edge.b : edge.a;
        if (CellGeometry::AngleDegrees(direction, nodes_[static_cast<size_t>(other)] -
                                                      nodes_[static_cast<size_t>(node)]) < kMinJunctionAngle)
            return false;
    }
    return true;
}

// Returns -1 when nothing is hit, with tHit infinite and uHit left unset. A skip value of -1
// matches no node. Contact at p itself does not count, as t must exceed 1e-9.
int CellRoadGrower::FirstHit(P p, P q, int skipA, int skipB, double& tHit, double& uHit) const {
    int best = -1;
    tHit = INFINITY;
    const double minX = std::min(p.x, q.x), maxX = std::max(p.x, q.x), minZ = std::min(p.z, q.z),
                 maxZ = std::max(p.z, q.z);
    for (size_t e = 0; e < edges_.size(); ++e) {
        const Edge& edge = edges_[e];
        if (edge.a == skipA || edge.b == skipA || edge.a == skipB || edge.b == skipB) continue;
        const P c = nodes_[static_cast<size_t>(edge.a)], d = nodes_[static_cast<size_t>(edge.b)];
        // Edges whose box lies clear of the segment's box cannot meet it, which spares the exact
        // test.
        if (std::max(c.x, d.x) < minX || std::min(c.x, d.x) > maxX || std::max(c.z, d.z) < minZ ||
            std::min(c.z, d.z) > maxZ)
            continue;
        double t, u;
        if (CellGeometry::Intersect(p, q, c, d, t, u) && t > 1e-9 && t < tHit) {
            tHit = t;
            uHit = u;
            best = static_cast<int>(e);
        }
    }
    return best;
}

bool CellRoadGrower::Neighbours(int a, int b) const {
    for (int e : incident_[static_cast<size_t>(a)]) {
        const Edge& edge = edges_[static_cast<size_t>(e)];
        if (edge.a == b || edge.b == b) return true;
    }
    return false;
}

bool CellRoadGrower::Join(int from, int to, double minLength) {
    const P p = nodes_[static_cast<size_t>(from)], q = nodes_[static_cast<size_t>(to)];
    if (from == to || Neighbours(from, to) || Length(q - p) < minLength) return false;
    if (!AngleClear(from, q - p) || !AngleClear(to, p - q)) return false;
    double t, u;
    if (FirstHit(p, q, from, to, t, u) >= 0) return false;
    // A line between two outline nodes can cross no edge and still run outside a concave outline.
    // As nothing is crossed, its midpoint tells which side the whole line is on.
    if (!CellGeometry::Inside(outline_, (p + q) * 0.5)) return false;
    AddEdge(from, to, p_.roadWidth, false);
    return true;
}

void CellRoadGrower::TryGrow(const Item& item, P direction) {
    const int from = item.node;
    const P p = nodes_[static_cast<size_t>(from)];
    // With a growthRate of 0.5, a drawn length of 20 becomes 45 at depth 2 (20 x 1.5 x 1.5).
    const double length =
        rng_.Range(p_.minSegmentSize, p_.maxSegmentSize) * std::pow(1.0 + p_.growthRate, item.depth);
    const double minLength = 0.5 * p_.minSegmentSize;
    const P q = p + direction * length;
    double t, u;
    const int hit = FirstHit(p, q, from, -1, t, u);

    // What the new road would meet: a node, or a point on an edge, and how far along it that is.
    int meetNode = -1, meetEdge = -1;
    P meetAt;
    double meetDistance = 0;
    if (hit >= 0) {
        const Edge& edge = edges_[static_cast<size_t>(hit)];
        const P c = nodes_[static_cast<size_t>(edge.a)], d = nodes_[static_cast<size_t>(edge.b)];
        meetAt = c + (d - c) * u;
        meetDistance = length * t;
        meetEdge = hit;
        // The nearer end of the crossed edge is taken if it is within snapSize of the crossing.
        // meetEdge stays set as well, but a node has precedence below.
        double nearest = p_.snapSize;
        for (int end : {edge.a, edge.b})
            if (const double d = Length(nodes_[static_cast<size_t>(end)] - meetAt); d <= nearest) {
                nearest = d;
                meetNode = end;
            }
    } else {
        // FirstHit passed over the edges at `from`, so a way without a hit can still leave the
        // outline.
        if (!CellGeometry::Inside(outline_, q)) return;
        double best = p_.snapSize;
        for (size_t v = 0; v < nodes_.size(); ++v) {
            const double d = Length(nodes_[v] - q);
            if (static_cast<int>(v) != from && d <= best) {
                best = d;
                meetNode = static_cast<int>(v);
            }
        }
        // Edges are searched only when no node is near: with a snapSize of 12, a node 10 away wins
        // over an edge 3 away.
        if (meetNode < 0) {
            best = p_.snapSize;
            for (size_t e = 0; e < edges_.size(); ++e) {
                const Edge& edge = edges_[e];
                if (edge.a == from || edge.b == from) continue;
                const P c = nodes_[static_cast<size_t>(edge.a)], d = nodes_[static_cast<size_t>(edge.b)];
                const double dist = CellGeometry::DistanceToSegment(q, c, d);
                if (dist <= best) {
                    best = dist;
                    meetEdge = static_cast<int>(e);
                    const P cd = d - c;
                    // The point of the edge closest to q, held between its ends; kEps keeps an
                    // edge without length from dividing by zero.
                    meetAt = c + cd * std::clamp(Dot(q - c, cd) / std::max(Dot(cd, cd), kEps), 0.0, 1.0);
                }
            }
        }
        meetDistance = meetNode >= 0 ? Length(nodes_[static_cast<size_t>(meetNode)] - p) : Length(meetAt - p);
    }

    if (meetNode < 0 && meetEdge < 0) {
        if (nodes_.size() >= maxNodes_) return;
        const int created = AddNode(q, false);
        AddEdge(from, created, p_.roadWidth, false);
        queue_.push_back({created, direction, item.depth + 1, false});
        return;
    }
    // A number is drawn only for a connectivity strictly between 0 and 1, so at either limit the
    // later draws shift.
    const bool join = p_.connectivity >= 1 || (p_.connectivity > 0 && rng_.Value() < p_.connectivity);
    if (join) {
        if (meetNode >= 0) {
            Join(from, meetNode, minLength);
            return;
        }
        // Check the way first, so that a refused join leaves the edge whole.
        double t2, u2;
        const Edge& edge = edges_[static_cast<size_t>(meetEdge)];
        // The met edge touches both of its ends, so both calls pass over it. Each call still tests
        // the other edges at the end that its twin skips.
        if (Length(meetAt - p) < minLength || !AngleClear(from, meetAt - p) ||
            FirstHit(p, meetAt, from, edge.a, t2, u2) >= 0 ||
            FirstHit(p, meetAt, from, edge.b, t2, u2) >= 0 ||
            !CellGeometry::Inside(outline_, (p + meetAt) * 0.5) || nodes_.size() >= maxNodes_)
            return;
        const int m = SplitEdge(meetEdge, meetAt);
        // SplitEdge may have returned an existing end, which can already be joined to `from`.
        if (m != from && !Neighbours(from, m)) AddEdge(from, m, p_.roadWidth, false);
        return;
    }
    // A dead end, stopping short of what it would have met by a road width beyond that road's edge; it
    // grows no further.
    double meetWidth = 0;
    if (meetEdge >= 0) meetWidth = edges_[static_cast<size_t>(meetEdge)].width;
    if (meetNode >= 0)
        for (int e : incident_[static_cast<size_t>(meetNode)])
            meetWidth = std::max(meetWidth, edges_[static_cast<size_t>(e)].width);
    // Distances run to centre lines. Meeting a road 10 wide at 30 with a roadWidth of 6 gives 30 -
    // 6 - 5 = 19.
    const double endLength = std::min(length, meetDistance) - p_.roadWidth - meetWidth / 2;
    if (endLength < minLength || nodes_.size() >= maxNodes_) return;
    const P end = p + direction * endLength;
    if (!CellGeometry::Inside(outline_, end)) return;
    double t3, u3;
    if (FirstHit(p, end, from, -1, t3, u3) >= 0) return;
    const int created = AddNode(end, false);
    AddEdge(from, created, p_.roadWidth, false);
}

void CellRoadGrower::Grow() {
    const double area = std::abs(CellGeometry::Area(outline_));
    // One node for each quarter of a smallest segment squared: segments of 20 give 100, so an area
    // of 50000 allows 500 nodes beyond the ring. The floor of 1e-6 avoids a division by zero.
    const double perNode = std::max(p_.minSegmentSize * p_.minSegmentSize * 0.25, 1e-6);
    maxNodes_ = nodes_.size() + static_cast<size_t>(std::clamp(area / perNode, 16.0, 4000.0));
    while (!queue_.empty()) {
        const Item item = queue_.front();
        queue_.pop_front();
        std::vector<P> directions;
        if (item.seed) {
            directions.push_back(item.direction);
        } else {
            // The degree counts the road the node was reached by, hence j starts at 1. Degree 4
            // tries 90, 180 and 270 degrees from the way back, before jitter.
            const int degree = rng_.Range(p_.minDegree, p_.maxDegree + 1);
            const double back = PortableMath::Atan2(-item.direction.z, -item.direction.x);
            for (int j = 1; j < degree; ++j) {
                const double angle =
                    back + 2 * kPi * j / degree +
                    rng_.Range(static_cast<float>(-kJitter), static_cast<float>(kJitter)) * kPi / 180;
                directions.push_back({PortableMath::Cos(angle), PortableMath::Sin(angle)});
            }
        }
        // Tested right before each attempt, because an earlier direction of the same node may just
        // have added a road.
        for (const P& d : directions)
            if (AngleClear(item.node, d)) TryGrow(item, d);
    }
}

}  // namespace rc
