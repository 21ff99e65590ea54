/*
 * Stores a material's properties in one table per kind of value and builds materials from their
 * text form. The getters share one lookup that warns and falls back to a default, while the
 * setters add or overwrite. Parse walks the text line by line, splits each line with Words, checks
 * number arguments with Numbers and stores the results through the same setters; the first error
 * ends it.
 */
#include "platform/scene/Material.h"

#include <vector>

#include "platform/core/Log.h"
#include "platform/scene/Texture2D.h"

namespace rc {

bool Material::HasProperty(std::string_view property) const {
    // The kinds have separate tables, so one name can exist as both a colour and a float; any of
    // them counts here.
    return colors_.contains(property) || floats_.contains(property) || vectors_.contains(property) ||
           textures_.contains(property);
}

template <class T>
T Material::Get(const Table<T>& table, std::string_view property, const char* kind) const {
    // The tables compare with std::less<>, so the string_view is looked up without building a
    // std::string.
    if (auto it = table.find(property); it != table.end()) return it->second;
    Log::Warning("Material '" + name + "' has no " + kind + " property '" + std::string(property) + "'");
    return T{};
}

Color Material::GetColor(std::string_view property) const {
    return Get(colors_, property, "colour");
}

void Material::SetColor(std::string_view property, Color value) {
    colors_.insert_or_assign(std::string(property), value);
}

float Material::GetFloat(std::string_view property) const {
    return Get(floats_, property, "float");
}

void Material::SetFloat(std::string_view property, float value) {
    floats_.insert_or_assign(std::string(property), value);
}

Vector4 Material::GetVector(std::string_view property) const {
    return Get(vectors_, property, "vector");
}

void Material::SetVector(std::string_view property, Vector4 value) {
    vectors_.insert_or_assign(std::string(property), value);
}

std::shared_ptr<Texture2D> Material::GetTexture(std::string_view property) const {
    // A property stored with a null texture counts as present and comes back as null without a
    // warning.
    return Get(textures_, property, "texture");
}

void Material::SetTexture(std::string_view property, std::shared_ptr<Texture2D> value) {
    textures_.insert_or_assign(std::string(property), std::move(value));
}

namespace {

// Splits on spaces, tabs and carriage returns, so lines ending in CRLF parse like the others. The
// words are views into the caller's text and must not outlive it.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (true) {
        at = line.find_first_not_of(" \t\r", at);
        if (at == std::string_view::npos) return words;
        const std::size_t end = line.find_first_of(" \t\r", at);
        words.push_back(line.substr(at, end == std::string_view::npos ? end : end - at));
        if (end == std::string_view::npos) return words;
        at = end;
    }
}

// Numbers of a directive; false unless `words` from `first` on are all numbers and there are min..max of
// them.
bool Numbers(const std::vector<std::string_view>& words, std::size_t first, std::size_t min, std::size_t max,
             float out[4]) {
    // Guards the subtraction below, which is unsigned and would wrap round to a huge count.
    if (words.size() < first) return false;
    const std::size_t n = words.size() - first;
    if (n < min || n > max) return false;
    // Entries past the last number keep the caller's values. For "color _Color 0.5 0.6 0.7", n is
    // 5 - 2 = 3, so out[3] stays at the default alpha.
    for (std::size_t i = 0; i < n; ++i)
        if (!SettingText<float>::Parse(words[first + i], out[i])) return false;
    return true;
}

}  // namespace

std::shared_ptr<Material> Material::Parse(
    std::string_view name, std::string_view text, std::string& error,
    const std::function<std::shared_ptr<Texture2D>(std::string_view)>& loadTexture) {
    auto material = std::make_shared<Material>();
    material->name = std::string(name);
    bool haveShader = false;
    int lineNumber = 0;
    // Writes the reason with the current line number and gives the null result, so each check can
    // fail in a single return statement.
    auto fail = [&](std::string reason) {
        error = "line " + std::to_string(lineNumber) + ": " + std::move(reason);
        return nullptr;
    };

    std::size_t at = 0;
    // `<=` lets a last line without a newline through. `at` ends up one past the size, which stops
    // the loop, and a text ending in a newline just gives one more empty line.
    while (at <= text.size()) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        ++lineNumber;
        // A '#' starts a comment anywhere in the line, so names and paths cannot contain one.
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        const std::vector<std::string_view> words = Words(line);
        if (words.empty()) continue;

        const std::string_view directive = words[0];
        // Blank and comment lines were skipped above, so they may come before the shader line.
        if (!haveShader && directive != "shader") return fail("a material starts with 'shader NAME'");
        if (directive == "shader") {
            if (haveShader) return fail("a second 'shader' line");
            if (words.size() != 2) return fail("expected 'shader NAME'");
            material->shader = std::string(words[1]);
            haveShader = true;
            continue;
        }
        if (words.size() < 2) return fail("'" + std::string(directive) + "' needs a property name");
        const std::string_view property = words[1];
        // The 1 is the alpha of a colour given without one. The other directives require an exact
        // count, so they overwrite each entry they use.
        float v[4] = {0, 0, 0, 1};
        if (directive == "color") {
            if (!Numbers(words, 2, 3, 4, v)) return fail("expected 'color NAME r g b [a]'");
            material->SetColor(property, Color(v[0], v[1], v[2], v[3]));
        } else if (directive == "float") {
            if (!Numbers(words, 2, 1, 1, v)) return fail("expected 'float NAME value'");
            material->SetFloat(property, v[0]);
        } else if (directive == "vector") {
            if (!Numbers(words, 2, 4, 4, v)) return fail("expected 'vector NAME x y z w'");
            material->SetVector(property, Vector4(v[0], v[1], v[2], v[3]));
        } else if (directive == "texture") {
            if (words.size() != 3) return fail("expected 'texture NAME resource/path'");
            // Without a loader the property is still added, holding null, so HasProperty finds it.
            material->SetTexture(property, loadTexture ? loadTexture(words[2]) : nullptr);
        } else {
            return fail("unknown directive '" + std::string(directive) + "'");
        }
    }
    // Reached without a shader only when the text holds nothing but blank lines and comments, so
    // there is no line to blame.
    if (!haveShader) {
        error = "no 'shader' line: not a material";
        return nullptr;
    }
    return material;
}

}  // namespace rc
