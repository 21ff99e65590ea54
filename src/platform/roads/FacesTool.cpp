/*
 * Turns a text graph into a sorted list of its bounded faces. Lines are read first and edges
 * resolved afterwards, which is what lets an edge name a later vertex. Vertex ids are swapped for
 * indices into points for the face search and back again for printing. Output starts only after
 * the last check, so a failed run leaves `out` untouched.
 */
#include "platform/roads/FacesTool.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <istream>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/NumberText.h"
#include "platform/roads/PlanarFaces.h"

namespace rc {

namespace {

constexpr std::string_view kSpace = " \t\r";

// The words are views into the caller's line and end with it. At the last word find_first_of
// returns npos, which std::min cuts down to the length left.
std::vector<std::string_view> Words(std::string_view rest) {
    std::vector<std::string_view> words;
    while (true) {
        const size_t start = rest.find_first_not_of(kSpace);
        if (start == std::string_view::npos) return words;
        rest.remove_prefix(start);
        const size_t end = std::min(rest.find_first_of(kSpace), rest.size());
        words.push_back(rest.substr(0, end));
        rest.remove_prefix(end);
    }
}

// std::from_chars takes no leading plus, so it is dropped first. The whole word must be used up:
// "12a" is refused, as is a lone "+".
bool ParseId(std::string_view word, long long& id) {
    if (!word.empty() && word.front() == '+') word.remove_prefix(1);
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), id);
    return ec == std::errc() && end == word.data() + word.size() && !word.empty();
}

bool ParseCoordinate(std::string_view word, float& value) {
    if (!word.empty() && word.front() == '+') word.remove_prefix(1);
    const auto [end, ec] = number_text::Parse(word, value);
    // The finite test also refuses words that read as infinity or not-a-number.
    return ec == std::errc() && end == word.data() + word.size() && !word.empty() && std::isfinite(value);
}

// Keeps the line number, so that an edge found bad after reading is still reported at its own
// line.
struct EdgeLine {
    long long a, b;
    int line;
};

}  // namespace

int RunFacesTool(std::istream& in, std::ostream& out, std::ostream& err) {
    std::map<long long, int> indexOf;  // vertex id -> index into points
    std::vector<long long> ids;
    std::vector<Vector2z> points;
    std::vector<EdgeLine> edgeLines;
    // Returns the exit code, so callers can report and leave in one statement.
    auto fail = [&](int number, const std::string& problem) {
        err << "line " << number << ": " << problem << "\n";
        return 2;
    };

    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();  // files written on Windows
        const std::vector<std::string_view> w = Words(line);
        if (w.empty() || w[0].front() == '#') continue;
        if (w[0] == "v") {
            long long id;
            Vector2z p;
            if (w.size() != 4) return fail(number, "expected \"v ID x z\", got \"" + line + "\"");
            if (!ParseId(w[1], id)) return fail(number, "\"" + std::string(w[1]) + "\" is not an integer id");
            if (!ParseCoordinate(w[2], p.x) || !ParseCoordinate(w[3], p.z))
                return fail(number, "expected two finite numbers after the id, got \"" + line + "\"");
            // The index is the size before the push, which keeps ids and points in step.
            if (!indexOf.emplace(id, static_cast<int>(points.size())).second)
                return fail(number, "vertex " + std::to_string(id) + " is already defined");
            ids.push_back(id);
            points.push_back(p);
        } else if (w[0] == "e") {
            long long a, b;
            if (w.size() != 3) return fail(number, "expected \"e A B\", got \"" + line + "\"");
            if (!ParseId(w[1], a) || !ParseId(w[2], b))
                return fail(number, "expected two integer vertex ids, got \"" + line + "\"");
            edgeLines.push_back({a, b, number});
        } else {
            return fail(number, "expected a \"v\" or \"e\" line, got \"" + line + "\"");
        }
    }

    std::vector<PlanarFaces::Edge> edges;
    std::set<std::pair<int, int>> seen;
    for (const EdgeLine& e : edgeLines) {
        const auto a = indexOf.find(e.a), b = indexOf.find(e.b);
        if (a == indexOf.end() || b == indexOf.end())
            return fail(e.line,
                        "vertex " + std::to_string(a == indexOf.end() ? e.a : e.b) + " is not defined");
        if (a->second == b->second)
            return fail(e.line, "edge joins vertex " + std::to_string(e.a) + " to itself");
        // The pair is stored smaller index first, so "e 1 2" and "e 2 1" count as the same edge.
        if (!seen.emplace(std::min(a->second, b->second), std::max(a->second, b->second)).second)
            return fail(e.line, "edge " + std::to_string(e.a) + " " + std::to_string(e.b) + " is repeated");
        edges.push_back({a->second, b->second});
    }

    std::vector<std::vector<long long>> faces;
    for (const std::vector<int>& face : PlanarFaces::BoundedFaceVertices(points, edges)) {
        std::vector<long long> named;
        for (int v : face) named.push_back(ids[static_cast<size_t>(v)]);
        // Rotating keeps the order around the face: 7 3 9 becomes 3 9 7.
        std::rotate(named.begin(), std::min_element(named.begin(), named.end()), named.end());
        faces.push_back(std::move(named));
    }
    // Makes the output independent of the order in which the faces were found.
    std::sort(faces.begin(), faces.end());
    for (const auto& face : faces) {
        for (size_t i = 0; i < face.size(); ++i) out << (i ? " " : "") << face[i];
        out << '\n';
    }
    return 0;
}

}  // namespace rc
