/*
 * Follows a web address through openUrl(): isSafeUrl() decides whether it may pass, encodedUrl()
 * percent-encodes it, and the opener set with setUrlOpener() receives the result and supplies the
 * return value. The fixture installs an opener that records addresses instead of opening them.
 * That opener is class-wide state, so it is taken out again after every test. The remaining tests
 * cover the choice of the desktop opener, the headless default, the log line of a refusal, and
 * quit() with and without an engine.
 */
#include "platform/core/application.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "tests/test_support.hpp"
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace eng;

namespace {

class ApplicationTest : public testing_support::EngineTest {
protected:
    std::vector<std::string> opened;

    void SetUp() override {
        EngineTest::SetUp();
        // The lambda captures the fixture, so it must not stay installed longer than the fixture
        // lives. TearDown() removes it first, before the engine goes.
        Application::setUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        Application::setUrlOpener(nullptr);
        EngineTest::TearDown();
    }
};

} // namespace

TEST_F(ApplicationTest, OnlyPlainWebAddressesAreSafe) {
    struct Case {
        std::string url;
        bool safe;
    };
    // Accepted rows have http or https in either letter case and a host. Refused ones include a
    // user part before the host, a port such as 99999, and spaces, control or non-ASCII bytes. The
    // last two rows mark the length limit: 10 characters plus 2037 is 2047 and passes, one more
    // doesn't.
    const Case cases[] = {
        {"https://example.com/x?y=1", true},
        {"http://example.com", true},
        {"HTTPS://Example.com/", true},
        {"https://play.example.com:8443/store/apps/details?id=com.x.y#top", true},
        {"http://[::1]:8080/", true},
        {"http://192.168.0.1/a", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"ftp://x", false},
        {"mailto:a@b.c", false},
        {"http://", false},
        {"https:///path", false},
        {"https://?q", false},
        {"http:example.com", false},
        {"http://a b", false},
        {"https://x\n", false},
        {"https://x/\ty", false},
        {std::string("https://x/\0y", 11), false},
        {"https://x/\x7f", false},
        {"https://x/\xc2\xa0", false},
        {"https://user@evil.example", false},
        {"https://good.example\\@evil.example", false},
        {"https://x:", false},
        {"https://x:99999", false},
        {"https://x:80a", false},
        {"https://.../", false},
        {" https://x", false},
        {"", false},
        {"https://x/" + std::string(2037, 'a'), true},  // 2047 characters
        {"https://x/" + std::string(2038, 'a'), false}, // 2048
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.substr(0, 60));
        EXPECT_EQ(Application::isSafeUrl(c.url), c.safe);
        // Cleared for each case, so the comparison below also shows that an accepted address
        // reached the opener exactly once and a refused one not at all.
        opened.clear();
        LogCapture cap;
        EXPECT_EQ(Application::openUrl(c.url), c.safe);
        EXPECT_EQ(opened, c.safe ? std::vector<std::string>{c.url} : std::vector<std::string>{});
        EXPECT_EQ(cap.contains("Refused to open unsafe address: ", LogLevel::Warning), !c.safe);
    }
}

TEST_F(ApplicationTest, AddressesReachTheOpenerPercentEncoded) {
    struct Case {
        std::string url;
        std::string handedOn;
    };
    // A percent sign followed by two hex digits is taken as an existing escape and kept, so
    // "100%25" stays as it is. In "%zz" and "%4" the sign itself is encoded, giving "%25zz" and
    // "%254". Keeping finished escapes is what makes a second encoding change nothing.
    const Case cases[] = {
        {"https://x.example/a-b_c.d~e/f?g=1&h=2+3,4#i", "https://x.example/a-b_c.d~e/f?g=1&h=2+3,4#i"},
        {"https://x.example/$(reboot)", "https://x.example/%24%28reboot%29"},
        {"https://x.example/`id`;ls|sh", "https://x.example/%60id%60%3Bls%7Csh"},
        {"https://x.example/'\"<>\\!*{}^", "https://x.example/%27%22%3C%3E%5C%21%2A%7B%7D%5E"},
        {"https://x.example/100%25/%zz/%4", "https://x.example/100%25/%25zz/%254"},
        {"http://[::1]:8080/", "http://[::1]:8080/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(Application::encodedUrl(c.url), c.handedOn);
        EXPECT_EQ(Application::encodedUrl(c.handedOn), c.handedOn) << "encoding twice changes nothing";
        opened.clear();
        ASSERT_TRUE(Application::openUrl(c.url));
        EXPECT_EQ(opened, std::vector<std::string>{c.handedOn});
    }
}

TEST_F(ApplicationTest, DesktopOpenerIsNeverLookedUpThroughPath) {
    const auto dir = testing_support::tempDir("fake-opener");
    // An executable of the right name in a directory that becomes the whole PATH. A lookup through
    // PATH would find it and return a path in this directory.
    const auto fake = dir / "xdg-open";
    { std::ofstream(fake) << "#!/bin/sh\ntouch \"$0.ran\"\n"; }
    std::filesystem::permissions(fake, std::filesystem::perms::owner_all);
    const char* old = std::getenv("PATH");
    // Copied before PATH is changed, because setenv may invalidate the pointer getenv returned.
    const std::string saved = old ? old : "";
    ::setenv("PATH", dir.c_str(), 1);
    const std::string opener = Application::desktopOpener();
    ::setenv("PATH", saved.c_str(), 1);
    // Empty is a valid answer too, since the machine running the test may have neither of the two
    // programs.
    EXPECT_TRUE(opener.empty() || opener == "/usr/bin/xdg-open" || opener == "/usr/local/bin/xdg-open")
        << opener;
}

TEST_F(ApplicationTest, RefusalLogEscapesControlCharacters) {
    LogCapture cap;
    EXPECT_FALSE(Application::openUrl("https://x\n[error] forged line\x1b[2J"));
    ASSERT_EQ(cap.lines().size(), 1u);
    // The line break arrives as a backslash and an n, and the escape byte as \x1b in plain text,
    // so one refusal stays one log line whatever the address contains.
    EXPECT_EQ(cap.lines()[0].text, "Refused to open unsafe address: https://x\\n[error] forged line\\x1b[2J");
}

TEST_F(ApplicationTest, OpenerResultIsPassedBack) {
    Application::setUrlOpener([](const std::string&) { return false; });
    EXPECT_FALSE(Application::openUrl("https://example.com"));
}

TEST_F(ApplicationTest, HeadlessDefaultOpenerOnlyLogs) {
    Application::setUrlOpener(nullptr);
    ASSERT_TRUE(engine->headless());
    LogCapture cap;
    EXPECT_TRUE(Application::openUrl("https://example.com/rate"));
    EXPECT_TRUE(cap.contains("Would open https://example.com/rate", LogLevel::Debug));
    // An empty list shows that removing the opener really put the default in place of the
    // fixture's recorder.
    EXPECT_TRUE(opened.empty());
}

TEST_F(ApplicationTest, QuitAsksTheCurrentEngine) {
    EXPECT_FALSE(engine->quitRequested());
    Application::quit();
    EXPECT_TRUE(engine->quitRequested());
    engine.reset();
    Application::quit(); // without an engine: nothing to ask
}
