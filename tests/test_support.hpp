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
// Runs the game's binary with these arguments, its output and errors into `outFile`; its exit code.
int runTankgame(const std::string& args, const std::filesystem::path& outFile);
// The whole text of a file ("" when it cannot be read).
std::string fileText(const std::filesystem::path& path);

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
