#pragma once

#include <charconv>
#include <concepts>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/EnumName.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

namespace rc {

// How a setting's value reads and writes as text: for --set, inspect and scene files. Specialise
// SettingText<T> for a new field type; Parse returns false (leaving the value alone) on text it cannot take.
// An optional `static std::string Expected()` says what the text may be, for the message that refuses it.
template <class T>
struct SettingText;

namespace setting_text {
// Shortest text that reads back to the same float (`v` is rounded to a float first).
std::string FormatFloat(double v);
// Shortest text that reads back to the same double.
std::string FormatDouble(double v);
// A finite decimal number, optionally signed once and followed by 'f'; spaces around it are ignored.
bool ParseFloat(std::string_view text, double& out);
// True when `v` (finite) rounds to a finite float.
bool FitsFloat(double v);
// A whole decimal number that fits in 64 bits, optionally signed once; spaces around it are ignored.
bool ParseInteger(std::string_view text, long long& out);
std::string_view Trim(std::string_view text);
// The text as it may be shown in a message: control bytes and bytes that are not UTF-8 written as escapes
// (\n, \t, \r, \xNN), everything else as it is.
std::string Escaped(std::string_view text);
// Splits "[a, b, c]" or "a, b, c" into trimmed items (an item may hold a bracketed list, "(1, 2, 3)"); false
// when brackets do not match.
bool SplitList(std::string_view text, std::vector<std::string_view>& items);
std::string NameOf(const Object* o);
}  // namespace setting_text

template <>
struct SettingText<bool> {
    static std::string Format(bool v) { return v ? "true" : "false"; }
    static bool Parse(std::string_view t, bool& v) {
        t = setting_text::Trim(t);
        if (t == "true" || t == "1") return v = true, true;
        if (t == "false" || t == "0") return v = false, true;
        return false;
    }
};

template <std::integral T>
requires(!std::same_as<T, bool>) struct SettingText<T> {
    static std::string Format(T v) { return std::to_string(v); }
    static std::string Expected() {
        return "a whole number from " + std::to_string(std::numeric_limits<T>::min()) + " to " +
               std::to_string(std::numeric_limits<T>::max());
    }
    static bool Parse(std::string_view t, T& v) {
        long long x;
        if (!setting_text::ParseInteger(t, x)) return false;
        if (x < static_cast<long long>(std::numeric_limits<T>::min()) ||
            (x > 0 && static_cast<unsigned long long>(x) >
                          static_cast<unsigned long long>(std::numeric_limits<T>::max())))
            return false;
        v = static_cast<T>(x);
        return true;
    }
};

// Finite numbers only: NaN, infinities and numbers beyond the type's range are refused.
template <std::floating_point T>
struct SettingText<T> {
    static std::string Format(T v) {
        if constexpr (std::same_as<T, float>)
            return setting_text::FormatFloat(v);
        else
            return setting_text::FormatDouble(static_cast<double>(v));
    }
    static std::string Expected() { return "a finite number"; }
    static bool Parse(std::string_view t, T& v) {
        double x;
        if (!setting_text::ParseFloat(t, x)) return false;
        if constexpr (std::same_as<T, float>)
            if (!setting_text::FitsFloat(x)) return false;
        v = static_cast<T>(x);
        return true;
    }
};

// Enumerations write as their underlying integer and read as the name or the number of one of their values
// (NamesOf, see EnumName.h); other numbers are refused.
template <class T>
requires std::is_enum_v<T>
struct SettingText<T> {
    using U = std::underlying_type_t<T>;
    static std::string Format(T v) { return SettingText<U>::Format(static_cast<U>(v)); }
    static std::string Expected() {
        std::string out = "one of";
        for (const EnumName<T>& n : NamesOf(T{}))
            out += (out.size() > 6 ? ", " : " ") + std::string(n.name) + " (" + Format(n.value) + ")";
        return out;
    }
    static bool Parse(std::string_view t, T& v) {
        t = setting_text::Trim(t);
        for (const EnumName<T>& n : NamesOf(T{}))
            if (n.name == t) return v = n.value, true;
        U u;
        if (!SettingText<U>::Parse(t, u)) return false;
        for (const EnumName<T>& n : NamesOf(T{}))
            if (static_cast<U>(n.value) == u) return v = n.value, true;
        return false;
    }
};

template <>
struct SettingText<std::string> {
    static std::string Format(const std::string& v) { return "\"" + v + "\""; }
    // Quotes are optional around a string value.
    static bool Parse(std::string_view t, std::string& v) {
        if (t.size() >= 2 && t.front() == '"' && t.back() == '"') t = t.substr(1, t.size() - 2);
        v = std::string(t);
        return true;
    }
};

template <>
struct SettingText<Vector2> {
    static std::string Format(Vector2 v);
    static std::string Expected() { return "(x, y) of finite numbers"; }
    static bool Parse(std::string_view t, Vector2& v);
};

template <>
struct SettingText<Vector3> {
    static std::string Format(Vector3 v);
    static std::string Expected() { return "(x, y, z) of finite numbers"; }
    static bool Parse(std::string_view t, Vector3& v);
};

// Rotations are shown (read-only properties), never read from text.
template <>
struct SettingText<Quaternion> {
    static std::string Format(Quaternion q);
};

template <>
struct SettingText<Color> {
    static std::string Format(Color v);
    static std::string Expected() { return "(r, g, b) or (r, g, b, a) of finite numbers"; }
    static bool Parse(std::string_view t, Color& v);
};

// References show their target's name; they are wired by scene code, not set from text.
template <class T>
struct SettingText<Ref<T>> {
    static std::string Format(const Ref<T>& v) { return setting_text::NameOf(v.Get()); }
};

template <class T>
struct SettingText<std::vector<T>> {
    static std::string Format(const std::vector<T>& v) {
        std::string out = "[";
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (i) out += ", ";
            out += SettingText<T>::Format(v[i]);
        }
        return out + "]";
    }
    static std::string Expected() requires requires { SettingText<T>::Expected(); }
    { return "a list [a, b, ...], each " + SettingText<T>::Expected(); }
    static bool Parse(std::string_view t, std::vector<T>& v) requires requires(T x) {
        SettingText<T>::Parse(t, x);
    }
    {
        std::vector<std::string_view> items;
        if (!setting_text::SplitList(t, items)) return false;
        std::vector<T> out(items.size());
        for (std::size_t i = 0; i < items.size(); ++i)
            if (!SettingText<T>::Parse(items[i], out[i])) return false;
        v = std::move(out);
        return true;
    }
};

template <class T>
concept TextReadable = requires(const T& v) {
    { SettingText<T>::Format(v) } -> std::convertible_to<std::string>;
};
template <class T>
concept TextWritable = requires(std::string_view t, T& v) {
    { SettingText<T>::Parse(t, v) } -> std::same_as<bool>;
};

}  // namespace rc
