#pragma once

namespace rc {

// Makes the city designer's components known by name (for --set and inspect) before a run, with their
// dispatch orders.
void RegisterDesignerComponentTypes();

}  // namespace rc
