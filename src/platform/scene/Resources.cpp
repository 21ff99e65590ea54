/*
 * Turns asset paths into decoded objects that are shared through one map per kind. A load has its
 * path checked against the root and normalized into a key, looks that key up, and on a miss reads
 * and decodes the file and stores the result. Materials fetch their textures by the same route,
 * through a callback handed to the parser. Reasons for failure travel up as text in an error
 * string; the single-asset loads log it with the path and return nullptr. WAV decoding touches
 * neither the root nor the maps and works on any span of bytes.
 */
#include "platform/scene/Resources.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/scene/ImageConversion.h"
#include "platform/scene/Material.h"
#include "platform/scene/Texture2D.h"
#include "platform/services/FileIO.h"

namespace rc {

namespace {

namespace fs = std::filesystem;

constexpr uint16_t kFormatPcm = 0x0001;
constexpr uint16_t kFormatFloat = 0x0003;
// The real code then sits further on in the 'fmt ' chunk, and ParseWav puts it in place of this
// one before it tests for PCM or float.
constexpr uint16_t kFormatExtensible = 0xFFFE;
// Bytes 2..15 of the KSDATAFORMAT_SUBTYPE GUIDs for PCM and float; bytes 0..1 hold the format code.
constexpr std::array<uint8_t, 14> kSubFormatTail = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                    0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
// Also keeps the rate within int, the type the clip stores it in.
constexpr uint32_t kMaxSampleRate = 1'000'000;
// 268,435,456 bytes, applied to clips, materials and images alike. For clips it is tested before
// the buffer is allocated.
constexpr std::uintmax_t kMaxFileBytes = 256u << 20;  // far above any sound the game ships

// Neither this nor the readers built on it check bounds: the caller must have shown that the bytes
// from `at` on exist. ParseWav does so with its size checks.
uint8_t Byte(std::span<const std::byte> bytes, std::size_t at) {
    return std::to_integer<uint8_t>(bytes[at]);
}

uint16_t ReadU16(std::span<const std::byte> bytes, std::size_t at) {
    return static_cast<uint16_t>(Byte(bytes, at) | Byte(bytes, at + 1) << 8);
}

// Each byte is widened to unsigned 32 bits before the shift, as a high byte shifted by 24 in an
// int would reach the sign bit. Bytes 44 AC 00 00 (hex) give 44100.
uint32_t ReadU32(std::span<const std::byte> bytes, std::size_t at) {
    return static_cast<uint32_t>(Byte(bytes, at)) | static_cast<uint32_t>(Byte(bytes, at + 1)) << 8 |
           static_cast<uint32_t>(Byte(bytes, at + 2)) << 16 |
           static_cast<uint32_t>(Byte(bytes, at + 3)) << 24;
}

// `tag` must have at least four characters. Case and spaces count, so the blank in "fmt " is part
// of the match.
bool IsTag(std::span<const std::byte> bytes, std::size_t at, std::string_view tag) {
    for (std::size_t i = 0; i < 4; ++i)
        if (Byte(bytes, at + i) != static_cast<uint8_t>(tag[i])) return false;
    return true;
}

// A chunk id as text for messages; bytes that are not printable show as '?'.
std::string TagText(std::span<const std::byte> bytes, std::size_t at) {
    std::string text;
    for (std::size_t i = 0; i < 4; ++i) {
        const uint8_t c = Byte(bytes, at + i);
        text += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
    }
    return text;
}

// Goes from the top four bits down, which gives four digits for small values too: 85 becomes
// 0x0055.
std::string Hex(uint16_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text = "0x";
    for (int shift = 12; shift >= 0; shift -= 4) text += kDigits[(value >> shift) & 0xF];
    return text;
}

// Clamping comes before scaling so the result fits 16 bits. 0.5 scales to 16383.5 and rounds to
// 16384; -1.0 gives -32767, so -32768 does not occur.
int16_t FromFloat(float value) {
    if (!(value == value)) return 0;  // NaN is silence
    return static_cast<int16_t>(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
}

// One sample of `bytesPerSample` little-endian bytes at `at`, as 16-bit.
int16_t DecodeSample(std::span<const std::byte> bytes, std::size_t at, int bytesPerSample, bool isFloat) {
    // ParseWav lets through sizes of 1 to 4 bytes, and float only with 4, so `isFloat` matters in
    // the last case alone. Wider integers lose their low bytes without rounding.
    switch (bytesPerSample) {
        case 1:
            // 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
            return static_cast<int16_t>((Byte(bytes, at) - 128) * 256);  // 8-bit PCM is unsigned
        case 2:
            return static_cast<int16_t>(ReadU16(bytes, at));
        case 3:
            return static_cast<int16_t>(ReadU16(bytes, at + 1));  // keep the top 16 of 24 bits
        default: {
            const uint32_t raw = ReadU32(bytes, at);
            if (!isFloat) return static_cast<int16_t>(raw >> 16);
            float value;
            // Copies the bit pattern; a plain cast would convert the integer's value instead.
            std::memcpy(&value, &raw, sizeof value);
            return FromFloat(value);
        }
    }
}

// Ignores case, so "beep.WAV" counts. The lambda takes unsigned char because tolower is undefined
// for negative values other than EOF, which a plain char above 0x7F can be.
bool HasWavExtension(const fs::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".wav";
}

// Whether `inner`, after resolving symlinks, still lies within `outer` (itself resolved).
bool IsWithin(const fs::path& outer, const fs::path& inner) {
    std::error_code ec;
    // The weak form accepts a path whose last parts do not exist, so a missing file gets past this
    // test and is reported as missing later on.
    const fs::path resolvedOuter = fs::weakly_canonical(outer, ec);
    if (ec) return false;
    const fs::path resolvedInner = fs::weakly_canonical(inner, ec);
    if (ec) return false;
    // Compares whole path components, not text: with /a/assets as the outer folder, /a/assets2/x
    // gives ../assets2/x and is refused. The outer folder itself gives "." and passes. An empty
    // result means that no relative path exists.
    const fs::path relative = resolvedInner.lexically_relative(resolvedOuter);
    return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

fs::path Resources::DefaultRoot() {
    if (const char* overridden = std::getenv("ROCKETCITY_ASSETS"); overridden && *overridden)
        return overridden;
    return RC_SOURCE_ASSETS_DIR;
}

// Checks the text of the path first and then, on disk, where its symlinks lead. Each Location is
// made here, so equal assets get equal keys: "Sounds/../Music/a.wav" and "Music/a.wav" share one
// cache entry.
std::optional<Resources::Location> Resources::Locate(const fs::path& relative, std::string& error) const {
    if (relative.has_root_path()) {
        error = "absolute paths are not allowed";
        return std::nullopt;
    }
    // Normalizing a relative path leaves any remaining ".." at the front, so testing the first
    // component is enough: "a/../../b" becomes "../b".
    const fs::path normal = relative.lexically_normal();
    if (!normal.empty() && *normal.begin() == "..") {
        error = "the path leads outside the assets folder";
        return std::nullopt;
    }
    // A path such as "Sounds/.." normalizes to ".", which stands for the root and gets an empty
    // key, the same key as an empty path.
    fs::path file = normal == "." ? root_ : root_ / normal;
    if (!IsWithin(root_, file)) {
        error = "the path leads outside the assets folder";
        return std::nullopt;
    }
    return Location{std::move(file), normal == "." ? std::string() : normal.generic_string()};
}

std::shared_ptr<const AudioClip> Resources::LoadAudioClip(std::string_view path) {
    auto fail = [&](std::string_view reason) {
        Log::Error("Resources: cannot load audio clip '" + std::string(path) + "': " + std::string(reason));
        return nullptr;
    };
    fs::path relative{std::string(path)};
    // Refused before the extension is added, since ".." with ".wav" appended would pass as a file
    // name. An empty path and one ending in '/' have no file name.
    if (!relative.has_filename() || relative.filename() == "." || relative.filename() == "..")
        return fail("not a file path");
    // Appends and does not replace, so "step.v2" becomes "step.v2.wav".
    if (!HasWavExtension(relative)) relative += ".wav";

    std::string error;
    const auto location = Locate(relative, error);
    if (!location) return fail(error);
    // Comes before the existence test, so a clip already loaded is still served after its file has
    // changed or gone.
    if (auto cached = audioClips_.find(location->key); cached != audioClips_.end()) return cached->second;

    std::error_code ec;
    if (!fs::is_regular_file(location->file, ec)) return fail("no such file");
    const std::uintmax_t size = fs::file_size(location->file, ec);
    if (ec) return fail("cannot read the file size");
    if (size > kMaxFileBytes) return fail("the file is too large");
    std::vector<std::byte> bytes(static_cast<std::size_t>(size));
    std::ifstream in(location->file, std::ios::binary);
    // Fails when the file could not be opened or yields fewer bytes than its size promised. An
    // empty file passes here and is refused by ParseWav as truncated.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        return fail("cannot read the file");

    auto clip = ParseWav(location->file.stem().string(), bytes, error);
    if (!clip) return fail(error);
    std::shared_ptr<const AudioClip> shared = std::move(clip);
    audioClips_.emplace(location->key, shared);
    return shared;
}

std::vector<std::shared_ptr<const AudioClip>> Resources::LoadAllAudioClips(std::string_view folder) {
    std::vector<std::shared_ptr<const AudioClip>> clips;
    auto fail = [&](std::string_view reason) {
        Log::Error("Resources: cannot list audio clips in '" + std::string(folder) +
                   "': " + std::string(reason));
        return clips;
    };
    std::string error;
    const auto location = Locate(fs::path{std::string(folder)}, error);
    if (!location) return fail(error);

    std::error_code ec;
    fs::directory_iterator it(location->file, ec);
    if (ec) return fail("no such folder");
    std::vector<std::string> names;
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        // Kept apart from `ec`, so that a failed query on one entry skips that entry without
        // looking like a failure of the walk.
        std::error_code entryError;
        if (HasWavExtension(it->path()) && it->is_regular_file(entryError))
            names.push_back(it->path().filename().string());
    }
    // A failed increment ends the loop, so the error shows only here. The whole listing is then
    // given up, not cut short.
    if (ec) return fail("cannot read the folder");
    std::sort(names.begin(), names.end());

    // Goes through LoadAudioClip to share its cache and its error messages. Key "Sounds" and name
    // "beep.wav" give "Sounds/beep.wav"; for the root the key is empty and the name stands alone.
    for (const std::string& name : names)
        if (auto clip = LoadAudioClip((fs::path(location->key) / name).lexically_normal().generic_string()))
            clips.push_back(std::move(clip));
    return clips;
}

std::optional<Resources::Location> Resources::LocateAsset(std::string_view path, std::string_view extension,
                                                          std::string_view kind, std::string& error) const {
    fs::path relative{std::string(path)};
    if (!relative.has_filename() || relative.filename() == "." || relative.filename() == "..") {
        error = "not a file path";
        return std::nullopt;
    }
    // Case matters here, unlike for clips: "road.PNG" is looked up as "road.PNG.png".
    const bool named = relative.extension() == extension;
    if (!named) relative += std::string(extension);
    auto location = Locate(relative, error);
    if (!location) return std::nullopt;
    std::error_code ec;
    if (fs::is_regular_file(location->file, ec)) return location;

    // Missing: say so, unless the path names an asset of another kind (a file with the path as given, or one
    // of the same stem with another extension).
    error = "no such file";
    // The path already had the right extension, so the file as given is the one just found
    // missing.
    if (named) return std::nullopt;
    fs::path asGiven{std::string(path)};
    std::string otherError;
    // Asked for a texture "Textures/road.jpg", the first attempt was "road.jpg.png"; if "road.jpg"
    // itself exists, the message says it is of the wrong kind.
    if (auto other = Locate(asGiven, otherError); other && fs::is_regular_file(other->file, ec)) {
        error = "it is not a " + std::string(kind);
        return std::nullopt;
    }
    const fs::path folder = location->file.parent_path();
    // The full last component, compared with the stems in the folder: "Textures/road" matches
    // "road.jpg". If the folder cannot be listed, the plain "no such file" stays.
    const std::string stem = asGiven.filename().string();
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().stem() == stem && it->is_regular_file(ec)) {
            error = "it is not a " + std::string(kind) + " (found " + it->path().filename().string() + ")";
            break;
        }
    return std::nullopt;
}

std::shared_ptr<Material> Resources::LoadMaterial(std::string_view path) {
    auto fail = [&](std::string_view reason) {
        Log::Error("Resources: cannot load material '" + std::string(path) + "': " + std::string(reason));
        return nullptr;
    };
    std::string error;
    const auto location = LocateAsset(path, ".mat", "material", error);
    if (!location) return fail(error);
    // LocateAsset has already required the file to exist, so unlike a clip, a cached material is
    // refused once its file is gone.
    if (auto cached = materials_.find(location->key); cached != materials_.end()) return cached->second;

    const auto bytes = FileIO::ReadAllBytes(location->file, kMaxFileBytes);
    if (!bytes) return fail("cannot read the file");
    // Only a view into `bytes`, which has to outlive the parsing below.
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    // Textures come through LoadTexture, so materials naming the same image share one object, and
    // a texture that fails logs its own error.
    auto material = Material::Parse(location->file.stem().string(), text, error,
                                    [this](std::string_view texture) { return LoadTexture(texture); });
    if (!material) return fail(error);
    materials_.emplace(location->key, material);
    return material;
}

std::shared_ptr<Texture2D> Resources::LoadTexture(std::string_view path) {
    auto fail = [&](std::string_view reason) {
        Log::Error("Resources: cannot load texture '" + std::string(path) + "': " + std::string(reason));
        return nullptr;
    };
    std::string error;
    const auto location = LocateAsset(path, ".png", "texture", error);
    if (!location) return fail(error);
    if (auto cached = textures_.find(location->key); cached != textures_.end()) return cached->second;

    const auto bytes = FileIO::ReadAllBytes(location->file, kMaxFileBytes);
    if (!bytes) return fail("cannot read the file");
    auto texture = ImageConversion::DecodePNG(*bytes, error);
    if (!texture) return fail(error);
    // The decoder sees only bytes, so the name is set here, before the texture is shared.
    texture->name = location->file.stem().string();
    textures_.emplace(location->key, texture);
    return texture;
}

std::shared_ptr<AudioClip> Resources::ParseWav(std::string_view name, std::span<const std::byte> bytes,
                                               std::string& error) {
    auto fail = [&](std::string reason) {
        error = std::move(reason);
        return nullptr;
    };
    // Twelve bytes hold the RIFF tag, a size and the WAVE tag, and the first chunk follows them.
    if (bytes.size() < 12) return fail("truncated header (" + std::to_string(bytes.size()) + " bytes)");
    if (!IsTag(bytes, 0, "RIFF")) return fail("not a RIFF file");
    if (!IsTag(bytes, 8, "WAVE")) return fail("not a WAVE file");

    // Walk the chunks for the first "fmt " and "data"; others are skipped. The RIFF size is not trusted:
    // the file's own length bounds every read.
    std::optional<std::span<const std::byte>> format;
    std::optional<std::span<const std::byte>> data;
    std::size_t at = 12;
    // Stops once both chunks are found, so whatever follows them is not examined. Fewer than 8
    // remaining bytes cannot hold a chunk header and end the walk too.
    while (at + 8 <= bytes.size() && !(format && data)) {
        const uint32_t size = ReadU32(bytes, at + 4);
        const std::size_t body = at + 8;
        // The loop condition ensures that `body` is within the file, so the subtraction cannot
        // wrap, whereas adding `size` to `body` could where size_t has 32 bits.
        if (size > bytes.size() - body)
            return fail("chunk '" + TagText(bytes, at) + "' of " + std::to_string(size) +
                        " bytes runs past the end of the file");
        if (!format && IsTag(bytes, at, "fmt ")) format = bytes.subspan(body, size);
        if (!data && IsTag(bytes, at, "data")) data = bytes.subspan(body, size);
        // A 5-byte chunk at 12 has its body at 20 and the next chunk at 26. If the pad byte is
        // absent at the end of the file, `at` lands past the end and the loop stops.
        at = body + size + (size & 1);  // chunks of odd size carry a pad byte
    }
    if (!format) return fail("no 'fmt ' chunk");
    if (!data) return fail("no 'data' chunk");

    const std::span<const std::byte> fmt = *format;
    if (fmt.size() < 16) return fail("'fmt ' chunk too short (" + std::to_string(fmt.size()) + " bytes)");
    uint16_t formatCode = ReadU16(fmt, 0);
    const uint16_t channels = ReadU16(fmt, 2);
    const uint32_t sampleRate = ReadU32(fmt, 4);
    const uint16_t blockAlign = ReadU16(fmt, 12);
    const uint16_t bitsPerSample = ReadU16(fmt, 14);
    if (formatCode == kFormatExtensible) {
        // The extension's own length is at 16 and must cover 22 bytes from 18, hence 40 in all.
        // The format code is then at 24 and the fixed tail at 26 to 39.
        if (fmt.size() < 40 || ReadU16(fmt, 16) < 22) return fail("extensible 'fmt ' chunk too short");
        formatCode = ReadU16(fmt, 24);
        for (std::size_t i = 0; i < kSubFormatTail.size(); ++i)
            if (Byte(fmt, 26 + i) != kSubFormatTail[i]) return fail("unknown extensible subformat");
    }
    const bool isFloat = formatCode == kFormatFloat;
    if (formatCode != kFormatPcm && !isFloat)
        return fail("unsupported format code " + Hex(formatCode) + " (only PCM and IEEE float are read)");
    if (isFloat ? bitsPerSample != 32
                : (bitsPerSample != 8 && bitsPerSample != 16 && bitsPerSample != 24 && bitsPerSample != 32))
        return fail("unsupported " + std::string(isFloat ? "float" : "PCM") + " sample size of " +
                    std::to_string(bitsPerSample) + " bits");
    if (channels == 0) return fail("no channels");
    if (sampleRate == 0) return fail("zero sample rate");
    if (sampleRate > kMaxSampleRate)
        return fail("sample rate of " + std::to_string(sampleRate) + " Hz is out of range");
    if (blockAlign == 0) return fail("zero block align");
    const int bytesPerSample = bitsPerSample / 8;
    // DecodeSample is given offsets that assume samples packed without gaps, so any padding in a
    // frame must be refused. Stereo at 16 bits needs exactly 4.
    if (blockAlign != channels * bytesPerSample)
        return fail("block align " + std::to_string(blockAlign) + " does not match " +
                    std::to_string(channels) + " channels of " + std::to_string(bitsPerSample) + " bits");

    auto clip = std::make_shared<AudioClip>();
    clip->name = std::string(name);
    clip->channels = channels;
    clip->frequency = static_cast<int>(sampleRate);
    clip->bitsPerSample = bitsPerSample;
    // Bytes divided by bytes per second: 176,400 bytes at block align 4 and 44,100 Hz last 1
    // second.
    clip->length = static_cast<float>(static_cast<double>(data->size()) /
                                      (static_cast<double>(blockAlign) * sampleRate));
    // A trailing partial frame is dropped.
    const std::size_t frames = data->size() / blockAlign;
    // Samples stay interleaved by channel as in the file. Ten data bytes of 16-bit stereo make 2
    // frames and 4 samples, read at offsets 0, 2, 4 and 6, so no read passes the end of the data.
    clip->samples.resize(frames * channels);
    for (std::size_t i = 0; i < clip->samples.size(); ++i)
        clip->samples[i] =
            DecodeSample(*data, i * static_cast<std::size_t>(bytesPerSample), bytesPerSample, isFloat);
    return clip;
}

}  // namespace rc
