#pragma once

namespace rc {

// Progress of a background scene load, shared between the engine and whoever asked for it.
struct AsyncOperation {
    bool isDone = false;
    float progress = 0;  // 0..1; 1 once the scene has been swapped in
};

}  // namespace rc
