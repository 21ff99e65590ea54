#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>

#include "app/Runtime.h"
#include "platform/scene/ComponentType.h"
#include "scenes/GameScenes.h"
#include "support/ScratchDir.h"

namespace rc {
namespace {

// Registers the game's classes, then builds and plays every scene for a while (cells make their lots and
// buildings when asked, pickups spawn, ...), and exits with 1 after naming every class that registered only
// then, on its first use.
[[noreturn]] void PlayEverySceneAndExitWithTheUnregisteredClasses(const std::filesystem::path& data) {
    RegisterGameComponentTypes();
    const std::size_t known = ComponentType::All().size();
    for (const SceneEntry* scene : GameScenes().All()) {
        Runtime::Options o;
        o.scene = scene->name;
        o.autoplay = true;
        o.frames = 600;
        o.seed = 1;
        o.dataDir = data / scene->name;
        o.renderer = Runtime::Options::Renderer::Headless;
        std::ostringstream out;
        std::ostringstream err;
        Runtime::Run(o, GameScenes(), out, err);
    }
    std::string unknown;
    for (std::size_t i = known; i < ComponentType::All().size(); ++i)
        unknown += " " + ComponentType::All()[i]->name;
    std::cerr << "unregistered:" << unknown << "\n";
    std::exit(unknown.empty() ? 0 : 1);
}

// Every component class that a scene adds, while it is built or while it is played, must be known before a
// run starts, or `--set` and the type registry's other users would not know it. A class also registers on
// its first use, so the check runs in a fresh process (the death test re-executes the test binary) where no
// class has been used before.
TEST(GameComponentTypesDeathTest, EveryClassThatAnySceneAddsIsRegisteredBeforeARun) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::filesystem::path data = rc::testing::ScratchDir() / "component-types";
    EXPECT_EXIT(PlayEverySceneAndExitWithTheUnregisteredClasses(data), ::testing::ExitedWithCode(0),
                "unregistered:\n");
    std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace rc
