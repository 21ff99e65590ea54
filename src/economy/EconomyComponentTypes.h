#pragma once

namespace rc {

// Makes the shop and its items known by name (for --set and inspect) before a run, with their dispatch
// orders.
void RegisterEconomyComponentTypes();

}  // namespace rc
