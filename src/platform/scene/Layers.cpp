/*
 * Maps between layer numbers and names in a fixed table of 32 strings, where an empty string marks
 * an unnamed layer.
 */
#include "platform/scene/Layers.h"

namespace rc {

namespace {
// Must list the same indices that the constructor names, or SetName could rename a built-in layer.
bool BuiltIn(int layer) {
    return layer == 0 || layer == 1 || layer == 2 || layer == 4 || layer == 5;
}
}  // namespace

Layers::Layers() {
    names_[0] = "Default";
    names_[1] = "TransparentFX";
    names_[2] = "Ignore Raycast";
    names_[4] = "Water";
    names_[5] = "UI";
}

int Layers::NameToLayer(std::string_view name) const {
    // Without this check an empty name would match the first unnamed layer.
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i)
        if (names_[i] == name) return i;
    return -1;
}

const std::string& Layers::LayerToName(int layer) const {
    static const std::string empty;
    return layer >= 0 && layer < kCount ? names_[layer] : empty;
}

bool Layers::SetName(int layer, std::string_view name) {
    if (layer < 0 || layer >= kCount || BuiltIn(layer)) return false;
    names_[layer] = std::string(name);
    return true;
}

int Layers::GetMask(std::initializer_list<std::string_view> names) const {
    // "Water" and "UI" give 1 << 4 | 1 << 5 = 48.
    int mask = 0;
    for (auto n : names)
        if (int l = NameToLayer(n); l >= 0) mask |= 1 << l;
    return mask;
}

}  // namespace rc
