#pragma once

namespace rc {

// The `rocketcity` command: run, scenes, prefs. Returns the process exit code.
int RunCli(int argc, char** argv);

}  // namespace rc
