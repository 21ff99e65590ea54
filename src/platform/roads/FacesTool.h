#pragma once

#include <iosfwd>

namespace rc {

// `rocketcity tool faces`: reads a graph drawn in the ground plane from `in`, one vertex a line as
// "v ID x z" (ID an integer) and one edge a line as "e A B"; blank lines and lines starting with '#' are
// skipped, and edges may name vertices that come later. Writes every bounded face (PlanarFaces) to `out`,
// one a line as its vertex ids, counter-clockwise from the smallest, the faces in lexicographic order. A bad
// line (unknown kind, wrong count, a number that does not read, a repeated vertex id, an edge to a missing
// vertex, to itself, or repeated) is reported on `err` as "line N: ..." and nothing is written to `out`.
// Edges are taken as drawn: crossing edges are not detected. Returns 0, or 2 for unreadable input.
int RunFacesTool(std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace rc
