#pragma once

namespace rc {

// Makes the widget toolkit's components known by name (for --set and inspect) before a run, with their
// dispatch orders.
void RegisterUiComponentTypes();

}  // namespace rc
