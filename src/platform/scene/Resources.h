#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/AudioClip.h"

namespace rc {

class Material;
class Texture2D;

// Assets loaded by path below one root folder, each decoded once and shared after that. Paths are relative
// to the root with '/' between folders; absolute paths and paths that lead outside the root (by "..", or
// by a symlink that resolves outside it) are refused.
class Resources {
public:
    explicit Resources(std::filesystem::path root) : root_(std::move(root)) {}

    // The game's assets: $ROCKETCITY_ASSETS when set and not empty, else the repository's assets folder.
    static std::filesystem::path DefaultRoot();
    const std::filesystem::path& Root() const { return root_; }

    // "Sounds/beep" or "Sounds/beep.wav". nullptr, with an error logged, when the file is missing, refused
    // or malformed; failures are not cached, so a file that appears later still loads.
    std::shared_ptr<const AudioClip> LoadAudioClip(std::string_view path);
    // Every .wav file directly in the folder ("" is the root), sorted by file name in byte order. Files that
    // fail to load are reported and left out.
    std::vector<std::shared_ptr<const AudioClip>> LoadAllAudioClips(std::string_view folder);

    // "ZoZiResources/NodeMaterial" or "ZoZiResources/NodeMaterial.mat": a material in the text form of
    // Material::Parse, named after the file's stem; its textures load through LoadTexture. nullptr, with an
    // error logged, when the file is missing, refused or malformed, or when the path names an asset that is
    // not a material. Materials are shared: a change to a loaded material shows wherever it is used.
    std::shared_ptr<Material> LoadMaterial(std::string_view path);
    // "Textures/road" or "Textures/road.png": a PNG image, named after the file's stem. nullptr, with an
    // error logged, as for materials.
    std::shared_ptr<Texture2D> LoadTexture(std::string_view path);

    // Decodes a RIFF/WAVE file of integer PCM (8, 16, 24 or 32 bits) or 32-bit float, plain or
    // WAVE_FORMAT_EXTENSIBLE, into 16-bit samples. On failure returns nullptr and says why in `error`.
    static std::shared_ptr<AudioClip> ParseWav(std::string_view name, std::span<const std::byte> bytes,
                                               std::string& error);

private:
    // A checked path: where it is on disk and the normalized relative form that names it in the cache.
    struct Location {
        std::filesystem::path file;
        std::string key;
    };
    std::optional<Location> Locate(const std::filesystem::path& relative, std::string& error) const;

    // The file an asset path names, with `extension` added unless the path has it. On failure says why, and
    // tells a missing asset from one of another kind ("is not a material").
    std::optional<Location> LocateAsset(std::string_view path, std::string_view extension,
                                        std::string_view kind, std::string& error) const;

    std::filesystem::path root_;
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> audioClips_;
    std::map<std::string, std::shared_ptr<Material>, std::less<>> materials_;
    std::map<std::string, std::shared_ptr<Texture2D>, std::less<>> textures_;
};

}  // namespace rc
