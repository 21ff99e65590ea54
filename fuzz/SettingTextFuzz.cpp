// libFuzzer target: every writable setting of the game's component classes takes or refuses any text given
// to --set, and a value it takes reads back from the text it shows as. The first two bytes pick the setting.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "PrintableText.h"
#include "app/Runtime.h"
#include "platform/scene/ComponentType.h"
#include "scenes/GameScenes.h"

namespace {

struct Target {
    const rc::ComponentType* type;
    const rc::Setting* setting;
};

const std::vector<Target>& Targets() {
    static const std::vector<Target> targets = [] {
        rc::RegisterGameComponentTypes();
        std::vector<Target> out;
        for (const rc::ComponentType* t : rc::ComponentType::All())
            for (const auto& s : t->settings)
                if (s->Writable()) out.push_back({t, s.get()});
        return out;
    }();
    return targets;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const auto& targets = Targets();
    const Target& t = targets[(std::size_t{data[0]} << 8 | data[1]) % targets.size()];
    const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    const std::optional<std::string> shown = t.setting->Reformat(text);
    if (shown.has_value() != t.setting->CanParse(text)) std::abort();
    std::string error;
    const bool applied = rc::Runtime::ApplySets({t.type->name + "." + t.setting->Name() + "=" + text}, error);
    rc::ComponentType::ClearAllOverrides();
    if (applied != shown.has_value()) std::abort();
    if (!applied) {
        if (!PrintableText(error)) std::abort();
        return 0;
    }
    if (t.setting->Masked()) return 0;
    const std::optional<std::string> again = t.setting->Reformat(*shown);
    if (!again || *again != *shown) std::abort();
    if (t.setting->Expected().find("finite") != std::string::npos &&
        (shown->find("nan") != std::string::npos || shown->find("inf") != std::string::npos))
        std::abort();
    return 0;
}
