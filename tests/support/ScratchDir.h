#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace rc::testing {

// The test process's own folder for scratch files: under the test temp folder and named by process, so that
// test runs in other checkouts on the same machine never share (or delete) each other's files.
inline std::filesystem::path ScratchDir() {
    return std::filesystem::path(::testing::TempDir()) / ("rocketcity-" + std::to_string(getpid()));
}

}  // namespace rc::testing
