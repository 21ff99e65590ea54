/*
 * Registers the sprite's image name, tint and flips by name, after the base Renderer's own
 * settings.
 */
#include "platform/scene/SpriteRenderer.h"

namespace rc {

void SpriteRenderer::Settings(SettingList<SpriteRenderer>& s) {
    Renderer::Settings(s);
    s.Add("sprite", &SpriteRenderer::sprite)
        .Add("color", &SpriteRenderer::color)
        .Add("flipX", &SpriteRenderer::flipX)
        .Add("flipY", &SpriteRenderer::flipY);
}

}  // namespace rc
