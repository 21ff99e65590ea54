// libFuzzer target: the input-script parser takes or refuses any text, and what it takes is in range.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "PrintableText.h"
#include "app/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    rc::InputScript script;
    std::string error;
    if (!rc::InputScript::Parse(text, "fuzz.txt", script, error)) {
        // A refusal must begin with the file name handed to Parse and a colon, and hold no control
        // byte.
        if (error.rfind("fuzz.txt:", 0) != 0 || !PrintableText(error)) std::abort();
        return 0;
    }
    double at = 0;
    for (const rc::ScriptLine& l : script.Lines()) {
        // The negated form also catches a NaN time, since comparisons with NaN are false. Equal
        // times pass; a time below the previous line's, or below 0 on the first, aborts.
        if (!(l.at >= at && l.at <= rc::InputScript::kMaxSeconds)) std::abort();
        if (!std::isfinite(l.x) || !std::isfinite(l.y) || !std::isfinite(l.seconds) || l.seconds < 0)
            std::abort();
        at = l.at;
    }
    return 0;
}
