#pragma once

#include <memory>
#include <string>
#include <unordered_map>

namespace rc {

class Engine;
class Texture2D;

// The GPU copies of textures, uploaded again when Apply() raised the texture's version, and the sprite
// images by name (loaded from the assets once). Copies unused for long, or whose texture is gone, are freed
// by Evict. Needs the renderer's context current.
class GlTextureCache {
public:
    // `useClock` rises with every camera drawn; entries remember when they were last used.
    GlTextureCache(Engine& engine, const long long& useClock) : engine_(engine), useClock_(useClock) {}
    ~GlTextureCache();
    GlTextureCache(const GlTextureCache&) = delete;
    GlTextureCache& operator=(const GlTextureCache&) = delete;

    // The GL texture (mipmapped, repeating), or 0 for none.
    unsigned For(const std::shared_ptr<Texture2D>& texture);
    // The image of a sprite by its name under the assets; nullptr (one warning) when there is no such file.
    // An optional image (a button's pressed or disabled look, which has a drawn stand-in) warns not.
    std::shared_ptr<Texture2D> Sprite(const std::string& name, bool optional = false);
    // Frees the copies whose texture is gone or that were unused for more than `unusedFor` cameras.
    void Evict(long long unusedFor);

private:
    struct Entry {
        std::weak_ptr<Texture2D> owner;
        unsigned id = 0;
        long long version = -1;
        long long lastUse = 0;
    };

    Engine& engine_;
    const long long& useClock_;
    std::unordered_map<const Texture2D*, std::unique_ptr<Entry>> textures_;
    std::unordered_map<std::string, std::shared_ptr<Texture2D>> sprites_;
};

}  // namespace rc
