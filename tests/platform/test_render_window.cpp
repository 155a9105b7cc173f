// Opens a real window when a display is there (for example under xvfb-run); skips cleanly otherwise.
#include "platform/render/camera.hpp"
#include "platform/render/light.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/particle_emitter.hpp"
#include "platform/render/render_system.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/screen_texture.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_rect.hpp"
#include "platform/ui/ui_system.hpp"
#include "platform/ui/ui_text.hpp"
#include "tests/test_support.hpp"
#include <array>
#include <cstdlib>
#include <gtest/gtest.h>
#include <stb_image.h>

using namespace eng;
using testing_support::EngineTest;

TEST_F(EngineTest, WindowedFrameDrawsTheSceneAndTheOverlay) {
    const char* display = std::getenv("DISPLAY");
    // A DISPLAY that is set but empty counts as no display.
    if (!display || !*display) GTEST_SKIP() << "no display";
    auto rs = std::make_unique<RenderSystem>(true);
    // Taken before the move below, which empties rs. The engine owns the system from then on, and
    // this pointer is valid only as long as the engine keeps it.
    RenderSystem* render = rs.get();
    engine->addSubsystem(std::move(rs));
    engine->addSubsystem(std::make_unique<UiSystem>());
    // Asked only once the system has been added to the engine. A display without a usable OpenGL
    // context skips the test rather than failing it.
    if (!render->hasWindow()) GTEST_SKIP() << "no OpenGL 3.3 window on this display";
    ASSERT_NE(render->window(), nullptr);

    Node* cam = make("Cam");
    cam->setTag("MainCamera");
    cam->setPosition({0, 4, -10});
    // The view's centre line falls from y = 4 at z = -10 to y = 0.5 at z = 0. It meets the box's
    // front face, at z = -1, at y = 0.85, well inside the face's 0 to 2, so the middle pixel must
    // be red.
    cam->lookAt({0, 0.5f, 0});
    cam->addComponent<Camera>();
    Node* sun = make("Sun");
    sun->setEulerAngles({50, 30, 0});
    sun->addComponent<Light>();
    make("Ground")->addComponent<MeshRenderer>(Mesh::plane(100, 100),
                                               Material::make(Color(0.4f, 0.5f, 0.3f)));
    Node* box = make("Box");
    box->setPosition({0, 1, 0});
    box->addComponent<MeshRenderer>(Mesh::box({2, 2, 2}), Material::make(Color(0.8f, 0.1f, 0.1f)));
    make("Smoke")->addComponent<ParticleEmitter>(ParticleEmitter::smoke());
    Node* canvas = make("Canvas");
    canvas->addComponent<Canvas>();
    Node* bar = make("Bar", canvas);
    // Anchored and pivoted at the top-left corner. At one pixel a unit the bar covers x 20 to 320
    // and 20 to 50 rows down, which holds the pixel (40, 30) read below.
    bar->addComponent<UiRect>(UiRect::placed({0, 1}, {20, -20}, {300, 30}, {0, 1}));
    bar->addComponent<UiImage>(nullptr, Color(0, 0.8f, 0, 1));
    Node* label = make("Label", canvas);
    label->addComponent<UiRect>(UiRect::placed({0.5f, 0}, {0, 20}, {600, 60}, {0.5f, 0}));
    label->addComponent<UiText>("Tank Game", 40);

    engine->runFrames(5);
    EXPECT_GT(render->stats().drawCalls, 0);
    const auto path = (testing_support::tempDir("window") / "shot.png").string();
    // Must stop the test on failure, since everything after it reads this file.
    ASSERT_TRUE(render->screenshot(path));

    int w = 0, h = 0, n = 0;
    // Asking for 4 channels fixes the step between pixels at 4 bytes whatever the file holds; n
    // only reports the file's own count.
    unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, engine->screenWidth());
    // The decoded rows run from the top down, unlike the engine's screen positions, which count
    // from the bottom.
    auto at = [&](int x, int yFromTop) { return px + (static_cast<size_t>(yFromTop) * w + x) * 4; };
    const unsigned char* centre = at(w / 2, h / 2);
    // Compares channels with a margin instead of an exact colour, because sun and shading change
    // the brightness.
    EXPECT_GT(centre[0], centre[1] + 30) << "the red box fills the middle";
    const unsigned char* barPx = at(40, 30);
    EXPECT_GT(barPx[1], 150) << "the green bar sits in the top-left corner";
    EXPECT_LT(barPx[0], 60);
    stbi_image_free(px);
}

// Each surface takes the colour of the point light beside it and nothing of the one across the scene.
TEST_F(EngineTest, WindowedPointLightsShadeWhatTheyReach) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display";
    auto rs = std::make_unique<RenderSystem>(true);
    RenderSystem* render = rs.get();
    engine->addSubsystem(std::move(rs));
    if (!render->hasWindow()) GTEST_SKIP() << "no OpenGL 3.3 window on this display";

    Node* camNode = make("Cam");
    camNode->setTag("MainCamera");
    camNode->setPosition({0, 4, -10});
    camNode->lookAt({0, 0.5f, 0});
    Camera* cam = camNode->addComponent<Camera>();
    make("Sun")->addComponent<Light>()->node().setEulerAngles({50, 30, 0});
    make("Ground")->addComponent<MeshRenderer>(Mesh::plane(100, 100),
                                               Material::make(Color(0.4f, 0.5f, 0.3f)));
    // The lamp pointers are filled in by the loop below, which must therefore walk the array by
    // reference; a copy would leave them null for faces.
    struct Side {
        float x;
        Color colour;
        Light* lamp = nullptr;
    } sides[] = {{-3, Color(1, 0, 0)}, {3, Color(0, 0, 1)}};
    // Grey reflects red, green and blue alike, so a rise in one channel can come only from a lamp
    // of that colour.
    const MaterialPtr grey = Material::make(Color(0.4f, 0.4f, 0.4f));
    for (Side& s : sides) {
        Node* box = make("Box");
        box->setPosition({s.x, 1, 0});
        box->addComponent<MeshRenderer>(Mesh::box({2, 2, 2}), grey);
        Node* lamp = make("Lamp");
        lamp->setPosition({s.x, 1, -1.6f});
        s.lamp = lamp->addComponent<Light>(LightType::Point);
        s.lamp->color = s.colour;
        s.lamp->intensity = 2;
        // The lamp is 0.6 in front of its own box's face, at z = -1. The other box begins 5 units
        // away along x (from -3 to 2), twice the range.
        s.lamp->range = 2.5f; // the near face, not the other box
    }
    // The middle of each box's face toward the camera, in one frame's pixels.
    const auto faces = [&](bool lampsOn) {
        // Only the lamps are switched. The sun stays on in both pictures, so the difference
        // between them is the lamps' light alone.
        for (Side& s : sides)
            s.lamp->setEnabled(lampsOn);
        engine->runFrames(3);
        const auto path = (testing_support::tempDir("window") / "lamps.png").string();
        EXPECT_TRUE(render->screenshot(path));
        int w = 0, h = 0, n = 0;
        unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4);
        std::vector<std::array<int, 3>> out;
        for (const Side& s : sides) {
            // Just in front of the face at z = -1, at the middle of its height.
            const Vec3 p = cam->worldToScreenPoint({s.x, 1, -1.01f});
            // Screen y counts up from the bottom and image rows count down from the top, so y is
            // flipped: in 720 rows, screen y 0 is row 719.
            const int x = static_cast<int>(p.x), y = h - 1 - static_cast<int>(p.y);
            std::array<int, 3> c{};
            // If the picture failed to load, or the point falls outside it, the colour stays at
            // zero and the checks below report it.
            if (px && x >= 0 && x < w && y >= 0 && y < h)
                for (int k = 0; k < 3; ++k)
                    c[k] = px[(static_cast<size_t>(y) * w + x) * 4 + k];
            out.push_back(c);
        }
        stbi_image_free(px);
        return out;
    };
    const auto dark = faces(false);
    const auto lit = faces(true);
    EXPECT_GT(lit[0][0], dark[0][0] + 40) << "the red lamp lights its box";
    // One level of slack allows for rounding; light from the far lamp would show as more.
    EXPECT_NEAR(lit[0][2], dark[0][2], 1) << "the blue lamp does not reach the red one's box";
    EXPECT_GT(lit[1][2], dark[1][2] + 40) << "the blue lamp lights its box";
    EXPECT_NEAR(lit[1][0], dark[1][0], 1) << "the red lamp does not reach the blue one's box";
}

// Readying a scene as it loads (shaders, meshes, the shadow map's pass) leaves its first frame as it was.
TEST(WindowedSceneLoad, ReadyingTheSceneLeavesItsFirstFrameAlike) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display";
    // Each call builds its own engine, so nothing readied in one run is left over for the other.
    // It returns an empty vector when there is no window, or when the picture can't be saved or
    // loaded.
    const auto firstFrame = [](bool readied) {
        Engine engine(EngineConfig{});
        auto rs = std::make_unique<RenderSystem>(true);
        RenderSystem* render = rs.get();
        engine.addSubsystem(std::move(rs));
        std::vector<unsigned char> rgba;
        if (!render->hasWindow()) return rgba;
        Node* cam = engine.createNode("Cam");
        cam->setTag("MainCamera");
        cam->setPosition({0, 4, -10});
        cam->lookAt({0, 0.5f, 0});
        cam->addComponent<Camera>();
        engine.createNode("Sun")->addComponent<Light>()->node().setEulerAngles({50, 30, 0});
        engine.createNode("Ground")->addComponent<MeshRenderer>(
            Mesh::plane(100, 100),
            Material::make(Color::white(),
                           Texture::checker(64, Color(0.4f, 0.5f, 0.3f), Color(0.5f, 0.6f, 0.4f))));
        Node* box = engine.createNode("Box");
        box->setPosition({0, 1, 0});
        box->addComponent<MeshRenderer>(Mesh::box({2, 2, 2}), Material::make(Color(0.8f, 0.1f, 0.1f)));
        Node* lamp = engine.createNode("Lamp");
        lamp->setPosition({-2, 1.5f, -1.5f});
        lamp->addComponent<Light>(LightType::Point)->range = 4;
        // Called once the scene is complete and before its first frame. It is the only step in
        // which the two runs differ.
        if (readied) engine.sceneBuilt();
        // Exactly one frame, since later ones could hide a fault that shows only in the first.
        engine.runFrames(1);
        const auto path = (testing_support::tempDir("window") / "first.png").string();
        if (!render->screenshot(path)) return rgba;
        int w = 0, h = 0, n = 0;
        unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4);
        // Copied out because the decoded pixels are freed on the next line.
        if (px) rgba.assign(px, px + static_cast<size_t>(w) * h * 4);
        stbi_image_free(px);
        return rgba;
    };
    const auto plain = firstFrame(false);
    // An empty first run skips the test, but an empty second run fails at the size check, because
    // by then a window is known to work.
    if (plain.empty()) GTEST_SKIP() << "no OpenGL 3.3 window on this display";
    const auto readied = firstFrame(true);
    // The loop below indexes both pictures by the length of the first, so the sizes must match
    // before it starts.
    ASSERT_EQ(readied.size(), plain.size());
    // Counts differing bytes, so a mismatch gives one failure with its extent and not one for each
    // pixel.
    size_t differing = 0;
    for (size_t i = 0; i < plain.size(); ++i)
        differing += plain[i] != readied[i];
    EXPECT_EQ(differing, 0u) << "the shadows, the lamp's light and everything else drawn as without it";
}
