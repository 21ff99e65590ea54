#pragma once

#include <string>
#include <string_view>

#include "platform/core/SettingText.h"

namespace rc {

// A setting that holds a credential (an SDK key, an ad unit id). It reads from text like a string, so --set
// and scene code can supply it, but it only ever prints masked, so `inspect` and logs never show it.
struct ConfigSecret {
    std::string value;

    bool empty() const { return value.empty(); }
    // "****" followed by the last four characters (only "****" for eight or fewer), or "" when empty.
    static std::string Mask(std::string_view secret);
};

template <>
struct SettingText<ConfigSecret> {
    static constexpr bool kMasked = true;
    static std::string Format(const ConfigSecret& v) { return "\"" + ConfigSecret::Mask(v.value) + "\""; }
    static bool Parse(std::string_view t, ConfigSecret& v) {
        return SettingText<std::string>::Parse(t, v.value);
    }
};

}  // namespace rc
