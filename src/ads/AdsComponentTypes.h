#pragma once

namespace rc {

// Makes the advertising components known by name (for --set and inspect) before a run.
void RegisterAdsComponentTypes();

}  // namespace rc
