#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Color.h"
#include "platform/core/SettingText.h"
#include "platform/core/Vector4.h"

namespace rc {

class Texture2D;

// How a surface looks: the name of the shader that draws it and the named values the shader reads (colours,
// floats, vectors, textures). Setting a property adds it when the material does not have it yet. Materials
// are shared by the renderers that use them; a copy is an independent material (Renderer::material() makes
// one per renderer).
class Material {
public:
    static constexpr std::string_view kColor = "_Color";
    static constexpr std::string_view kMainTexture = "_MainTex";

    Material() = default;
    explicit Material(std::string shaderName) : shader(std::move(shaderName)) {}

    std::string name;
    std::string shader = "Standard";

    bool HasProperty(std::string_view property) const;

    // Reading a property the material lacks gives a warning and a default value (opaque
    // black, 0, the zero vector, no texture).
    Color GetColor(std::string_view property) const;
    void SetColor(std::string_view property, Color value);
    float GetFloat(std::string_view property) const;
    void SetFloat(std::string_view property, float value);
    Vector4 GetVector(std::string_view property) const;
    void SetVector(std::string_view property, Vector4 value);
    std::shared_ptr<Texture2D> GetTexture(std::string_view property) const;
    void SetTexture(std::string_view property, std::shared_ptr<Texture2D> value);

    // "_Color" and "_MainTex".
    Color color() const { return GetColor(kColor); }
    void SetColor(Color value) { SetColor(kColor, value); }
    std::shared_ptr<Texture2D> mainTexture() const { return GetTexture(kMainTexture); }
    void SetMainTexture(std::shared_ptr<Texture2D> value) { SetTexture(kMainTexture, std::move(value)); }

    // Reads the text form of a material asset, one directive a line, '#' starting a comment:
    //     shader Standard
    //     color _Color 0.5 0.6 0.7 1        (r g b, and a when given; a defaults to 1)
    //     float _Glossiness 0.3
    //     vector _Tiling 1 1 0 0
    //     texture _MainTex Textures/road     (a resource path, handed to loadTexture)
    // The first directive must be `shader`. On malformed text returns nullptr and says why in `error`, with
    // the line number. A texture that does not load leaves its property empty (loadTexture reports why).
    static std::shared_ptr<Material> Parse(
        std::string_view name, std::string_view text, std::string& error,
        const std::function<std::shared_ptr<Texture2D>(std::string_view)>& loadTexture = {});

private:
    template <class T>
    using Table = std::map<std::string, T, std::less<>>;
    template <class T>
    T Get(const Table<T>& table, std::string_view property, const char* kind) const;

    Table<Color> colors_;
    Table<float> floats_;
    Table<Vector4> vectors_;
    Table<std::shared_ptr<Texture2D>> textures_;
};

// Materials in settings show their name; scene code wires them.
template <>
struct SettingText<std::shared_ptr<Material>> {
    static std::string Format(const std::shared_ptr<Material>& m) { return m ? m->name : "null"; }
};

}  // namespace rc
