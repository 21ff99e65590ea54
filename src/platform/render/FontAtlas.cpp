/*
 * Turns UTF-8 text into textured glyph quads. The constructor only loads and checks the font
 * bytes; glyphs are rasterised and uploaded by FaceOf when a size is first asked for, then kept
 * until the atlas is destroyed. Measure and Layout decode text through NextCodePoint and look
 * glyphs up in the cached face, while the metric getters read values stored there. Even a
 * measuring call may therefore make a texture and needs the GL context.
 */
#include "platform/render/FontAtlas.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/render/Gl.h"

namespace rc {

namespace {

constexpr int kFirstAscii = 32, kAsciiCount = 95;                    // ' ' .. '~'
constexpr int kFirstLatin1 = 160, kLatin1Count = 96;                 // no-break space .. 'ÿ'
constexpr int kFirstPunctuation = 0x2010, kPunctuationCount = 0x30;  // dashes, quotes, bullets, ellipsis

// The next code point of UTF-8 text; malformed bytes read as '?' one at a time.
unsigned NextCodePoint(std::string_view text, std::size_t& i) {
    // Where char is signed, bytes from 0x80 up would be negative without the cast, and the shifts
    // below would misjudge them.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned c = byte(i);
    // The lead byte's high bits give the number of bytes that follow: 0xC3 >> 5 is 6, so one
    // follows. A stray continuation byte such as 0x80 matches no case and gives -1.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // Also catches a sequence cut off by the end of the text: a two-byte lead at index 4 of 5
    // bytes needs index 5, so it reads as '?'.
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size() + (extra == 0 ? 1 : 0)) {
        ++i;
        return '?';
    }
    // Keeps the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3 extra bytes. For 0xC3 0xA9 that
    // is 3, and the loop makes it 3 << 6 | 0x29 = 0xE9.
    unsigned cp = extra == 0 ? c : c & (0x3Fu >> extra);
    for (int k = 1; k <= extra; ++k) {
        const unsigned next = byte(i + static_cast<std::size_t>(k));
        if ((next & 0xC0) != 0x80) {
            // Steps over the lead byte only, so the byte that broke the sequence is decoded
            // afresh.
            ++i;
            return '?';
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

}  // namespace

struct FontAtlas::Face {
    unsigned texture = 0;
    int width = 0, height = 0;
    float ascent = 0, lineHeight = 0;
    stbtt_packedchar ascii[kAsciiCount];
    stbtt_packedchar latin1[kLatin1Count];
    stbtt_packedchar punctuation[kPunctuationCount];

    // Gives the table and the index into it separately, as stbtt_GetPackedQuad wants them. It
    // never returns null: unknown code points get '?', index 31 of the ASCII table.
    const stbtt_packedchar* Glyph(unsigned cp, int& index) const {
        if (cp >= kFirstAscii && cp < kFirstAscii + kAsciiCount) {
            index = static_cast<int>(cp) - kFirstAscii;
            return ascii;
        }
        if (cp >= kFirstLatin1 && cp < kFirstLatin1 + kLatin1Count) {
            index = static_cast<int>(cp) - kFirstLatin1;
            return latin1;
        }
        if (cp >= kFirstPunctuation && cp < kFirstPunctuation + kPunctuationCount) {
            index = static_cast<int>(cp) - kFirstPunctuation;
            return punctuation;
        }
        index = '?' - kFirstAscii;
        return ascii;
    }
};

namespace {
// Horizontal oversampling of the glyph bitmaps: small sizes get two samples a pixel, for even spacing.
int Oversampling(int pixelSize) {
    // FaceOf packs by this and Layout chooses its pixel alignment by it, so the two must keep
    // using the same threshold.
    return pixelSize < 24 ? 2 : 1;
}
}  // namespace

std::filesystem::path FontAtlas::DefaultFontFile() {
    if (const char* env = std::getenv("ROCKETCITY_FONT"); env && *env) return env;
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

FontAtlas::FontAtlas(const std::filesystem::path& fontFile, std::string& error) {
    std::ifstream in(fontFile, std::ios::binary);
    if (!in) {
        error = "cannot read the font " + fontFile.string() + " (Debian package fonts-dejavu-core)";
        return;
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    // The offset is negative for data that is no font, so it is tested before stbtt_InitFont uses
    // it.
    if (bytes.empty() || stbtt_GetFontOffsetForIndex(bytes.data(), 0) < 0 ||
        !stbtt_InitFont(&info, bytes.data(), stbtt_GetFontOffsetForIndex(bytes.data(), 0))) {
        error = "the font " + fontFile.string() + " is not a TrueType font";
        return;
    }
    // Set last, because valid() tests this vector: both early returns leave it empty. The bytes
    // must stay, as FaceOf reads them for each new size.
    font_ = std::move(bytes);
}

FontAtlas::~FontAtlas() {
    for (auto& [size, face] : faces_)
        if (face->texture) glDeleteTextures(1, &face->texture);
}

int FontAtlas::ClampSize(int pixelSize) {
    // The upper bound also limits the texture: 160 * 160 * 320 is 8192000 texels, which takes a
    // side of 4096.
    return std::clamp(pixelSize, 4, 160);
}

// Callers check valid() first, since this reads the font bytes without a test. The returned
// reference outlasts later insertions, as the map holds each face by pointer.
FontAtlas::Face& FontAtlas::FaceOf(int pixelSize) {
    pixelSize = ClampSize(pixelSize);
    if (auto it = faces_.find(pixelSize); it != faces_.end()) return *it->second;
    auto face = std::make_unique<Face>();
    // Room for about 240 glyphs of the size, in a power-of-two square.
    int side = 128;
    while (side * side < pixelSize * pixelSize * 320) side *= 2;
    // At 16 pixels, 16 * 16 * 320 is 81920, more than 256 * 256, so the side is 512.
    face->width = face->height = side;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(side) * side);
    stbtt_pack_context pack;
    // The one texel of padding keeps linear filtering from picking up a neighbouring glyph.
    if (stbtt_PackBegin(&pack, pixels.data(), side, side, 0, 1, nullptr)) {
        // Has to come before the ranges, since it applies to those packed after it.
        stbtt_PackSetOversampling(&pack, Oversampling(pixelSize), 1);
        stbtt_PackFontRange(&pack, font_.data(), 0, static_cast<float>(pixelSize), kFirstAscii, kAsciiCount,
                            face->ascii);
        stbtt_PackFontRange(&pack, font_.data(), 0, static_cast<float>(pixelSize), kFirstLatin1, kLatin1Count,
                            face->latin1);
        stbtt_PackFontRange(&pack, font_.data(), 0, static_cast<float>(pixelSize), kFirstPunctuation,
                            kPunctuationCount, face->punctuation);
        stbtt_PackEnd(&pack);
    }
    stbtt_fontinfo info;
    stbtt_InitFont(&info, font_.data(), stbtt_GetFontOffsetForIndex(font_.data(), 0));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    const float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(pixelSize));
    face->ascent = ascent * scale;
    // stb_truetype gives the descent as a negative number below the baseline, so subtracting it
    // adds its depth.
    face->lineHeight = (ascent - descent + gap) * scale;

    glGenTextures(1, &face->texture);
    // Replaces whatever texture the active unit had bound, which happens on the first use of a
    // size only.
    glBindTexture(GL_TEXTURE_2D, face->texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, side, side, 0, GL_RED, GL_UNSIGNED_BYTE, pixels.data());
    // No mipmaps are uploaded, and GL's default minifying filter would need them.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    Face& out = *face;
    faces_.emplace(pixelSize, std::move(face));
    return out;
}

unsigned FontAtlas::Texture(int pixelSize) {
    return valid() ? FaceOf(pixelSize).texture : 0;
}

float FontAtlas::LineHeight(int pixelSize) {
    return valid() ? FaceOf(pixelSize).lineHeight : 0;
}

float FontAtlas::Ascent(int pixelSize) {
    return valid() ? FaceOf(pixelSize).ascent : 0;
}

float FontAtlas::Measure(std::string_view text, int pixelSize) {
    if (!valid()) return 0;
    const Face& face = FaceOf(pixelSize);
    float widest = 0, x = 0;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned cp = NextCodePoint(text, i);
        if (cp == '\n') {
            widest = std::max(widest, x);
            x = 0;
            continue;
        }
        int index = 0;
        x += face.Glyph(cp, index)[index].xadvance;
    }
    // The last line has no '\n' to close it, so it is compared here.
    return std::max(widest, x);
}

void FontAtlas::Layout(std::string_view text, int pixelSize, float x, float baseline,
                       std::vector<Quad>& out) {
    if (!valid()) return;
    const Face& face = FaceOf(pixelSize);
    float penX = x, penY = baseline;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned cp = NextCodePoint(text, i);
        if (cp == '\n') {
            penX = x;
            penY += std::round(face.lineHeight);  // whole pixels, as the first baseline
            continue;
        }
        if (cp == '\r' || cp == '\t') continue;
        int index = 0;
        const stbtt_packedchar* chars = face.Glyph(cp, index);
        stbtt_aligned_quad q;
        // Glyphs rasterised once per pixel (large sizes) are put on whole pixels, so that each texel lands on
        // one pixel and the filter does not smear their edges; the twice-oversampled small sizes are made to
        // sit between pixels.
        stbtt_GetPackedQuad(chars, face.width, face.height, index, &penX, &penY, &q,
                            Oversampling(pixelSize) == 1);
        // The call above has already advanced penX, so a glyph without width is dropped but keeps
        // its space. Quads are appended, so several texts can share one vector.
        if (q.x1 > q.x0) out.push_back({q.x0, q.y0, q.x1, q.y1, q.s0, q.t0, q.s1, q.t1});
    }
}

}  // namespace rc
