#include "tests/test_support.hpp"
#include "content/class_state.hpp"
#include "platform/core/class_wide_state.hpp"
#include <unistd.h>

namespace testing_support {

std::filesystem::path tempDir(const std::string& name) {
    auto dir =
        std::filesystem::temp_directory_path() / ("tankgame-test-" + std::to_string(::getpid()) + "-" + name);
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
    content::resetClassWideState();
    eng::class_wide::resetAll();
    engine = std::make_unique<eng::Engine>(config());
}

void EngineTest::TearDown() {
    engine.reset();
    content::resetClassWideState();
    eng::class_wide::resetAll();
}

} // namespace testing_support
