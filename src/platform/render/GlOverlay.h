#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Rect.h"
#include "platform/render/GlProgram.h"

namespace rc {

class Engine;
class FontAtlas;

// Draws the interface into the bound frame buffer: the toolkit's widgets where WidgetLayout puts them, then
// the controls of the immediate-mode interface's last repaint pass, in pixels with the origin at the
// top-left. Quads are batched by texture.
class GlOverlay {
public:
    // A sprite's image on the GPU: texture 0 when it has none (drawn plain).
    struct SpriteImage {
        unsigned texture = 0;
        int width = 0, height = 0;
    };
    // The image of a named sprite; an optional image is one whose absence is not worth a warning.
    using SpriteTextures = std::function<SpriteImage(const std::string& name, bool optional)>;

    explicit GlOverlay(std::string& error);
    ~GlOverlay();
    GlOverlay(const GlOverlay&) = delete;
    GlOverlay& operator=(const GlOverlay&) = delete;

    bool valid() const { return program_.valid(); }
    void Draw(Engine& engine, FontAtlas& font, const SpriteTextures& sprites, int width, int height);
    int lastDrawCalls() const { return drawCalls_; }

private:
    struct Vertex {
        float x, y, u, v, r, g, b, a;
    };
    struct Batch {
        unsigned texture;
        bool coverage;
        std::size_t first, count;
    };

    void Quad(const float (&corners)[8], Rect uv, Color color, unsigned texture, bool coverage);
    // A quad with a texture coordinate of its own at each corner (u, v pairs in the corners' order).
    void TexturedQuad(const float (&corners)[8], const float (&uv)[8], Color color, unsigned texture,
                      bool coverage);
    void Fill(Rect r, Color color, unsigned texture = 0, Rect uv = {0, 0, 1, 1}, float rotation = 0);
    void Frame(Rect r, Color color);
    // A panel: `fill` inside an edge `outlineWidth` wide in `outline` (none at 0), its corners rounded by
    // `radius` (square, with a one-pixel frame, at 0).
    void Panel(Rect r, Color fill, Color outline, float outlineWidth, float radius);
    // Text in the rectangle; `halign` and `valign` 0 start, 1 centre, 2 end.
    void Text(FontAtlas& font, std::string_view text, int size, Rect r, Color color, int halign, int valign);
    // The part `fill` of the ellipse in `r`, clockwise from the start angle, showing `texture` as it lies
    // over the rectangle `image` (a ring's image fills as a ring).
    void Pie(Rect r, float fill, Color color, unsigned texture, float startDegrees, float sweepDegrees,
             Rect image);
    void Flush(int width, int height);

    GlProgram program_;
    unsigned vao_ = 0, vbo_ = 0, white_ = 0;
    std::vector<Vertex> vertices_;
    std::vector<Batch> batches_;
    int drawCalls_ = 0;
};

}  // namespace rc
