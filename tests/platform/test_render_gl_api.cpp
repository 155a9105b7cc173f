// One renderer for OpenGL 3.3 core and OpenGL ES 3.0: the shader texts' version and precision lines
// (headless), and the same scene drawn through both APIs where a display offers them (under xvfb-run).
#include "platform/render/camera.hpp"
#include "platform/render/gl_api.hpp"
#include "platform/render/light.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/particle_emitter.hpp"
#include "platform/render/render_system.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_rect.hpp"
#include "platform/ui/ui_system.hpp"
#include "platform/ui/ui_text.hpp"
#include "tests/test_support.hpp"
#include <cstdlib>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <string>
#include <vector>

using namespace eng;
using testing_support::EngineTest;

namespace {

// The search resumes one character after each hit, so overlapping matches would count separately.
size_t count(const std::string& s, const std::string& what) {
    size_t n = 0;
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1))
        ++n;
    return n;
}

} // namespace

TEST(GlslFor, EachApiGetsItsVersionLineAndEsItsPrecisions) {
    const std::string body = "in vec2 vUv;\nuniform sampler2DShadow uShadow;\nvoid main() {}\n";
    struct Case {
        const char* what;
        std::string source;
    };
    // The second source also ends its version line with a carriage return, which must not survive
    // into the new line.
    const Case sources[] = {
        {"with a desktop version line", "#version 330 core\n" + body},
        {"with blank lines before it", "\n  \n#version 330 core\r\n" + body},
        {"with defines after it", "#version 330 core\n#define BATCH 32\n#define SHADOW\n" + body},
        {"without one", "\n" + body},
    };
    for (const Case& c : sources) {
        const std::string desktop = glslFor(GlApi::Desktop, c.source);
        const std::string es = glslFor(GlApi::Es, c.source);
        // Searching backwards from position 0 can only match at the very start, so this is a
        // "starts with" test.
        EXPECT_EQ(desktop.rfind("#version 330 core\n", 0), 0u) << c.what << ":\n" << desktop;
        EXPECT_EQ(es.rfind("#version 300 es\n", 0), 0u) << c.what << ":\n" << es;
        for (const std::string* out : {&desktop, &es}) {
            // Exactly one version line means the source's own was replaced, not left standing
            // below the new one.
            EXPECT_EQ(count(*out, "#version"), 1u) << c.what << ":\n" << *out;
            EXPECT_NE(out->find(body), std::string::npos) << "the body as it was, " << c.what;
        }
        EXPECT_EQ(count(c.source, "#define"), count(es, "#define")) << c.what;
        // No source contains this word, so a hit could only come from glslFor.
        EXPECT_EQ(desktop.find("precision"), std::string::npos) << c.what;
        // ES fragment shaders have no default float precision and none at all for shadow samplers.
        for (const char* p : {"precision highp float;", "precision highp int;", "precision highp sampler2D;",
                              "precision highp sampler2DShadow;"}) {
            // The semicolon in each text keeps the sampler2D search from matching the
            // sampler2DShadow line.
            const size_t at = es.find(p);
            EXPECT_NE(at, std::string::npos) << p << ", " << c.what;
            EXPECT_LT(at, es.find(body)) << "before the body: " << p;
        }
    }
    EXPECT_STREQ(glApiName(otherGlApi(GlApi::Es)), "OpenGL 3.3 core");
    EXPECT_STREQ(glApiName(otherGlApi(GlApi::Desktop)), "OpenGL ES 3.0");
}

namespace {

// A scene that uses every lit feature: textured, shadowed, point-lit, unlit and blended surfaces, fog,
// the sky, particles, and the interface over it.
void buildScene(Engine& e) {
    Node* cam = e.createNode("Cam");
    cam->setTag("MainCamera");
    cam->setPosition({0, 4, -10});
    // The middle of the picture looks from here to (0, 0.5, 0) and meets the red box's front face
    // at a height of about 0.85, which is what the pixel check in the middle relies on.
    cam->lookAt({0, 0.5f, 0});
    cam->addComponent<Camera>();
    Node* sun = e.createNode("Sun");
    sun->setEulerAngles({50, 30, 0});
    sun->addComponent<Light>();
    Node* lamp = e.createNode("Lamp");
    lamp->setPosition({-2.5f, 1.5f, -1});
    auto* point = lamp->addComponent<Light>(LightType::Point);
    point->color = {1, 0.6f, 0.2f, 1};
    point->range = 6;
    e.createNode("Ground")->addComponent<MeshRenderer>(
        Mesh::plane(100, 100),
        Material::make(Color::white(), Texture::checker(64, {0.35f, 0.45f, 0.3f, 1}, {0.5f, 0.6f, 0.4f, 1})));
    Node* box = e.createNode("Box");
    box->setPosition({0, 1, 0});
    box->addComponent<MeshRenderer>(Mesh::box({2, 2, 2}), Material::make(Color(0.8f, 0.1f, 0.1f)));
    Node* glow = e.createNode("Glow");
    glow->setPosition({2.5f, 1, 0});
    auto glowLook = Material::make(Color(0.2f, 0.9f, 1, 1));
    glowLook->unlit = true;
    glow->addComponent<MeshRenderer>(Mesh::box({1, 1, 1}), glowLook);
    Node* glass = e.createNode("Glass");
    // The glass spans x from -1.5 to -0.5, so it stays left of the centre pixel and does not tint
    // the red read there.
    glass->setPosition({-1, 1, -3});
    auto glassLook = Material::make(Color(0.3f, 0.3f, 1, 0.5f));
    glassLook->blend = BlendMode::Transparent;
    glass->addComponent<MeshRenderer>(Mesh::box({1, 2, 0.2f}), glassLook);
    e.createNode("Smoke")->addComponent<ParticleEmitter>(ParticleEmitter::smoke());
    Node* canvas = e.createNode("Canvas");
    canvas->addComponent<Canvas>();
    Node* bar = canvas->createChild("Bar");
    // The bar hangs from the top left corner, 20 units in from both edges and 300 x 30 in size, so
    // pixel (40, 30) falls inside it. Moving it means moving that check too.
    bar->addComponent<UiRect>(UiRect::placed({0, 1}, {20, -20}, {300, 30}, {0, 1}));
    bar->addComponent<UiImage>(nullptr, Color(0, 0.8f, 0, 1));
    Node* label = canvas->createChild("Label");
    label->addComponent<UiRect>(UiRect::placed({0.5f, 0}, {0, 20}, {600, 60}, {0.5f, 0}));
    label->addComponent<UiText>("Tank Game", 40);
}

// Four bytes per pixel, rows from the top down. An empty rgba means that no picture could be made,
// and the caller skips the test.
struct Shot {
    std::vector<unsigned char> rgba;
    int width = 0, height = 0;
};

struct BothApis : EngineTest {
    // The scene drawn for a few fixed frames through one API; empty when the display cannot offer it.
    Shot draw(GlApi api) {
        // The old engine must be gone before the next is built: assigning alone would construct
        // the new one first, and two would be alive at once.
        engine.reset();
        engine = std::make_unique<Engine>(config());
        auto rs = std::make_unique<RenderSystem>(true, api);
        // Ownership moves to the engine below, so this pointer is good only as long as that engine
        // lives.
        RenderSystem* render = rs.get();
        engine->addSubsystem(std::move(rs));
        engine->addSubsystem(std::make_unique<UiSystem>());
        // A render system may fall back to the other API. Without this comparison the test could
        // measure one API against itself and pass.
        if (!render->hasWindow() || render->api() != api) return {};
        buildScene(*engine);
        // Both APIs run the same number of frames, so the smoke has the same age in both pictures.
        engine->runFrames(5);
        Shot shot;
        const auto path = (testing_support::tempDir("gl-api") / "shot.png").string();
        if (!render->screenshot(path)) return {};
        int n = 0;
        // The final 4 asks for RGBA whatever the file holds; n only receives the file's own
        // channel count.
        unsigned char* px = stbi_load(path.c_str(), &shot.width, &shot.height, &n, 4);
        if (!px) return {};
        shot.rgba.assign(px, px + static_cast<size_t>(shot.width) * shot.height * 4);
        stbi_image_free(px);
        return shot;
    }
};

// DISPLAY must be set and not empty, and SDL must not be told to use its dummy driver; an unset
// SDL_VIDEODRIVER is fine.
bool haveDisplay() {
    const char* d = std::getenv("DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return d && *d && !(driver && std::string(driver) == "dummy");
}

} // namespace

TEST_F(BothApis, TheSameSceneDrawsAlikeOnOpenGlAndOpenGlEs) {
    if (!haveDisplay()) GTEST_SKIP() << "no display (run under xvfb-run)";
    const Shot desktop = draw(GlApi::Desktop);
    const Shot es = draw(GlApi::Es);
    if (desktop.rgba.empty() || es.rgba.empty()) GTEST_SKIP() << "this display lacks one of the two APIs";
    // These stop the test on a mismatch, because the loop below indexes both pictures by the
    // desktop one's size.
    ASSERT_EQ(desktop.width, es.width);
    ASSERT_EQ(desktop.height, es.height);
    // Both compile the same shaders from the same texts; the drivers may round a few pixels apart.
    long long sum = 0, differing = 0;
    // Alpha is left out. A pixel whose channels differ by 10, 30 and 5 adds 45 to the sum and
    // counts once as differing, since its worst channel is over 24.
    for (size_t i = 0; i < desktop.rgba.size(); i += 4) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
            const int d = std::abs(int(desktop.rgba[i + c]) - int(es.rgba[i + c]));
            sum += d;
            worst = std::max(worst, d);
        }
        differing += worst > 24;
    }
    const double pixels = static_cast<double>(desktop.rgba.size() / 4);
    EXPECT_LT(sum / (pixels * 3), 1.0) << "mean difference per channel";
    // In a 1280 x 720 picture this allows at most 1843 such pixels.
    EXPECT_LT(differing / pixels, 0.002) << "pixels that differ visibly";
    // And it is the scene, not two blank frames: the red box in the middle, the green bar at the top left.
    const auto at = [&](int x, int y) { return &es.rgba[(static_cast<size_t>(y) * es.width + x) * 4]; };
    // Only the ES picture is looked at, since the comparison above already ties the desktop one to
    // it.
    EXPECT_GT(at(es.width / 2, es.height / 2)[0], at(es.width / 2, es.height / 2)[1] + 30);
    EXPECT_GT(at(40, 30)[1], 150);
}

TEST_F(BothApis, AWindowFallsBackToTheOtherApiWithOneLine) {
    if (!haveDisplay()) GTEST_SKIP() << "no display (run under xvfb-run)";
    // Mesa's own switch stands in for a device without ES 3.0.
    ::setenv("MESA_GLES_VERSION_OVERRIDE", "2.0", 1);
    // Emptying the log first makes the count below cover only what this constructor writes. The
    // override has to be in place while the window is created, and is dropped right after so that
    // it does not reach later ones.
    log->clear();
    auto rs = std::make_unique<RenderSystem>(true, GlApi::Es);
    ::unsetenv("MESA_GLES_VERSION_OVERRIDE");
    if (!rs->hasWindow()) GTEST_SKIP() << "no window on this display";
    if (rs->api() == GlApi::Es) GTEST_SKIP() << "this driver ignores the version override";
    EXPECT_EQ(rs->api(), GlApi::Desktop);
    int lines = 0;
    // Both halves of the message must stand in the same line to count, and a repeated message
    // fails the test as surely as a missing one.
    for (const auto& l : log->lines())
        lines += l.text.find("OpenGL ES 3.0 is not available") != std::string::npos &&
                 l.text.find("drawing with OpenGL 3.3 core instead.") != std::string::npos;
    EXPECT_EQ(lines, 1);
}
