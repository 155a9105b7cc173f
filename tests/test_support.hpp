// Shared fixture: a fresh headless engine per test, with a private preference file and captured log.
#pragma once
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace testing_support {

std::filesystem::path tempDir(const std::string& name);

struct EngineTest : ::testing::Test {
    std::unique_ptr<eng::LogCapture> log = std::make_unique<eng::LogCapture>();
    std::unique_ptr<eng::Engine> engine;

    void SetUp() override;
    void TearDown() override;
    eng::EngineConfig config();
    eng::Node* make(const std::string& name, eng::Node* parent = nullptr) {
        return engine->createNode(name, parent);
    }
};

} // namespace testing_support
