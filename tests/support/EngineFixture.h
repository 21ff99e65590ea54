/*
 * Ties an engine's life to gtest's SetUp and TearDown, so whatever a derived test wants in
 * `options` must be there before SetUp copies them, for instance from its constructor.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "support/ScratchDir.h"

namespace rc::testing {

// A fresh engine per test with its own data folder, stepped at a fixed 1/60 s and with the log captured.
class EngineFixture : public ::testing::Test {
protected:
    static constexpr double kStep = 1.0 / 60.0;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dataDir_ = rc::testing::ScratchDir() / "rocketcity-tests" /
                   (std::string(info->test_suite_name()) + "." + info->name());
        std::filesystem::remove_all(dataDir_);
        std::filesystem::create_directories(dataDir_);
        // The data path is filled in on a copy, so `options` stays as the test set it, and a path
        // the test chose is kept.
        Engine::Options o = options;
        if (o.dataPath.empty()) o.dataPath = dataDir_;
        engine = std::make_unique<Engine>(o);
    }

    void TearDown() override {
        // The engine goes first, while its folder and the overrides, which are not tied to one
        // engine, still exist.
        engine.reset();
        ComponentType::ClearAllOverrides();
        std::filesystem::remove_all(dataDir_);
    }

    void Step(int frames = 1, double dt = kStep) {
        for (int i = 0; i < frames; ++i) engine->Step(dt);
    }

    Engine::Options options;
    std::unique_ptr<Engine> engine;
    LogCapture log;
    std::filesystem::path dataDir_;
};

}  // namespace rc::testing
