/*
 * Keeps one GL texture for each Texture2D in use and uploads it again when its version changes,
 * and separately remembers which image each sprite name led to. Entries are keyed by address but
 * hold only a weak reference to their owner, so Evict can drop those whose texture has gone. Calls
 * that reach GL need its context current.
 */
#include "platform/render/GlTextureCache.h"

#include <filesystem>

#include "platform/core/Log.h"
#include "platform/render/Gl.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Texture2D.h"

namespace rc {

GlTextureCache::~GlTextureCache() {
    for (auto& [k, t] : textures_) glDeleteTextures(1, &t->id);
}

unsigned GlTextureCache::For(const std::shared_ptr<Texture2D>& texture) {
    if (!texture) return 0;
    std::unique_ptr<Entry>& slot = textures_[texture.get()];
    // A new texture can be allocated at the address of a freed one; the expired owner then locks
    // to null, and the stale entry is replaced.
    if (slot && slot->owner.lock() != texture) {
        glDeleteTextures(1, &slot->id);
        slot.reset();
    }
    if (!slot) {
        slot = std::make_unique<Entry>();
        slot->owner = texture;
        glGenTextures(1, &slot->id);
    }
    Entry& e = *slot;
    e.lastUse = useClock_;
    if (e.version == texture->version()) return e.id;
    e.version = texture->version();
    glBindTexture(GL_TEXTURE_2D, e.id);
    // Rows are tightly packed: an RGB row 3 pixels wide has 9 bytes, where GL's default alignment
    // of 4 would step 12.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool rgba = texture->bytesPerPixel() == 4;
    glTexImage2D(GL_TEXTURE_2D, 0, rgba ? GL_RGBA8 : GL_RGB8, texture->width(), texture->height(), 0,
                 rgba ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE, texture->rawData().data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return e.id;
}

std::shared_ptr<Texture2D> GlTextureCache::Sprite(const std::string& name, bool optional) {
    if (name.empty()) return nullptr;
    if (auto it = sprites_.find(name); it != sprites_.end()) return it->second;
    // Only names of image files are loaded, so that sprites without an image are drawn plain with one
    // warning rather than an error every frame.
    std::shared_ptr<Texture2D> texture;
    std::error_code ec;
    const std::filesystem::path file =
        engine_.resources.Root() / (name.ends_with(".png") ? name : name + ".png");
    if (std::filesystem::is_regular_file(file, ec))
        texture = engine_.resources.LoadTexture(name);
    else if (!optional)
        Log::Warning("renderer: sprite '" + name +
                     "' has no image under the assets; it is drawn as a plain quad");
    // A null result is stored too, so a missing image is looked for once, and the first request
    // for a name decides whether a warning is logged.
    sprites_.emplace(name, texture);
    return texture;
}

void GlTextureCache::Evict(long long unusedFor) {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // The limit itself is still kept: with unusedFor 100 and the clock at 500, a last use at
        // 400 stays and one at 399 goes. Textures held by sprites_ do not expire, so only their
        // age removes them here.
        if (it->second->owner.expired() || useClock_ - it->second->lastUse > unusedFor) {
            glDeleteTextures(1, &it->second->id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace rc
