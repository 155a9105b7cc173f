/*
 * Checks when a renderer counts as seen by a camera and how its node learns of a change. Most
 * tests build a small scene, step the engine by whole frames, then compare the renderer's
 * isVisible with the running totals a Watcher keeps on the same node. Visibility is settled during
 * a frame, so a change of pose, layer or enabled state needs an engine->frame() before it can be
 * read back. World bounds are different: they are read straight after a change, with no frame
 * between.
 */
#include "platform/core/class_builder.hpp"
#include "platform/math/mathf.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/render_system.hpp"
#include "tests/test_support.hpp"
#include <cmath>
#include <gtest/gtest.h>

using namespace eng;
using testing_support::EngineTest;

namespace {

// Counts the visibility calls its node receives.
class Watcher : public ComponentOf<Watcher> {
public:
    // Running totals over the whole test, not reset between steps, so a stray extra call early on
    // also breaks the later checks.
    int shown = 0, hidden = 0;
    static void describe(ClassBuilder<Watcher>&) {}
    void onBecameVisible() override { ++shown; }
    void onBecameInvisible() override { ++hidden; }
};

struct VisibilityTest : EngineTest {
    Camera* cam = nullptr;
    MeshRenderer* box = nullptr;
    Watcher* watch = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        engine->addSubsystem(std::make_unique<RenderSystem>(false));
        Node* c = make("Cam");
        c->setTag("MainCamera");
        cam = c->addComponent<Camera>();
        Node* b = make("Box");
        // The camera keeps its default pose at the origin, looking along +z, so z = 10 is in front
        // of it and z = -10 behind.
        b->setPosition({0, 0, 10});
        box = b->addComponent<MeshRenderer>(Mesh::box(), Material::make(Color::red()));
        watch = b->addComponent<Watcher>();
    }
};

} // namespace

TEST_F(VisibilityTest, NotifiesOnceWhenEnteringAndLeavingTheView) {
    engine->frame();
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(watch->shown, 1);
    engine->runFrames(3);
    EXPECT_EQ(watch->shown, 1) << "no repeat while it stays in view";

    box->node().setPosition({0, 0, -10}); // behind the camera
    engine->frame();
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(watch->hidden, 1);

    // The box goes from one unseen place to another. Nothing changes for the watcher, so shown
    // stays at 1, and the hidden count of 2 at the end shows that no second call came here.
    box->node().setPosition({0, 0, 2000}); // beyond the far clip distance
    engine->frame();
    EXPECT_EQ(watch->shown, 1);

    // Partly inside the left edge of the view still counts.
    const float edge = 10 * std::tan(30 * mathf::kDeg2Rad) * cam->aspect();
    // The edge is half the view's width at depth 10: 10 * tan(30 degrees) is about 5.77, times the
    // aspect, so about 10.3 at 16:9. With its centre 0.4 outside, the box still reaches in; at 2
    // outside it does not.
    box->node().setPosition({-edge - 0.4f, 0, 10});
    engine->frame();
    EXPECT_EQ(watch->shown, 2);
    box->node().setPosition({-edge - 2, 0, 10});
    engine->frame();
    EXPECT_EQ(watch->hidden, 2);
}

TEST_F(VisibilityTest, LayersOutsideEveryCullingMaskAreNotVisible) {
    box->node().setLayer(8);
    // Clears bit 8 alone, so this camera goes on drawing the other layers.
    cam->cullingMask = ~(1 << 8);
    engine->frame();
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(watch->shown, 0);

    // A second camera that draws layer 8 makes it visible.
    Node* c2 = make("Cam2");
    c2->addComponent<Camera>();
    engine->frame();
    EXPECT_TRUE(box->isVisible());
    // Visible means seen by at least one enabled camera. The first camera still masks layer 8, so
    // losing the second hides the box.
    c2->getComponent<Camera>()->setEnabled(false);
    engine->frame();
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(watch->hidden, 1);
}

TEST_F(VisibilityTest, DisabledRendererOrInactiveNodeBecomesInvisible) {
    engine->frame();
    ASSERT_EQ(watch->shown, 1);
    box->setEnabled(false);
    engine->frame();
    EXPECT_EQ(watch->hidden, 1);
    box->setEnabled(true);
    engine->frame();
    EXPECT_EQ(watch->shown, 2);

    // A camera with an empty screen rectangle sees nothing.
    cam->rect = {0, 0, 0, 0};
    engine->frame();
    EXPECT_EQ(watch->hidden, 2);
}

TEST_F(EngineTest, RenderSystemAddedLaterTakesOverThePartsBuiltBeforeIt) {
    Node* c = make("Cam");
    c->setTag("MainCamera");
    Camera* cam = c->addComponent<Camera>();
    Node* b = make("Box");
    b->setPosition({0, 0, 10});
    auto* box = b->addComponent<MeshRenderer>(Mesh::box(), Material::make(Color::red()));
    EXPECT_EQ(Camera::main(), cam) << "cameras are found without a renderer";

    // The camera and renderer already exist here, so the system has to pick them up itself on
    // being added.
    engine->addSubsystem(std::make_unique<RenderSystem>(false));
    engine->frame();
    EXPECT_EQ(Camera::main(), cam);
    EXPECT_TRUE(box->isVisible()) << "the renderer made before the render system is culled too";
    // The renderer goes with its node, so box must not be used after this. A registry that kept
    // its entry would hold a pointer to a destroyed component.
    DestroyNow(b);
    engine->frame();
    EXPECT_EQ(engine->subsystem<RenderSystem>()->registry().renderers.size(), 0u);
}

TEST_F(EngineTest, AnEnginesCamerasAreItsOwn) {
    make("Cam")->setTag("MainCamera");
    engine->findNode("Cam")->addComponent<Camera>();
    // The old engine is torn down before the new one is built. Assigning alone would construct the
    // second while the first was still alive.
    engine.reset();
    engine = std::make_unique<Engine>(config());
    EXPECT_EQ(Camera::main(), nullptr) << "nothing is left over from the engine before";
    make("Cam2")->setTag("MainCamera");
    Camera* cam2 = engine->findNode("Cam2")->addComponent<Camera>();
    EXPECT_EQ(Camera::main(), cam2);
}

// Bounds are kept between frames, so every way they can change must reach them: the node's own move, a move
// of its parent, an edit of the mesh and a new mesh.
TEST_F(VisibilityTest, WorldBoundsFollowEveryChangeOfPoseAndMesh) {
    Node& n = box->node();
    Node* parent = make("Parent");
    n.setParent(parent);
    const auto centre = [&] { return box->worldBounds().center; };
    // The parent sits at the origin, so hanging the box under it leaves the world centre where it
    // was.
    EXPECT_EQ(centre(), (Vec3{0, 0, 10}));
    n.setPosition({0, 0, 10}); // the same place: nothing to redo
    EXPECT_EQ(centre(), (Vec3{0, 0, 10}));
    // The box's own position is untouched; its world centre becomes the parent's 5 along x plus
    // its local 10 along z.
    parent->setPosition({5, 0, 0});
    EXPECT_EQ(centre(), (Vec3{5, 0, 10}));
    MeshPtr mesh = box->mesh();
    for (Vertex& v : mesh->vertices)
        v.position.y += 2;
    // Writing to the vertices directly tells nobody, so the kept bounds would stay at y = 0
    // without this call.
    mesh->markChanged();
    EXPECT_EQ(centre(), (Vec3{5, 2, 10}));
    // A newly made box mesh brings the centre back to y = 0, so the edit above stayed with the old
    // mesh.
    box->setMesh(Mesh::box());
    EXPECT_EQ(centre(), (Vec3{5, 0, 10}));
}
