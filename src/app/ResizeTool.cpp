/*
 * Reads a PNG, resizes it in memory and writes the result as a new PNG, stopping with a message
 * and 1 at the first step that fails.
 */
#include "app/ResizeTool.h"

#include <string>

#include "platform/scene/ImageConversion.h"
#include "platform/scene/PictureComparison.h"
#include "platform/scene/Texture2D.h"
#include "platform/services/FileIO.h"

namespace rc {

int RunResizeTool(const std::filesystem::path& in, const std::filesystem::path& out, int width, int height,
                  std::ostream& err) {
    const auto bytes = FileIO::ReadAllBytes(in);
    if (!bytes) {
        err << "rocketcity: cannot read " << in << " (missing or unreadable)\n";
        return 1;
    }
    std::string why;
    const auto picture = ImageConversion::DecodePNG(*bytes, why);
    if (!picture) {
        err << "rocketcity: " << in << ": " << why << "\n";
        return 1;
    }
    const auto small = PictureComparison::Resize(*picture, width, height);
    const auto png = ImageConversion::EncodeToPNG(*small);
    // An empty encoding counts as a failed write, and the short circuit then leaves the output
    // path untouched.
    if (png.empty() || !FileIO::WriteAllBytes(out, png)) {
        err << "rocketcity: cannot write " << out << "\n";
        return 1;
    }
    return 0;
}

}  // namespace rc
