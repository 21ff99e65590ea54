#pragma once

#include <filesystem>
#include <ostream>

namespace rc {

// `rocketcity tool resize IN OUT --size WxH`: a PNG averaged down to a small copy (the gallery's pictures in
// the README, the stored reference pictures). 0 when written; 1, with the file and the reason on `err`, when
// the input cannot be read as a PNG or the output cannot be written.
int RunResizeTool(const std::filesystem::path& in, const std::filesystem::path& out, int width, int height,
                  std::ostream& err);

}  // namespace rc
