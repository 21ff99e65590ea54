/*
 * Turns the interface into one list of coloured, textured triangles and draws it at the end of
 * Draw. Draw walks its sources from back to front and hands each to shape helpers, which end in
 * Quad or TexturedQuad; those append six vertices and extend the last batch or open a new one.
 * Flush then uploads the vertices and makes one draw call per batch in the order of arrival, so
 * what is added later covers what came before. The constructor, the destructor and Draw need the
 * GL context current, and Draw needs a program that linked.
 */
#include "platform/render/GlOverlay.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/core/Mathf.h"
#include "platform/render/FontAtlas.h"
#include "platform/render/Gl.h"
#include "platform/render/GlShaders.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GuiState.h"
#include "platform/scene/GuiStyle.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/ScreenCover.h"
#include "platform/ui/Button.h"
#include "platform/ui/FilledSprite.h"
#include "platform/ui/HoldButton.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/SpriteWidget.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/WidgetLayout.h"

namespace rc {

namespace {

// A font size at the interface's scale; at 1 exactly the size asked for.
int Scaled(int fontSize, float scale) {
    // Rounds to the nearest size and never goes below 1: 14 at scale 1.5 gives 21, while 14 at
    // 0.01 rounds to 0 and is lifted to 1.
    return scale == 1 ? fontSize : std::max(1, static_cast<int>(std::lround(fontSize * scale)));
}

// The fixed look of widgets that have no image, and of the screen cover. Alpha is not multiplied
// into the colours, because the blending set in Flush does that.
constexpr Color kPanelEdge{0.55f, 0.58f, 0.65f, 0.9f};
constexpr Color kButton{0.20f, 0.36f, 0.62f, 0.88f};
constexpr Color kButtonHeld{0.32f, 0.55f, 0.90f, 0.95f};
constexpr Color kButtonOff{0.35f, 0.35f, 0.38f, 0.6f};
constexpr Color kTrack{0.1f, 0.1f, 0.12f, 0.7f};
constexpr Color kSliderFill{0.30f, 0.62f, 1.0f, 0.95f};
constexpr Color kCoverBackdrop{0.06f, 0.06f, 0.09f, 0.96f};
constexpr Color kCoverFace{0.98f, 0.80f, 0.20f, 1.0f};
constexpr Color kCoverText{0.10f, 0.10f, 0.12f, 1.0f};
constexpr Color kCoverClose{0.78f, 0.16f, 0.16f, 1.0f};

Color Faded(Color c, bool enabled) {
    // Only the alpha is halved, so a disabled kPanelEdge goes from 0.9 to 0.45 and keeps its hue.
    if (!enabled) c.a *= 0.5f;
    return c;
}

// How a button whose face is a sprite looks now. Its image NAME has two optional variants, NAME_pressed (a
// pointer holds it) and NAME_disabled (not interactable); without the variant, the face is tinted instead.
enum class FaceState { Up, Pressed, Disabled };

// The state of the button on the sprite's object; nullopt when the sprite is not on a button.
std::optional<FaceState> ButtonFace(const SceneObject& o) {
    // Button is asked before HoldButton, so an object with both takes its state from Button. In
    // either, disabled wins over pressed.
    if (const auto* button = o.GetComponent<Button>())
        return !button->UiEnabled()  ? FaceState::Disabled
               : button->isPressed() ? FaceState::Pressed
                                     : FaceState::Up;
    if (const auto* hold = o.GetComponent<HoldButton>())
        return !hold->UiEnabled() ? FaceState::Disabled : hold->isHeld() ? FaceState::Pressed : FaceState::Up;
    return std::nullopt;
}

// The stand-in tint of a face state that has no image of its own: darker when pressed, grey and faded when
// disabled.
Color FaceTint(Color c, FaceState state) {
    switch (state) {
        case FaceState::Up:
            break;
        case FaceState::Pressed:
            c = {c.r * 0.7f, c.g * 0.7f, c.b * 0.7f, c.a};
            break;
        case FaceState::Disabled: {
            // The average of the channels, dimmed: (0.9, 0.6, 0.3) averages 0.6 and becomes a grey
            // of 0.36, with alpha 1 going to 0.6.
            const float grey = (c.r + c.g + c.b) / 3 * 0.6f;
            c = {grey, grey, grey, c.a * 0.6f};
            break;
        }
    }
    return c;
}

}  // namespace

GlOverlay::GlOverlay(std::string& error) {
    program_ = GlProgram(GlShaders::kOverlayVertex, GlShaders::kOverlayFragment, error);
    // GlProgram has already filled `error`. The object names stay 0, which the glDelete calls of
    // the destructor ignore.
    if (!program_.valid()) return;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The offsets follow Vertex: position at float 0, texture coordinate at float 2, colour at
    // float 4. The vertex array records these settings together with the buffer bound at each
    // glVertexAttribPointer call, so both must be bound first, and a change to Vertex must be
    // repeated here.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(4 * sizeof(float)));
    glBindVertexArray(0);
    // A single white texel that takes the place of texture 0, so plain fills run through the same
    // program as images and need no second shader.
    const unsigned char white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GlOverlay::~GlOverlay() {
    glDeleteTextures(1, &white_);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

// The corners come as x, y pairs in the order top-left, top-right, bottom-right, bottom-left.
// Fully transparent quads are dropped here, so they neither cost vertices nor split a batch.
void GlOverlay::Quad(const float (&c)[8], Rect uv, Color color, unsigned texture, bool coverage) {
    if (color.a <= 0) return;
    if (!texture) texture = white_;
    // Only the last batch may grow. Adding to an earlier one with the same texture would draw this
    // quad beneath everything that was added in between.
    if (batches_.empty() || batches_.back().texture != texture || batches_.back().coverage != coverage)
        batches_.push_back({texture, coverage, vertices_.size(), 0});
    // Texture rows are bottom-up: the top of the quad takes the top of the image.
    const float u0 = uv.x, u1 = uv.xMax(), vTop = uv.yMax(), vBottom = uv.y;
    const Vertex v[4] = {{c[0], c[1], u0, vTop, color.r, color.g, color.b, color.a},
                         {c[2], c[3], u1, vTop, color.r, color.g, color.b, color.a},
                         {c[4], c[5], u1, vBottom, color.r, color.g, color.b, color.a},
                         {c[6], c[7], u0, vBottom, color.r, color.g, color.b, color.a}};
    // Two triangles share the diagonal from corner 0 to corner 2. A batch counts vertices, hence
    // six for each quad.
    vertices_.insert(vertices_.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
    batches_.back().count += 6;
}

void GlOverlay::TexturedQuad(const float (&c)[8], const float (&uv)[8], Color color, unsigned texture,
                             bool coverage) {
    if (color.a <= 0) return;
    if (!texture) texture = white_;
    // The same batching rule as in Quad, so quads from both methods can share a batch.
    if (batches_.empty() || batches_.back().texture != texture || batches_.back().coverage != coverage)
        batches_.push_back({texture, coverage, vertices_.size(), 0});
    Vertex v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = {c[2 * i], c[2 * i + 1], uv[2 * i], uv[2 * i + 1], color.r, color.g, color.b, color.a};
    vertices_.insert(vertices_.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
    batches_.back().count += 6;
}

void GlOverlay::Fill(Rect r, Color color, unsigned texture, Rect uv, float rotation) {
    // Empty and negative sizes end here, so callers may pass a bar filled to 0 or a frame too
    // small for its sides.
    if (r.width <= 0 || r.height <= 0) return;
    float c[8] = {r.x, r.y, r.xMax(), r.y, r.xMax(), r.yMax(), r.x, r.yMax()};
    if (rotation != 0) {
        // Counter-clockwise on screen, as a positive z angle turns objects; y grows downward here.
        const float a = rotation * Mathf::kDeg2Rad, cs = std::cos(a), sn = std::sin(a);
        // Turns the corners about the centre of the rectangle. At 90 degrees cs is 0 and sn is 1,
        // so a point 10 to the right of the centre moves to 10 above it.
        const Vector2 m = r.center();
        for (int i = 0; i < 8; i += 2) {
            const float dx = c[i] - m.x, dy = c[i + 1] - m.y;
            c[i] = m.x + dx * cs + dy * sn;
            c[i + 1] = m.y - dx * sn + dy * cs;
        }
    }
    Quad(c, uv, color, texture, false);
}

// Four strips one pixel wide, all inside the rectangle. The side strips leave out the top and
// bottom rows, 18 pixels tall for a height of 20, so a translucent colour is not blended twice at
// the corners.
void GlOverlay::Frame(Rect r, Color color) {
    Fill({r.x, r.y, r.width, 1}, color);
    Fill({r.x, r.yMax() - 1, r.width, 1}, color);
    Fill({r.x, r.y + 1, 1, r.height - 2}, color);
    Fill({r.xMax() - 1, r.y + 1, 1, r.height - 2}, color);
}

namespace {

// The outline of a rectangle with corners rounded by `radius` (at most half its shorter side), clockwise on
// the screen from the top-left corner's arc, the same number of points for any size.
std::vector<Vector2> RoundedOutline(Rect r, float radius) {
    // Four corners of 7 points each make 28 points. Panel relies on this fixed number to pair the
    // inner and outer outlines index by index.
    constexpr int kSteps = 6;  // segments of each corner's arc
    // A negative radius, which Panel can pass for the inner outline, becomes 0, and the points of
    // each corner then coincide. The sides must not be negative, since std::clamp needs its lower
    // bound to be no greater than its upper one.
    radius = std::clamp(radius, 0.0f, std::min(r.width, r.height) / 2);
    const Vector2 centres[4] = {{r.x + radius, r.y + radius},
                                {r.xMax() - radius, r.y + radius},
                                {r.xMax() - radius, r.yMax() - radius},
                                {r.x + radius, r.yMax() - radius}};
    std::vector<Vector2> points;
    points.reserve(4 * (kSteps + 1));
    for (int k = 0; k < 4; ++k)
        for (int j = 0; j <= kSteps; ++j) {
            // y grows downward: 180 degrees is left, 270 up.
            const float a = (180 + 90 * k + 90.0f * j / kSteps) * Mathf::kDeg2Rad;
            // The first corner starts at 180 degrees, on the left edge at (r.x, r.y + radius), and
            // ends at 270, on the top edge at (r.x + radius, r.y). The next corner goes on from
            // there along the top.
            points.push_back({centres[k].x + std::cos(a) * radius, centres[k].y + std::sin(a) * radius});
        }
    return points;
}

}  // namespace

void GlOverlay::Panel(Rect r, Color fill, Color outline, float outlineWidth, float radius) {
    if (r.width <= 0 || r.height <= 0) return;
    if (radius <= 0) {
        Fill(r, fill);
        if (outlineWidth > 0) Frame(r, outline);
        return;
    }
    // A transparent outline counts as no outline, so the fill reaches the full rectangle. The cap
    // at half the shorter side keeps the inner rectangle from turning negative.
    const float w =
        outlineWidth > 0 && outline.a > 0 ? std::min(outlineWidth, std::min(r.width, r.height) / 2) : 0;
    // Taking w off the radius as well keeps the arcs of both outlines on the same centres, so the
    // edge is equally wide all round: 100 by 40 with radius 8 and w 2 gives 96 by 36 with radius
    // 6.
    const Rect in{r.x + w, r.y + w, r.width - 2 * w, r.height - 2 * w};
    const std::vector<Vector2> inside = RoundedOutline(in, radius - w);
    // The fill as a fan from the centre (the shape is convex), the edge as a band of quads around it.
    const Vector2 m = in.center();
    for (std::size_t i = 0; i < inside.size(); ++i) {
        const Vector2 a = inside[i], b = inside[(i + 1) % inside.size()];
        // The centre is both the first and the last corner, so the second triangle of the quad has
        // no area and only the slice m, a, b shows. The modulo above closes the ring.
        const float c[8] = {m.x, m.y, a.x, a.y, b.x, b.y, m.x, m.y};
        Quad(c, {0, 0, 1, 1}, fill, 0, false);
    }
    if (w <= 0) return;
    const std::vector<Vector2> outside = RoundedOutline(r, radius);
    for (std::size_t i = 0; i < outside.size(); ++i) {
        const std::size_t n = (i + 1) % outside.size();
        // Two outer points, then the matching inner ones in reverse. The band starts where the
        // fill ends, so a translucent edge does not lie over the fill.
        const float c[8] = {outside[i].x, outside[i].y, outside[n].x, outside[n].y,
                            inside[n].x,  inside[n].y,  inside[i].x,  inside[i].y};
        Quad(c, {0, 0, 1, 1}, outline, 0, false);
    }
}

void GlOverlay::Text(FontAtlas& font, std::string_view text, int size, Rect r, Color color, int halign,
                     int valign) {
    if (text.empty() || !font.valid() || color.a <= 0) return;
    // Clamped before anything is measured, so the metrics, the layout and the texture all belong
    // to the same size.
    size = FontAtlas::ClampSize(size);
    // Each newline adds a line, even at the end of the text, and so takes part in the vertical
    // placement.
    const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    const float lineHeight = font.LineHeight(size), width = font.Measure(text, size);
    const float height = lineHeight * lines;
    const float x = halign == 0 ? r.x : halign == 1 ? r.x + (r.width - width) / 2 : r.xMax() - width;
    // Text higher than its rectangle is not clipped: 30 pixels centred in a rectangle 20 high at y
    // 100 start at 95.
    const float top = valign == 0 ? r.y : valign == 1 ? r.y + (r.height - height) / 2 : r.yMax() - height;
    std::vector<FontAtlas::Quad> quads;
    // Layout gets the baseline, not the top, hence the added ascent. Both coordinates are rounded
    // so the text starts on a whole pixel.
    font.Layout(text, size, std::round(x), std::round(top + font.Ascent(size)), quads);
    const unsigned texture = font.Texture(size);
    for (const FontAtlas::Quad& q : quads) {
        // Quad gives the top corners yMax of the uv rectangle, so its height is negative here:
        // with v0 0.25 and v1 0.5 it starts at 0.5 with height -0.25, and the top samples 0.25.
        const float c[8] = {q.x0, q.y0, q.x1, q.y0, q.x1, q.y1, q.x0, q.y1};
        // The atlas is stored top row first, so its v runs downward: hand the rows over as they are.
        Quad(c, {q.u0, q.v1, q.u1 - q.u0, q.v0 - q.v1}, color, texture, true);
    }
}

void GlOverlay::Pie(Rect r, float fill, Color color, unsigned texture, float startDegrees, float sweepDegrees,
                    Rect image) {
    // A fan of thin quads from the centre, clockwise from the start angle (0 is up).
    const Vector2 m = r.center();
    // A full circle gets 64 slices and smaller parts a share of them: 90 degrees half filled gives
    // 64 * 90 / 360 * 0.5 = 8. At least one is kept, and at fill 0 it has no area.
    const int steps = std::max(1, static_cast<int>(std::ceil(64 * std::abs(sweepDegrees) / 360 * fill)));
    auto at = [&](float degrees) {
        const float a = degrees * Mathf::kDeg2Rad;
        // Points on the rectangle's ellipse, y downward.
        return Vector2{m.x + std::sin(a) * r.width / 2, m.y - std::cos(a) * r.height / 2};
    };
    for (int i = 0; i < steps; ++i) {
        const float a0 = startDegrees + sweepDegrees * fill * i / steps;
        const float a1 = startDegrees + sweepDegrees * fill * (i + 1) / steps;
        const Vector2 p0 = at(a0), p1 = at(a1);
        // A slice in the same form as in Panel, with the centre at both ends so that the second
        // triangle collapses.
        const float c[8] = {m.x, m.y, p0.x, p0.y, p1.x, p1.y, m.x, m.y};
        // Each corner samples the image where it lies over it (rows bottom-up).
        float uv[8];
        for (int k = 0; k < 8; k += 2) {
            // Coordinates are relative to `image`, not to `r`, which may be larger: the top-left
            // corner of `image` gives (0, 1), its bottom-right (1, 0).
            uv[k] = (c[k] - image.x) / image.width;
            uv[k + 1] = 1 - (c[k + 1] - image.y) / image.height;
        }
        TexturedQuad(c, uv, color, texture, false);
    }
}

void GlOverlay::Flush(int width, int height) {
    // Reset before the early return, so a frame with nothing to draw reports 0 calls.
    drawCalls_ = 0;
    if (vertices_.empty()) return;
    // Must come before the glUniform calls, which write to the program in use.
    program_.Use();
    glUniform2f(program_.Uniform("uScreenSize"), static_cast<float>(width), static_cast<float>(height));
    glUniform1i(program_.Uniform("uTexture"), 0);
    const int coverage = program_.Uniform("uCoverage");
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    // The order of the quads alone decides what covers what, so depth testing is off. Culling is
    // off so that the winding of the corners does not matter.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has factors of its own so that drawing over an opaque frame buffer leaves it opaque:
    // 0.5 over 1 gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    for (const Batch& b : batches_) {
        glBindTexture(GL_TEXTURE_2D, b.texture);
        glUniform1i(coverage, b.coverage);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
        ++drawCalls_;
    }
    // Blending and the vertex array are reset, but depth testing and culling stay off for whatever
    // is drawn next.
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    // Draw appends to these lists, so they must be empty again before the next frame.
    vertices_.clear();
    batches_.clear();
}

void GlOverlay::Draw(Engine& engine, FontAtlas& font, const SpriteTextures& sprites, int width, int height) {
    const std::vector<WidgetLayout::Entry> entries =
        WidgetLayout::InDrawingOrder(WidgetLayout::Compute(engine));
    // Buttons show their object's name unless a text widget shares their rectangle.
    auto hasText = [&](const WidgetLayout::Entry& button) {
        // The rectangles must be exactly equal; a text that merely overlaps the button does not
        // replace its name. Inside this class Text alone means the method, so the widget type is
        // written rc::Text.
        for (const WidgetLayout::Entry& e : entries)
            if ((dynamic_cast<const TextLabel*>(e.widget) || dynamic_cast<const rc::Text*>(e.widget)) &&
                e.rect == button.rect)
                return true;
        return false;
    };
    auto hasFace = [&](const SceneObject& o) {
        // The sprite must be enabled, named and have a texture. Otherwise the button falls back to
        // its plain panel.
        const auto* sprite = o.GetComponent<SpriteWidget>();
        return sprite && sprite->enabled() && !sprite->spriteName.empty() &&
               sprites(sprite->spriteName, false).texture != 0;
    };
    auto drawWidget = [&](const WidgetLayout::Entry& e) {
        const Component* w = e.widget;
        const Rect r = e.rect;
        // Text placed by a parent, or a button's own caption, is centred; free text starts at the left.
        const SceneObject& owner = w->sceneObject();
        const bool caption = owner.GetComponent<Button>() || owner.GetComponent<HoldButton>();
        const int halign = e.inherited || caption ? 1 : 0;
        // The first type that matches decides how the widget is drawn, so a class derived from
        // another one tested here has to be tested before it.
        if (const auto* label = dynamic_cast<const TextLabel*>(w)) {
            Color c = label->color;
            c.a *= label->alpha();
            const int align = label->alignment == TextAlignment::Auto     ? halign
                              : label->alignment == TextAlignment::Left   ? 0
                              : label->alignment == TextAlignment::Center ? 1
                                                                          : 2;
            Text(font, label->text, Scaled(label->fontSize, e.scale), r, c, align, 1);
        } else if (const auto* text = dynamic_cast<const rc::Text*>(w)) {
            Text(font, text->text, Scaled(text->fontSize, e.scale), r, text->color, halign, 1);
        } else if (const auto* image = dynamic_cast<const Image*>(w)) {
            // The rectangle and the texture range shrink together, so the image is cut off and not
            // squeezed: at 0.25 a width of 200 becomes 50 and shows the left quarter.
            const float f = image->fillAmount();
            Fill({r.x, r.y, r.width * f, r.height}, image->color, sprites(image->spriteName, false).texture,
                 {0, 0, f, 1});
        } else if (const auto* sprite = dynamic_cast<const SpriteWidget*>(w)) {
            if (sprite->spriteName.empty()) return;
            const std::optional<FaceState> state = ButtonFace(owner);
            SpriteImage image;
            Color c = sprite->color;
            if (state && *state != FaceState::Up) {
                // The variant is asked for as optional. If it has no texture, the normal face is
                // fetched below and drawn in the tinted colour.
                image = sprites(
                    sprite->spriteName + (*state == FaceState::Pressed ? "_pressed" : "_disabled"), true);
                if (!image.texture) c = FaceTint(c, *state);
            }
            if (!image.texture) image = sprites(sprite->spriteName, false);
            // A button's face fills the button; any other image keeps its shape, as large as fits, centred,
            // or at the right end when it is the icon of a text that starts at the left.
            Rect at = r;
            if (!state && image.width > 0 && image.height > 0) {
                // The smaller ratio wins, so the whole image fits: 64 by 32 in 100 by 100 gives
                // 1.5625, a size of 100 by 50 placed 25 down. An image of unknown size fills the
                // rectangle.
                const float fit = std::min(r.width / image.width, r.height / image.height);
                const float w = image.width * fit, h = image.height * fit;
                const bool beside =
                    halign == 0 && (owner.GetComponent<TextLabel>() || owner.GetComponent<rc::Text>());
                at = {beside ? r.xMax() - w : r.x + (r.width - w) / 2, r.y + (r.height - h) / 2, w, h};
            }
            Fill(at, c, image.texture, {0, 0, 1, 1}, e.rotation);
        } else if (const auto* filled = dynamic_cast<const FilledSprite*>(w)) {
            const float f = filled->fill();
            const unsigned t = sprites(filled->spriteName, false).texture;
            switch (filled->fillMethod) {
                case FillMethod::Horizontal:
                    Fill({r.x, r.y, r.width * f, r.height}, filled->color, t, {0, 0, f, 1});
                    break;
                case FillMethod::Vertical:
                    // Grows from the bottom edge upward, and since texture rows are bottom-up, the
                    // range 0 to f is the lower part of the image.
                    Fill({r.x, r.yMax() - r.height * f, r.width, r.height * f}, filled->color, t,
                         {0, 0, 1, f});
                    break;
                case FillMethod::Radial90:
                    // Doubling the size and moving left by one width puts the centre of the pie on
                    // the bottom-left corner of r. The sweep from up to right then stays inside r,
                    // while the image is still laid over r itself.
                    Pie({r.x - r.width, r.y, r.width * 2, r.height * 2}, f, filled->color, t, 0, 90, r);
                    break;
                case FillMethod::Radial180:
                    // Doubling only the height puts the centre in the middle of the bottom edge,
                    // and the sweep runs from left over the top to right.
                    Pie({r.x, r.y, r.width, r.height * 2}, f, filled->color, t, -90, 180, r);
                    break;
                case FillMethod::Radial360:
                    Pie(r, f, filled->color, t, 0, 360, r);
                    break;
            }
        } else if (const auto* slider = dynamic_cast<const Slider*>(w)) {
            const Rect track{r.x, r.y + r.height * 0.35f, r.width, r.height * 0.3f};
            Fill(track, kTrack);
            const float f = slider->normalizedValue();
            Fill({track.x, track.y, track.width * f, track.height}, kSliderFill);
            // The knob is 8 pixels wide and centred on the end of the fill, so at either end of
            // the range it sticks out 4 pixels past the track.
            Fill({track.x + track.width * f - 4, r.y + r.height * 0.2f, 8, r.height * 0.6f}, Color::White());
        } else if (const auto* button = dynamic_cast<const Button*>(w)) {
            // A button with an image is drawn by its sprite (above), which is its face and its caption.
            if (hasFace(owner)) return;
            Fill(r, button->interactable ? kButton : kButtonOff);
            Frame(r, kPanelEdge);
            if (!hasText(e))
                Text(font, button->sceneObject().name, Scaled(14, e.scale), r,
                     Faded(Color::White(), button->interactable), 1, 1);
        } else if (const auto* hold = dynamic_cast<const HoldButton*>(w)) {
            if (hasFace(owner)) return;
            // Not interactable wins over held, so a button switched off while a pointer holds it
            // looks off.
            Fill(r, !hold->interactable ? kButtonOff : hold->isHeld() ? kButtonHeld : kButton);
            Frame(r, kPanelEdge);
            if (!hasText(e))
                Text(font, hold->sceneObject().name, Scaled(14, e.scale), r,
                     Faded(Color::White(), hold->interactable), 1, 1);
        }
    };

    // Panels of a positive sorting order (a loading veil) go over the immediate-mode interface as well.
    std::size_t next = 0;
    // Stops at the first entry with a positive order, which relies on InDrawingOrder sorting by
    // it. `next` keeps the place for the second loop, after the immediate-mode controls.
    for (; next < entries.size() && entries[next].sortingOrder <= 0; ++next) drawWidget(entries[next]);

    if (const GuiState* gui = GuiState::Find(engine)) {
        for (const GuiState::Control& c : gui->lastRepaint()) {
            const int size = c.fontSize > 0 ? c.fontSize : GuiStyle::kDefaultFontSize;
            const Color fill = Faded(c.fill, c.enabled), edge = Faded(c.outline, c.enabled);
            const Color shadow = Faded(c.textShadow, c.enabled);
            const Rect inner{c.rect.x + 3, c.rect.y + 3, c.rect.width - 6, c.rect.height - 6};
            // Text over its shadow, one pixel down and to the right.
            const auto text = [&](Rect r, int halign, int valign) {
                Text(font, c.text, size, {r.x + 1, r.y + 1, r.width, r.height}, shadow, halign, valign);
                Text(font, c.text, size, r, Faded(c.color, c.enabled), halign, valign);
            };
            switch (c.kind) {
                case GuiState::Kind::Label:
                    text(inner, 0, 0);
                    break;
                case GuiState::Kind::Button:
                    Panel(c.rect, fill, edge, c.outlineWidth, c.cornerRadius);
                    text(inner, 1, 1);
                    break;
                case GuiState::Kind::Toggle: {
                    // The box is at most 16 pixels and leaves 2 above and below in low controls: a
                    // height of 30 gives 16, a height of 14 gives 10.
                    const float box = std::min(c.rect.height - 4, 16.0f);
                    const Rect b{c.rect.x + 2, c.rect.y + (c.rect.height - box) / 2, box, box};
                    Panel(b, fill, edge, c.outlineWidth, c.cornerRadius);
                    // Leaves two pixels between the outline and the mark: with an outline of 1, a
                    // box of 16 holds a mark of 10. If the reduced radius is 0 or less, Panel
                    // draws the mark square.
                    const float mark = c.outlineWidth + 2;
                    if (c.value)
                        Panel({b.x + mark, b.y + mark, b.width - 2 * mark, b.height - 2 * mark},
                              Faded(c.color, c.enabled), {}, 0, c.cornerRadius - mark);
                    // Starts 2 + box + 4 pixels into the control, and the width gives up the same
                    // box + 6, so the text area ends at the right edge of the control.
                    text({b.xMax() + 4, c.rect.y, c.rect.width - box - 6, c.rect.height}, 0, 1);
                    break;
                }
                case GuiState::Kind::Box:
                    Panel(c.rect, fill, edge, c.outlineWidth, c.cornerRadius);
                    text(inner, 1, 0);
                    break;
                case GuiState::Kind::Rect:
                    Fill(c.rect, Faded(c.color, c.enabled));
                    break;
            }
        }
    }
    for (; next < entries.size(); ++next) drawWidget(entries[next]);
    // A full-screen advert (or anything else covering the screen) goes over everything.
    if (const ScreenCover* cover = engine.GetSystem<ScreenCover>())
        if (const std::optional<ScreenCover::Card> card = cover->CoverCard(width, height)) {
            const Rect face = card->panel;
            // Slightly translucent, so what lies behind still shows faintly through it.
            Fill({0, 0, static_cast<float>(width), static_cast<float>(height)}, kCoverBackdrop);
            Fill(face, kCoverFace);
            Frame(face, Color::White());
            Text(font, card->title, 40, {face.x, face.y + 16, face.width, 56}, kCoverText, 1, 1);
            // The title strip ends at 16 + 56 = 72, which leaves 12 pixels before the first line.
            // Lines are 28 high and 30 apart, and nothing stops them at the bottom of the card.
            float y = face.y + 84;
            for (const std::string& line : card->lines) {
                Text(font, line, 20, {face.x + 16, y, face.width - 32, 28}, kCoverText, 1, 1);
                y += 30;
            }
            Fill(card->close, Faded(kCoverClose, card->closable));
            Frame(card->close, Faded(Color::White(), card->closable));
            Text(font, card->closeLabel, 22, card->close, Faded(Color::White(), card->closable), 1, 1);
        }
    Flush(width, height);
}

}  // namespace rc
