#include "platform/roads/CellGenerator.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/RandomGenerator.h"
#include "platform/roads/PlanarFaces.h"

namespace rc {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kEps = 1e-9;
// Two roads at a node keep at least this angle between them (degrees).
constexpr double kMinJunctionAngle = 25;
// Random turn of a grown direction off its even spread (degrees).
constexpr double kJitter = 6;
// Gap between neighbouring lots, and between a lot and the edge of its road.
constexpr double kLotGap = 0.5;
constexpr double kLotMargin = 0.25;
constexpr int kMaxSplitDepth = 16;

struct P {
    double x = 0, z = 0;
};
P operator+(P a, P b) {
    return {a.x + b.x, a.z + b.z};
}
P operator-(P a, P b) {
    return {a.x - b.x, a.z - b.z};
}
P operator*(P a, double s) {
    return {a.x * s, a.z * s};
}
double Dot(P a, P b) {
    return a.x * b.x + a.z * b.z;
}
double Cross(P a, P b) {
    return a.x * b.z - a.z * b.x;
}
double Length(P a) {
    return std::hypot(a.x, a.z);
}
P Unit(P a) {
    const double l = Length(a);
    return l > 0 ? a * (1 / l) : P{};
}
P LeftNormal(P d) {
    return Unit({-d.z, d.x});
}

double Area(const std::vector<P>& poly) {
    double twice = 0;
    for (size_t i = 0, n = poly.size(); i < n; ++i) twice += Cross(poly[i], poly[(i + 1) % n]);
    return twice / 2;
}

double AngleDegrees(P u, P v) {
    const double l = Length(u) * Length(v);
    if (l == 0) return 180;
    return std::acos(std::clamp(Dot(u, v) / l, -1.0, 1.0)) * 180 / kPi;
}

double DistanceToSegment(P p, P a, P b) {
    const P d = b - a;
    const double l2 = Dot(d, d);
    const double t = l2 > 0 ? std::clamp(Dot(p - a, d) / l2, 0.0, 1.0) : 0.0;
    return Length(p - (a + d * t));
}

// Where segment pq first meets segment cd, as t along pq (and u along cd); false when they do not meet.
bool Intersect(P p, P q, P c, P d, double& t, double& u) {
    const P r = q - p, s = d - c;
    const double denom = Cross(r, s);
    const P cp = c - p;
    if (std::abs(denom) < kEps * (Length(r) * Length(s) + kEps)) {
        if (std::abs(Cross(cp, r)) > kEps * (Length(r) * Length(cp) + kEps)) return false;  // parallel apart
        const double rr = Dot(r, r);
        if (rr == 0) return false;
        const double t0 = Dot(cp, r) / rr, t1 = Dot(d - p, r) / rr;
        const double lo = std::min(t0, t1), hi = std::max(t0, t1);
        if (hi < 0 || lo > 1) return false;
        t = std::max(lo, 0.0);
        const double ss = Dot(s, s);
        u = ss > 0 ? std::clamp(Dot(p + r * t - c, s) / ss, 0.0, 1.0) : 0.0;
        return true;
    }
    t = Cross(cp, s) / denom;
    u = Cross(cp, r) / denom;
    return t >= -kEps && t <= 1 + kEps && u >= -kEps && u <= 1 + kEps;
}

bool Inside(const std::vector<P>& poly, P p) {
    bool inside = false;
    for (size_t i = 0, n = poly.size(), j = n - 1; i < n; j = i++) {
        const P a = poly[i], b = poly[j];
        if ((a.z > p.z) != (b.z > p.z) && p.x < a.x + (p.z - a.z) * (b.x - a.x) / (b.z - a.z))
            inside = !inside;
    }
    return inside;
}

// A polygon whose edge i (from corner i to corner i + 1) carries a label: the width of the road along it,
// or 0 for a cut.
struct Piece {
    std::vector<P> points;
    std::vector<double> widths;
};

// Keeps the part of a convex polygon where Dot(x - a, normal) >= shift; the edge along the line gets
// `label`.
Piece ClipHalfPlane(const Piece& in, P a, P normal, double shift, double label) {
    Piece out;
    const size_t n = in.points.size();
    auto side = [&](P x) { return Dot(x - a, normal) - shift; };
    for (size_t i = 0; i < n; ++i) {
        const P cur = in.points[i], nxt = in.points[(i + 1) % n];
        const double sc = side(cur), sn = side(nxt);
        if (sc >= 0) {
            out.points.push_back(cur);
            out.widths.push_back(in.widths[i]);
        }
        if ((sc >= 0) != (sn >= 0)) {
            const double t = sc / (sc - sn);
            out.points.push_back(cur + (nxt - cur) * t);
            // Leaving the kept side the new edge runs along the line; entering, it continues the old edge.
            out.widths.push_back(sc >= 0 ? label : in.widths[i]);
        }
    }
    return out;
}

Piece Rectangle(P lo, P hi) {
    return {{{lo.x, lo.z}, {hi.x, lo.z}, {hi.x, hi.z}, {lo.x, hi.z}}, {0, 0, 0, 0}};
}

// The intersection of the inner half-planes of the piece's edges, each pulled in by its width / 2 plus the
// margin (roads) or by half the lot gap (cuts). Inside the piece's kernel, so inside the piece; convex.
Piece PullBack(const Piece& piece) {
    P lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
    for (const P& p : piece.points) {
        lo = {std::min(lo.x, p.x), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.z, p.z)};
    }
    Piece lot = Rectangle(lo - P{1, 1}, hi + P{1, 1});
    const size_t n = piece.points.size();
    for (size_t i = 0; i < n && lot.points.size() >= 3; ++i) {
        const P a = piece.points[i], b = piece.points[(i + 1) % n];
        if (Length(b - a) < kEps) continue;
        const double w = piece.widths[i];
        const double shift = w > 0 ? w / 2 + kLotMargin : kLotGap / 2;
        lot = ClipHalfPlane(lot, a, LeftNormal(b - a), shift, w);
    }
    return lot;
}

// A convex polygon pulled in by `d` on every side.
std::vector<P> Inset(const std::vector<P>& convex, double d) {
    Piece out{convex, std::vector<double>(convex.size(), 0)};
    const size_t n = convex.size();
    for (size_t i = 0; i < n && out.points.size() >= 3; ++i) {
        const P a = convex[i], b = convex[(i + 1) % n];
        if (Length(b - a) < kEps) continue;
        out = ClipHalfPlane(out, a, LeftNormal(b - a), d, 0);
    }
    return out.points;
}

// The part of `subject` inside the convex polygon `clip`.
std::vector<P> ClipConvex(const std::vector<P>& subject, const std::vector<P>& clip) {
    Piece out{subject, std::vector<double>(subject.size(), 0)};
    const size_t n = clip.size();
    for (size_t i = 0; i < n && out.points.size() >= 3; ++i) {
        const P a = clip[i], b = clip[(i + 1) % n];
        if (Length(b - a) < kEps) continue;
        out = ClipHalfPlane(out, a, LeftNormal(b - a), 0, 0);
    }
    return out.points;
}

// Separating-axis test for two convex counter-clockwise polygons; touching does not count as overlap.
bool ConvexOverlap(const std::vector<P>& a, const std::vector<P>& b) {
    for (const std::vector<P>* poly : {&a, &b}) {
        const size_t n = poly->size();
        for (size_t i = 0; i < n; ++i) {
            const P e = (*poly)[(i + 1) % n] - (*poly)[i];
            const P axis = LeftNormal(e);
            double aMin = INFINITY, aMax = -INFINITY, bMin = INFINITY, bMax = -INFINITY;
            for (const P& p : a) aMin = std::min(aMin, Dot(p, axis)), aMax = std::max(aMax, Dot(p, axis));
            for (const P& p : b) bMin = std::min(bMin, Dot(p, axis)), bMax = std::max(bMax, Dot(p, axis));
            if (aMax <= bMin + 1e-7 || bMax <= aMin + 1e-7) return false;
        }
    }
    return true;
}

// How far a segment comes to a convex polygon (0 when it touches or enters it).
double SegmentToConvex(P a, P b, const std::vector<P>& poly) {
    const size_t n = poly.size();
    bool inside = true;
    for (size_t i = 0; i < n; ++i)
        if (Cross(poly[(i + 1) % n] - poly[i], a - poly[i]) < 0) inside = false;
    if (inside) return 0;
    double best = INFINITY;
    for (size_t i = 0; i < n; ++i) {
        const P c = poly[i], d = poly[(i + 1) % n];
        double t, u;
        if (Intersect(a, b, c, d, t, u)) return 0;
        best = std::min(
            {best, DistanceToSegment(a, c, d), DistanceToSegment(b, c, d), DistanceToSegment(c, a, b)});
    }
    return best;
}

// Cuts a simple polygon along the line through `c` across `axis` into the pieces on either side. Corners
// on the line are avoided by nudging the line. Empty when the line misses the polygon.
std::vector<Piece> SplitByLine(const Piece& piece, P c, P axis, double scale) {
    const std::vector<P>& pts = piece.points;
    const size_t n = pts.size();
    std::vector<double> s(n);
    for (int attempt = 0;; ++attempt) {
        bool clear = true;
        for (size_t i = 0; i < n; ++i) {
            s[i] = Dot(pts[i] - c, axis);
            if (std::abs(s[i]) < 1e-7 * scale) clear = false;
        }
        if (clear) break;
        if (attempt == 6) return {};
        c = c + axis * (1e-4 * scale * (attempt + 1));
    }
    // The outline with the crossing points put in; crossings are paired in their order along the line.
    struct Vertex {
        P p;
        double width;  // of the edge that starts here
        double side;   // 0 at a crossing
        double along;
        int partner = -1;
    };
    std::vector<Vertex> ring;
    std::vector<int> crossings;
    const P dir{-axis.z, axis.x};
    for (size_t i = 0; i < n; ++i) {
        ring.push_back({pts[i], piece.widths[i], s[i], 0});
        const size_t j = (i + 1) % n;
        if ((s[i] > 0) != (s[j] > 0)) {
            const double t = s[i] / (s[i] - s[j]);
            const P x = pts[i] + (pts[j] - pts[i]) * t;
            crossings.push_back(static_cast<int>(ring.size()));
            ring.push_back({x, piece.widths[i], 0, Dot(x, dir)});
        }
    }
    if (crossings.size() < 2 || crossings.size() % 2) return {};
    std::vector<int> order = crossings;
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return ring[static_cast<size_t>(a)].along < ring[static_cast<size_t>(b)].along;
    });
    for (size_t k = 0; k + 1 < order.size(); k += 2) {
        ring[static_cast<size_t>(order[k])].partner = order[k + 1];
        ring[static_cast<size_t>(order[k + 1])].partner = order[k];
    }
    const size_t m = ring.size();
    std::vector<char> used(m, 0);
    std::vector<Piece> pieces;
    for (size_t start = 0; start < m; ++start) {
        if (used[start] || ring[start].side == 0) continue;
        Piece out;
        size_t i = start;
        for (size_t guard = 0; guard < 2 * m + 2; ++guard) {
            used[i] = 1;
            if (ring[i].side == 0) {
                // Arrived at a crossing: the piece runs along the cut to the partner, then on from there.
                const size_t j = static_cast<size_t>(ring[i].partner);
                out.points.push_back(ring[i].p);
                out.widths.push_back(0);
                used[j] = 1;
                out.points.push_back(ring[j].p);
                out.widths.push_back(ring[j].width);
                i = (j + 1) % m;
            } else {
                out.points.push_back(ring[i].p);
                out.widths.push_back(ring[i].width);
                i = (i + 1) % m;
            }
            if (i == start) break;
        }
        if (i != start) return {};  // not a simple polygon after all
        if (out.points.size() >= 3 && Area(out.points) > 0) pieces.push_back(std::move(out));
    }
    return pieces.size() >= 2 ? pieces : std::vector<Piece>{};
}

// The minimum-area rectangle around the points: its centre, its long axis (unit) and its two sides.
struct Box {
    P centre;
    P axis;
    double longSide = 0, shortSide = 0;
};

Box OrientedBox(const std::vector<P>& points) {
    std::vector<P> sorted = points;
    std::sort(sorted.begin(), sorted.end(), [](P a, P b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
    std::vector<P> hull;
    for (int pass = 0; pass < 2; ++pass) {
        const size_t base = hull.size();
        for (const P& p : sorted) {
            while (hull.size() >= base + 2 &&
                   Cross(hull.back() - hull[hull.size() - 2], p - hull[hull.size() - 2]) <= 0)
                hull.pop_back();
            hull.push_back(p);
        }
        hull.pop_back();
        std::reverse(sorted.begin(), sorted.end());
    }
    Box best;
    double bestArea = INFINITY;
    for (size_t i = 0; i < hull.size(); ++i) {
        const P e = Unit(hull[(i + 1) % hull.size()] - hull[i]);
        if (Length(e) == 0) continue;
        const P f{-e.z, e.x};
        double eMin = INFINITY, eMax = -INFINITY, fMin = INFINITY, fMax = -INFINITY;
        for (const P& p : hull) {
            eMin = std::min(eMin, Dot(p, e)), eMax = std::max(eMax, Dot(p, e));
            fMin = std::min(fMin, Dot(p, f)), fMax = std::max(fMax, Dot(p, f));
        }
        const double area = (eMax - eMin) * (fMax - fMin);
        if (area < bestArea) {
            bestArea = area;
            const P centre = e * ((eMin + eMax) / 2) + f * ((fMin + fMax) / 2);
            const bool eLong = eMax - eMin >= fMax - fMin;
            best = {centre, eLong ? e : f, std::max(eMax - eMin, fMax - fMin),
                    std::min(eMax - eMin, fMax - fMin)};
        }
    }
    return best;
}

CellParameters Sanitized(const CellParameters& in) {
    CellParameters p = in;
    bool changed = false;
    auto fix = [&](float& v, float lo, float hi, float fallback) {
        const float before = v;
        if (!std::isfinite(v)) v = fallback;
        v = std::clamp(v, lo, hi);
        changed |= !(before == v);
    };
    fix(p.roadWidth, 0.1f, 1e4f, 6);
    fix(p.minSegmentSize, 1, 1e5f, 20);
    fix(p.maxSegmentSize, p.minSegmentSize, 1e5f, p.minSegmentSize);
    fix(p.snapSize, 0, p.minSegmentSize, 0);
    fix(p.connectivity, 0, 1, 0.5f);
    fix(p.growthRate, 0, 10, 0);
    fix(p.lotSize, 1, 1e5f, 12);
    const int minDegree = std::clamp(p.minDegree, 1, 16), maxDegree = std::clamp(p.maxDegree, minDegree, 16);
    changed |= minDegree != p.minDegree || maxDegree != p.maxDegree;
    p.minDegree = minDegree;
    p.maxDegree = maxDegree;
    if (changed) Log::Warning("Cell generation: parameters outside their range were brought into it");
    return p;
}

class Generator {
public:
    Generator(const CellParameters& p) : p_(p), rng_(static_cast<uint64_t>(static_cast<uint32_t>(p.seed))) {}

    CellLayout Run(std::vector<P> outline, std::vector<double> widths) {
        outline_ = outline;
        double lo = INFINITY, hi = -INFINITY;
        for (const P& q : outline) lo = std::min({lo, q.x, q.z}), hi = std::max({hi, q.x, q.z});
        scale_ = std::max(hi - lo, 1.0);
        BuildBoundary(outline, widths);
        Grow();
        CellLayout layout;
        for (size_t i = 0; i < nodes_.size(); ++i) {
            layout.nodes.emplace_back(static_cast<float>(nodes_[i].x), static_cast<float>(nodes_[i].z));
            layout.onBoundary.push_back(boundary_[i]);
        }
        for (const E& e : edges_)
            if (!e.boundary) layout.roads.push_back({e.a, e.b});
        CutLots(layout);
        PlaceBuildings(layout);
        return layout;
    }

private:
    struct E {
        int a, b;
        double width;
        bool boundary;
    };
    struct Item {
        int node;
        P direction;
        int depth;
        bool seed;
    };

    int AddNode(P p, bool onBoundary) {
        nodes_.push_back(p);
        boundary_.push_back(onBoundary);
        incident_.emplace_back();
        return static_cast<int>(nodes_.size()) - 1;
    }
    void AddEdge(int a, int b, double width, bool onBoundary) {
        edges_.push_back({a, b, width, onBoundary});
        incident_[static_cast<size_t>(a)].push_back(static_cast<int>(edges_.size()) - 1);
        incident_[static_cast<size_t>(b)].push_back(static_cast<int>(edges_.size()) - 1);
    }
    // Puts a node into edge e at `at`; an end of the edge that is nearly there is used instead.
    int SplitEdge(int e, P at) {
        E& edge = edges_[static_cast<size_t>(e)];
        for (int end : {edge.a, edge.b})
            if (Length(nodes_[static_cast<size_t>(end)] - at) < 1e-6 * scale_) return end;
        const int m = AddNode(at, edge.boundary);
        const int b = edge.b;
        edge.b = m;
        auto& atB = incident_[static_cast<size_t>(b)];
        const int rest = static_cast<int>(edges_.size());
        std::replace(atB.begin(), atB.end(), e, rest);
        incident_[static_cast<size_t>(m)].push_back(e);
        const E copy = edges_[static_cast<size_t>(e)];
        edges_.push_back({m, b, copy.width, copy.boundary});
        incident_[static_cast<size_t>(m)].push_back(rest);
        return m;
    }

    void BuildBoundary(const std::vector<P>& outline, const std::vector<double>& widths) {
        const double meanSegment = (p_.minSegmentSize + p_.maxSegmentSize) / 2.0;
        const double seedSpacing = 2 * meanSegment;
        const size_t n = outline.size();
        std::vector<int> ring;
        for (size_t i = 0; i < n; ++i) {
            const P a = outline[i], b = outline[(i + 1) % n];
            ring.push_back(AddNode(a, true));
            ringWidths_.push_back(widths[i]);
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

    bool AngleClear(int node, P direction) const {
        for (int e : incident_[static_cast<size_t>(node)]) {
            const E& edge = edges_[static_cast<size_t>(e)];
            const int other = edge.a == node ? edge.b : edge.a;
            if (AngleDegrees(direction, nodes_[static_cast<size_t>(other)] -
                                            nodes_[static_cast<size_t>(node)]) < kMinJunctionAngle)
                return false;
        }
        return true;
    }

    // The first edge (not at `skipA` or `skipB`) that segment pq runs into: its index, t along pq, u along
    // it.
    int FirstHit(P p, P q, int skipA, int skipB, double& tHit, double& uHit) const {
        int best = -1;
        tHit = INFINITY;
        const double minX = std::min(p.x, q.x), maxX = std::max(p.x, q.x), minZ = std::min(p.z, q.z),
                     maxZ = std::max(p.z, q.z);
        for (size_t e = 0; e < edges_.size(); ++e) {
            const E& edge = edges_[e];
            if (edge.a == skipA || edge.b == skipA || edge.a == skipB || edge.b == skipB) continue;
            const P c = nodes_[static_cast<size_t>(edge.a)], d = nodes_[static_cast<size_t>(edge.b)];
            if (std::max(c.x, d.x) < minX || std::min(c.x, d.x) > maxX || std::max(c.z, d.z) < minZ ||
                std::min(c.z, d.z) > maxZ)
                continue;
            double t, u;
            if (Intersect(p, q, c, d, t, u) && t > 1e-9 && t < tHit) {
                tHit = t;
                uHit = u;
                best = static_cast<int>(e);
            }
        }
        return best;
    }

    bool Neighbours(int a, int b) const {
        for (int e : incident_[static_cast<size_t>(a)]) {
            const E& edge = edges_[static_cast<size_t>(e)];
            if (edge.a == b || edge.b == b) return true;
        }
        return false;
    }

    // A straight road from node `from` to node `to`, if nothing is in its way and it is not too short.
    bool Join(int from, int to, double minLength) {
        const P p = nodes_[static_cast<size_t>(from)], q = nodes_[static_cast<size_t>(to)];
        if (from == to || Neighbours(from, to) || Length(q - p) < minLength) return false;
        if (!AngleClear(from, q - p) || !AngleClear(to, p - q)) return false;
        double t, u;
        if (FirstHit(p, q, from, to, t, u) >= 0) return false;
        if (!Inside(outline_, (p + q) * 0.5)) return false;
        AddEdge(from, to, p_.roadWidth, false);
        return true;
    }

    void TryGrow(const Item& item, P direction) {
        const int from = item.node;
        const P p = nodes_[static_cast<size_t>(from)];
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
            const E& edge = edges_[static_cast<size_t>(hit)];
            const P c = nodes_[static_cast<size_t>(edge.a)], d = nodes_[static_cast<size_t>(edge.b)];
            meetAt = c + (d - c) * u;
            meetDistance = length * t;
            meetEdge = hit;
            double nearest = p_.snapSize;
            for (int end : {edge.a, edge.b})
                if (const double d = Length(nodes_[static_cast<size_t>(end)] - meetAt); d <= nearest) {
                    nearest = d;
                    meetNode = end;
                }
        } else {
            if (!Inside(outline_, q)) return;
            double best = p_.snapSize;
            for (size_t v = 0; v < nodes_.size(); ++v) {
                const double d = Length(nodes_[v] - q);
                if (static_cast<int>(v) != from && d <= best) {
                    best = d;
                    meetNode = static_cast<int>(v);
                }
            }
            if (meetNode < 0) {
                best = p_.snapSize;
                for (size_t e = 0; e < edges_.size(); ++e) {
                    const E& edge = edges_[e];
                    if (edge.a == from || edge.b == from) continue;
                    const P c = nodes_[static_cast<size_t>(edge.a)], d = nodes_[static_cast<size_t>(edge.b)];
                    const double dist = DistanceToSegment(q, c, d);
                    if (dist <= best) {
                        best = dist;
                        meetEdge = static_cast<int>(e);
                        const P cd = d - c;
                        meetAt = c + cd * std::clamp(Dot(q - c, cd) / std::max(Dot(cd, cd), kEps), 0.0, 1.0);
                    }
                }
            }
            meetDistance =
                meetNode >= 0 ? Length(nodes_[static_cast<size_t>(meetNode)] - p) : Length(meetAt - p);
        }

        if (meetNode < 0 && meetEdge < 0) {
            if (nodes_.size() >= maxNodes_) return;
            const int created = AddNode(q, false);
            AddEdge(from, created, p_.roadWidth, false);
            queue_.push_back({created, direction, item.depth + 1, false});
            return;
        }
        const bool join = p_.connectivity >= 1 || (p_.connectivity > 0 && rng_.Value() < p_.connectivity);
        if (join) {
            if (meetNode >= 0) {
                Join(from, meetNode, minLength);
                return;
            }
            // Check the way first, so that a refused join leaves the edge whole.
            double t2, u2;
            const E& edge = edges_[static_cast<size_t>(meetEdge)];
            if (Length(meetAt - p) < minLength || !AngleClear(from, meetAt - p) ||
                FirstHit(p, meetAt, from, edge.a, t2, u2) >= 0 ||
                FirstHit(p, meetAt, from, edge.b, t2, u2) >= 0 || !Inside(outline_, (p + meetAt) * 0.5) ||
                nodes_.size() >= maxNodes_)
                return;
            const int m = SplitEdge(meetEdge, meetAt);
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
        const double endLength = std::min(length, meetDistance) - p_.roadWidth - meetWidth / 2;
        if (endLength < minLength || nodes_.size() >= maxNodes_) return;
        const P end = p + direction * endLength;
        if (!Inside(outline_, end)) return;
        double t3, u3;
        if (FirstHit(p, end, from, -1, t3, u3) >= 0) return;
        const int created = AddNode(end, false);
        AddEdge(from, created, p_.roadWidth, false);
    }

    void Grow() {
        const double area = std::abs(Area(outline_));
        const double perNode = std::max(p_.minSegmentSize * p_.minSegmentSize * 0.25, 1e-6);
        maxNodes_ = nodes_.size() + static_cast<size_t>(std::clamp(area / perNode, 16.0, 4000.0));
        while (!queue_.empty()) {
            const Item item = queue_.front();
            queue_.pop_front();
            std::vector<P> directions;
            if (item.seed) {
                directions.push_back(item.direction);
            } else {
                const int degree = rng_.Range(p_.minDegree, p_.maxDegree + 1);
                const double back = std::atan2(-item.direction.z, -item.direction.x);
                for (int j = 1; j < degree; ++j) {
                    const double angle =
                        back + 2 * kPi * j / degree +
                        rng_.Range(static_cast<float>(-kJitter), static_cast<float>(kJitter)) * kPi / 180;
                    directions.push_back({std::cos(angle), std::sin(angle)});
                }
            }
            for (const P& d : directions)
                if (AngleClear(item.node, d)) TryGrow(item, d);
        }
    }

    void CutLots(CellLayout& layout) {
        std::vector<PlanarFaces::Edge> all;
        for (const E& e : edges_) all.push_back({e.a, e.b});
        std::vector<Vector2z> points;
        for (const P& q : nodes_) points.emplace_back(static_cast<float>(q.x), static_cast<float>(q.z));
        std::vector<Vector2z> directions;
        for (const E& e : edges_) {
            const P d = nodes_[static_cast<size_t>(e.b)] - nodes_[static_cast<size_t>(e.a)];
            directions.emplace_back(static_cast<float>(d.x), static_cast<float>(d.z));
            directions.emplace_back(static_cast<float>(-d.x), static_cast<float>(-d.z));
        }
        std::vector<double> areas;
        for (const E& e : edges_) {
            const double term =
                0.5 * Cross(nodes_[static_cast<size_t>(e.a)], nodes_[static_cast<size_t>(e.b)]);
            areas.push_back(term);
            areas.push_back(-term);
        }
        for (const std::vector<int>& face : PlanarFaces::BoundedFaces(points, all, directions, areas)) {
            Piece block;
            for (int h : face) {
                block.points.push_back(nodes_[static_cast<size_t>(PlanarFaces::From(all, h))]);
                block.widths.push_back(edges_[static_cast<size_t>(h >> 1)].width);
            }
            Split(block, 0, layout);
        }
    }

    bool HasRoadEdge(const Piece& piece) const {
        return std::any_of(piece.widths.begin(), piece.widths.end(), [](double w) { return w > 0; });
    }

    // A lot for the piece, or an empty one when none fits; `blocked` tells a dead end runs into it.
    Piece MakeLot(const Piece& piece, bool& blocked) const {
        blocked = false;
        Piece lot = PullBack(piece);
        if (lot.points.size() < 3 || Area(lot.points) < MinLotArea()) return {};
        // Slivers are left empty: nothing could stand on them.
        if (OrientedBox(lot.points).shortSide < std::max(2.0, p_.lotSize / 4.0)) return {};
        for (const E& e : edges_) {
            const P a = nodes_[static_cast<size_t>(e.a)], b = nodes_[static_cast<size_t>(e.b)];
            if (SegmentToConvex(a, b, lot.points) < e.width / 2 - 1e-6) {
                blocked = true;
                return {};
            }
        }
        return lot;
    }

    double MinLotArea() const { return p_.lotSize * p_.lotSize / 10; }

    void Split(const Piece& piece, int depth, CellLayout& layout) {
        if (piece.points.size() < 3 || Area(piece.points) < MinLotArea() || !HasRoadEdge(piece)) return;
        const Box box = OrientedBox(piece.points);
        const double area = Area(piece.points);
        const bool small =
            (area <= p_.lotSize * p_.lotSize && box.longSide <= 2 * p_.lotSize) || depth >= kMaxSplitDepth;
        if (small) {
            bool blocked = false;
            Piece lot = MakeLot(piece, blocked);
            if (!lot.points.empty()) {
                Emit(std::move(lot), layout);
                return;
            }
            if (!blocked || depth >= kMaxSplitDepth || area < 2 * MinLotArea()) return;
        }
        const double offset = rng_.Range(-0.1f, 0.1f) * box.longSide;
        std::vector<Piece> pieces = SplitByLine(piece, box.centre + box.axis * offset, box.axis, scale_);
        if (pieces.empty()) {
            bool blocked = false;
            Piece lot = MakeLot(piece, blocked);
            if (!lot.points.empty()) Emit(std::move(lot), layout);
            return;
        }
        for (const Piece& part : pieces) Split(part, depth + 1, layout);
    }

    void Emit(Piece lot, CellLayout& layout) {
        // The frontage: the longest edge that lies along a road.
        int frontage = -1;
        double longest = 0;
        const size_t n = lot.points.size();
        for (size_t i = 0; i < n; ++i) {
            const double l = Length(lot.points[(i + 1) % n] - lot.points[i]);
            if (lot.widths[i] > 0 && l > longest) {
                longest = l;
                frontage = static_cast<int>(i);
            }
        }
        if (frontage < 0 || longest < 1e-3) return;
        for (const std::vector<P>& other : lots_)
            if (ConvexOverlap(other, lot.points)) return;
        lots_.push_back(lot.points);
        CellLayout::Lot out;
        for (const P& q : lot.points)
            out.outline.emplace_back(static_cast<float>(q.x), static_cast<float>(q.z));
        out.frontage = frontage;
        layout.lots.push_back(std::move(out));
    }

    void PlaceBuildings(CellLayout& layout) {
        for (size_t i = 0; i < lots_.size(); ++i) {
            const std::vector<P>& lot = lots_[i];
            const Box box = OrientedBox(lot);
            std::vector<P> footprint;
            float height = 0;
            switch (p_.buildingType) {
                case BuildingType::Downtown:
                    footprint = Inset(lot, 0.5);
                    height = rng_.Range(20.0f, 60.0f);
                    break;
                case BuildingType::Industrial:
                    footprint = Inset(lot, std::min(3.0, 0.2 * box.shortSide));
                    height = rng_.Range(4.0f, 9.0f);
                    break;
                case BuildingType::Residential: {
                    const int f = layout.lots[i].frontage;
                    const P a = lot[static_cast<size_t>(f)],
                            b = lot[(static_cast<size_t>(f) + 1) % lot.size()];
                    const P along = Unit(b - a), in = LeftNormal(b - a);
                    double depth = 0;
                    for (const P& q : lot) depth = std::max(depth, Dot(q - a, in));
                    const double width = std::min(0.6 * Length(b - a), 10.0);
                    const double deep = std::min(0.45 * depth, 10.0);
                    const double setback = std::min(2.5, 0.25 * depth);
                    const P mid = (a + b) * 0.5 + in * setback;
                    const std::vector<P> house{mid - along * (width / 2), mid + along * (width / 2),
                                               mid + along * (width / 2) + in * deep,
                                               mid - along * (width / 2) + in * deep};
                    footprint = ClipConvex(house, lot);
                    height = rng_.Range(3.0f, 7.0f);
                    break;
                }
            }
            if (footprint.size() < 3 || Area(footprint) < 1) continue;
            CellLayout::Building building;
            for (const P& q : footprint)
                building.footprint.emplace_back(static_cast<float>(q.x), static_cast<float>(q.z));
            building.height = height;
            building.lot = static_cast<int>(i);
            layout.buildings.push_back(std::move(building));
        }
    }

    CellParameters p_;
    mutable RandomGenerator rng_;
    std::vector<P> outline_;
    double scale_ = 1;
    std::vector<P> nodes_;
    std::vector<bool> boundary_;
    std::vector<std::vector<int>> incident_;
    std::vector<E> edges_;
    std::vector<double> ringWidths_;
    std::deque<Item> queue_;
    size_t maxNodes_ = 0;
    std::vector<std::vector<P>> lots_;
};

}  // namespace

CellLayout CellGenerator::Generate(std::span<const Vector2z> outline, std::span<const float> edgeWidths,
                                   const CellParameters& parameters) {
    const CellParameters p = Sanitized(parameters);
    std::vector<P> points;
    std::vector<double> widths;
    for (size_t i = 0; i < outline.size(); ++i) {
        const P q{outline[i].x, outline[i].z};
        if (!std::isfinite(q.x) || !std::isfinite(q.z)) continue;
        const double w = i < edgeWidths.size() && std::isfinite(edgeWidths[i]) && edgeWidths[i] > 0
                             ? edgeWidths[i]
                             : p.roadWidth;
        if (!points.empty() && Length(points.back() - q) < 1e-6) {
            widths.back() = w;
            continue;
        }
        points.push_back(q);
        widths.push_back(w);
    }
    while (points.size() > 1 && Length(points.back() - points.front()) < 1e-6) {
        points.pop_back();
        widths.pop_back();
    }
    const double area = points.size() >= 3 ? Area(points) : 0;
    if (!(std::abs(area) > 1e-9)) {
        Log::Warning("Cell generation: the outline has no area; nothing is generated");
        return {};
    }
    if (area < 0) {
        // Turned round: edge i (i to i + 1) becomes the edge from the mirror corner, so its width moves.
        std::reverse(points.begin(), points.end());
        std::reverse(widths.begin(), widths.end());
        std::rotate(widths.begin(), widths.begin() + 1, widths.end());
    }
    Generator generator(p);
    return generator.Run(std::move(points), std::move(widths));
}

}  // namespace rc
