#pragma once

#include <iosfwd>

namespace rc {

// `rocketcity tool triangulate`: reads an outline from `in`, one point a line as "x z" (blank lines are
// skipped), and writes EarClipper::Triangulate's indices to `out`, one triangle a line as "a b c". A line
// that is not two finite numbers is reported on `err` as "line N: ..." and nothing is written to `out`.
// Returns 0, or 2 for unreadable input.
int RunTriangulateTool(std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace rc
