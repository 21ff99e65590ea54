#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Rect.h"

namespace rc {

// Text with a real font: DejaVu Sans, rasterised by stb_truetype into one coverage texture per pixel size
// (printable ASCII, Latin-1 and general punctuation such as dashes and curly quotes; other characters show
// as '?'). Needs a current GL context.
class FontAtlas {
public:
    // One textured quad of a glyph: pixel corners (origin top-left) and texture coordinates.
    struct Quad {
        float x0, y0, x1, y1;
        float u0, v0, u1, v1;
    };

    // Where the font comes from: $ROCKETCITY_FONT when set, else Debian's fonts-dejavu-core file.
    static std::filesystem::path DefaultFontFile();

    // A font that cannot be read leaves the atlas empty: valid() is false, text measures 0 and draws
    // nothing, and `error` says why.
    FontAtlas(const std::filesystem::path& fontFile, std::string& error);
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    bool valid() const { return !font_.empty(); }
    // Sizes are clamped to 4..160 pixels.
    static int ClampSize(int pixelSize);
    // The texture holding the glyphs of that size (made on first use).
    unsigned Texture(int pixelSize);
    float LineHeight(int pixelSize);
    float Ascent(int pixelSize);
    // Width of the widest line of `text` ('\n' breaks lines).
    float Measure(std::string_view text, int pixelSize);
    // The glyph quads of `text` laid out with its first baseline at (x, baseline); lines follow at the line
    // height.
    void Layout(std::string_view text, int pixelSize, float x, float baseline, std::vector<Quad>& out);

private:
    struct Face;
    Face& FaceOf(int pixelSize);

    std::vector<unsigned char> font_;
    std::map<int, std::unique_ptr<Face>> faces_;
};

}  // namespace rc
