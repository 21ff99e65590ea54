#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace rc {

class Engine;

// What a run shows of the engine when asked, the same in every front end (the command, the browser page):
// an object's settings, what the player sees, the stored preferences; and the component overrides that
// `--set` and the page's options register.
class EngineReport {
public:
    // Prints an object's components with every registered setting and its value.
    static void Inspect(const Engine& engine, const std::string& name, std::ostream& out);
    // Prints what the player sees: every widget on an active object in hierarchy order (roots in creation
    // order, each tree depth first) as "PATH [KIND] CONTENT enabled|disabled", then the controls of the
    // immediate-mode interface's last repaint pass as "gui: ..." lines.
    static void DumpUi(const Engine& engine, std::ostream& out);
    // Prints every preference as "key = value", in key order.
    static void DumpPrefs(Engine& engine, std::ostream& out);

    // Registers "Type.field=value" overrides of component classes; false with the reason at the first bad
    // one (none stays registered then).
    static bool ApplySets(const std::vector<std::string>& sets, std::string& error);
};

}  // namespace rc
