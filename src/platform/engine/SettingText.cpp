/*
 * Turns setting values into text and back for the specialisations declared in SettingText.h. The
 * parsers work on views of the caller's text: the vector types go through ParseFloats, which cuts
 * the text with SplitList and hands each item to ParseFloat. A parser writes to the caller's value
 * only after the whole text has been accepted.
 */
#include "platform/engine/SettingText.h"

#include <cmath>
#include <cstdio>

#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"

namespace rc::setting_text {

std::string_view Trim(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
    return t;
}

std::string FormatFloat(double v) {
    // Shortest text that reads back to the same float.
    char buf[64];
    // The cast to float keeps the text short: 0.1f widened to double would otherwise print as
    // 0.10000000149011612 instead of 0.1.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<float>(v));
    if (ec != std::errc()) return "0";
    return std::string(buf, end);
}

bool ParseFloat(std::string_view t, double& out) {
    t = Trim(t);
    // from_chars accepts neither a float suffix nor a leading plus, so both are removed first:
    // "+1.5f" is read as "1.5".
    if (!t.empty() && t.back() == 'f') t.remove_suffix(1);
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    if (t.empty()) return false;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
    // The end check rejects trailing text such as "1.5x", and isfinite rejects spelled-out
    // infinities and NaN, which from_chars accepts.
    return ec == std::errc() && end == t.data() + t.size() && std::isfinite(out);
}

bool ParseInteger(std::string_view t, long long& out) {
    t = Trim(t);
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    if (t.empty()) return false;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
    return ec == std::errc() && end == t.data() + t.size();
}

bool SplitList(std::string_view t, std::vector<std::string_view>& items) {
    t = Trim(t);
    const bool open = !t.empty() && (t.front() == '[' || t.front() == '(');
    const bool close = !t.empty() && (t.back() == ']' || t.back() == ')');
    if (open != close) return false;
    // Both brackets are present here, so the text has at least two characters and the length
    // cannot wrap around.
    if (open) t = Trim(t.substr(1, t.size() - 2));
    items.clear();
    // "[]" and blank text give an empty list, not a list with one empty item.
    if (t.empty()) return true;
    while (true) {
        auto comma = t.find(',');
        // Without a comma left, find returns npos and substr takes the rest as the last item.
        // "1,,2" gives three items with an empty middle one, which the number parsers refuse.
        items.push_back(Trim(t.substr(0, comma)));
        if (comma == std::string_view::npos) break;
        t.remove_prefix(comma + 1);
    }
    return true;
}

std::string NameOf(const Object* o) {
    if (!o) return "None";
    if (auto* so = dynamic_cast<const SceneObject*>(o)) return so->name;
    if (auto* c = dynamic_cast<const Component*>(o))
        return c->sceneObject().name + " (" + c->Type().name + ")";
    return "Object";
}

namespace {
// N comes from the array and is the upper limit on the item count, minCount the lower one. A
// failure midway leaves earlier elements written, so callers pass a local array.
template <std::size_t N>
bool ParseFloats(std::string_view t, float (&out)[N], std::size_t minCount) {
    std::vector<std::string_view> items;
    if (!SplitList(t, items) || items.size() < minCount || items.size() > N) return false;
    for (std::size_t i = 0; i < items.size(); ++i) {
        double d;
        if (!ParseFloat(items[i], d)) return false;
        out[i] = static_cast<float>(d);
    }
    return true;
}
}  // namespace

}  // namespace rc::setting_text

namespace rc {

std::string SettingText<Vector2>::Format(Vector2 v) {
    return "(" + setting_text::FormatFloat(v.x) + ", " + setting_text::FormatFloat(v.y) + ")";
}
bool SettingText<Vector2>::Parse(std::string_view t, Vector2& v) {
    float f[2];
    if (!setting_text::ParseFloats(t, f, 2)) return false;
    v = {f[0], f[1]};
    return true;
}

std::string SettingText<Vector3>::Format(Vector3 v) {
    return "(" + setting_text::FormatFloat(v.x) + ", " + setting_text::FormatFloat(v.y) + ", " +
           setting_text::FormatFloat(v.z) + ")";
}
bool SettingText<Vector3>::Parse(std::string_view t, Vector3& v) {
    float f[3];
    if (!setting_text::ParseFloats(t, f, 3)) return false;
    v = {f[0], f[1], f[2]};
    return true;
}

std::string SettingText<Color>::Format(Color v) {
    return "(" + setting_text::FormatFloat(v.r) + ", " + setting_text::FormatFloat(v.g) + ", " +
           setting_text::FormatFloat(v.b) + ", " + setting_text::FormatFloat(v.a) + ")";
}
bool SettingText<Color>::Parse(std::string_view t, Color& v) {
    // Alpha starts at 1 and only three items are required, so "(1, 0, 0)" gives opaque red while a
    // fourth item replaces the alpha.
    float f[4] = {0, 0, 0, 1};
    if (!setting_text::ParseFloats(t, f, 3)) return false;
    v = {f[0], f[1], f[2], f[3]};
    return true;
}

}  // namespace rc
