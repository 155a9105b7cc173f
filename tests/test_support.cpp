/*
 * Gives each engine test a fresh engine and its own preference directory, and lets tests run the
 * game binary and read back its output.
 */
#include "tests/test_support.hpp"
#include "platform/core/class_wide_state.hpp"
#include <cstdlib>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

int runTankgame(const std::string& args, const std::filesystem::path& outFile) {
    const std::string cmd = std::string(TANKGAME_EXE) + " " + args + " >" + outFile.string() + " 2>&1";
    const int status = std::system(cmd.c_str());
    // A status without a normal exit, such as the -1 of a failed system() call, gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::filesystem::path tempDir(const std::string& name) {
    auto dir =
        std::filesystem::temp_directory_path() / ("tankgame-test-" + std::to_string(::getpid()) + "-" + name);
    // Process ids get reused, so leftovers of an earlier run may sit under this name.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

eng::EngineConfig EngineTest::config() {
    eng::EngineConfig c;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "test";
    for (char& ch : name)
        if (ch == '/') ch = '_';
    c.prefsPath = (tempDir(name) / "prefs.json").string();
    return c;
}

void EngineTest::SetUp() {
    // Class-wide state outlives an engine, so it is cleared before the new one is built.
    eng::class_wide::resetAll();
    engine = std::make_unique<eng::Engine>(config());
}

void EngineTest::TearDown() {
    // The engine goes first, so the reset also covers what its destruction leaves behind.
    engine.reset();
    eng::class_wide::resetAll();
}

} // namespace testing_support
