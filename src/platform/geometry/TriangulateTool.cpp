/*
 * Turns lines of text into outline points, and their triangulation back into text. Each line is
 * cut up by NextWord, which consumes its argument from the front, and the words are converted by
 * ParseCoordinate, whose returned string is empty on success. Triangulation starts only after the
 * last line has been accepted, so an error leaves no partial result behind.
 */
#include "platform/geometry/TriangulateTool.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/NumberText.h"
#include "platform/geometry/EarClipper.h"
#include "platform/geometry/Vector2z.h"

namespace rc {

namespace {

constexpr std::string_view kSpace = " \t\r";

// The next whitespace-separated word of `rest`, removed from it; empty at the end.
std::string_view NextWord(std::string_view& rest) {
    const size_t start = rest.find_first_not_of(kSpace);
    if (start == std::string_view::npos) {
        rest = {};
        return {};
    }
    rest.remove_prefix(start);
    // For the last word find_first_of gives npos, the largest size_t, and min turns that into the
    // remaining length.
    const size_t end = std::min(rest.find_first_of(kSpace), rest.size());
    const std::string_view word = rest.substr(0, end);
    rest.remove_prefix(end);
    return word;
}

// Empty when `word` is a finite float, else what is wrong with it.
std::string ParseCoordinate(std::string_view word, float& value) {
    std::string_view digits = word;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    const auto [end, ec] = number_text::Parse(digits, value);
    // Tested first, because the check below would report this error as "not a number" too.
    if (ec == std::errc::result_out_of_range)
        return "\"" + std::string(word) + "\" is out of range for a float";
    // Requiring the parse to stop at the word's end refuses trailing text, as in 1.5x.
    if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty())
        return "\"" + std::string(word) + "\" is not a number";
    if (!std::isfinite(value)) return "\"" + std::string(word) + "\" is not a finite number";
    return {};
}

}  // namespace

int RunTriangulateTool(std::istream& in, std::ostream& out, std::ostream& err) {
    std::vector<Vector2z> points;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // NextWord would skip the carriage return anyway; removing it keeps it out of the line
        // quoted in the message below.
        if (!line.empty() && line.back() == '\r') line.pop_back();  // files written on Windows
        std::string_view rest = line;
        const std::string_view x = NextWord(rest);
        if (x.empty()) continue;
        const std::string_view z = NextWord(rest);
        const std::string_view extra = NextWord(rest);
        std::string problem;
        Vector2z point;
        if (z.empty() || !extra.empty()) {
            problem = "expected two numbers \"x z\", got \"" + line + "\"";
        } else if (problem = ParseCoordinate(x, point.x); problem.empty()) {
            problem = ParseCoordinate(z, point.z);
        }
        if (!problem.empty()) {
            err << "line " << number << ": " << problem << "\n";
            return 2;
        }
        points.push_back(point);
    }
    const std::vector<int32_t> indices = EarClipper::Triangulate(points);
    // Adding to i, not subtracting from size(), keeps an empty result from wrapping around.
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
        out << indices[i] << ' ' << indices[i + 1] << ' ' << indices[i + 2] << '\n';
    return 0;
}

}  // namespace rc
