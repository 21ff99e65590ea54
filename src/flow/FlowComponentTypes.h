#pragma once

namespace rc {

// Makes the scene-flow and presentation components known by name (for --set and inspect) before a run.
void RegisterFlowComponentTypes();

}  // namespace rc
