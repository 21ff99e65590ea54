#pragma once

#include <charconv>
#include <string>
#include <string_view>

namespace rc::number_text {

// Floating-point numbers to and from text exactly as std::from_chars and std::to_chars do it (general format,
// "C" locale): parsing rounds correctly and reports result_out_of_range for a number that overflows or
// underflows to zero, leaving `value` alone on any error; formatting gives the shortest text that reads back
// to the same value, in fixed or scientific notation, whichever is shorter. They use the standard library's
// own functions where it has them, and the C library's (below) where it does not.
std::from_chars_result Parse(std::string_view text, double& value);
std::from_chars_result Parse(std::string_view text, float& value);
std::string FormatShortest(double value);
std::string FormatShortest(float value);

// The same results built on strtod_l, strtof_l and snprintf, for standard libraries without floating-point
// <charconv> (libc++ 14).
std::from_chars_result ParseThroughCLibrary(std::string_view text, double& value);
std::from_chars_result ParseThroughCLibrary(std::string_view text, float& value);
std::string FormatShortestThroughCLibrary(double value);
std::string FormatShortestThroughCLibrary(float value);

}  // namespace rc::number_text
