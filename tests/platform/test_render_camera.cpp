/*
 * Checks how a camera maps points between world, viewport and screen space, which part of the
 * screen it covers, which camera counts as the main one, and which layers it draws. Each test adds
 * cameras to the fixture's engine and reads the results directly, without running a frame, so
 * changes to a rectangle, tag or active state must show at once. The expected pixel numbers rest
 * on a 1280 x 720 screen until a test sets another size.
 */
#include "platform/math/mathf.hpp"
#include "platform/render/camera.hpp"
#include "tests/test_support.hpp"
#include <cmath>
#include <gtest/gtest.h>

using namespace eng;
using testing_support::EngineTest;

namespace {

// The pose and the tag are set before the camera joins the node, so the component starts out on a
// finished node.
Camera* addCamera(EngineTest& t, const char* name, Vec3 pos, Vec3 euler, const char* tag = "Untagged") {
    Node* n = t.make(name);
    n->setPosition(pos);
    n->setEulerAngles(euler);
    n->setTag(tag);
    return n->addComponent<Camera>();
}

void expectNear(const Vec3& a, const Vec3& b, float tol, const char* what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

} // namespace

TEST_F(EngineTest, CameraLooksAlongItsForwardAxisWithLowerLeftScreenOrigin) {
    Camera* cam = addCamera(*this, "Cam", {0, 0, 0}, {0, 0, 0});
    // A point straight ahead lands in the middle; up is up and right is right on the screen.
    expectNear(cam->worldToScreenPoint({0, 0, 10}), {640, 360, 10}, 1e-3f, "ahead");
    // At depth 10 half the view is about 5.77 units high, so one unit covers about 62 pixels and
    // this point lands near (702, 422).
    const Vec3 upRight = cam->worldToScreenPoint({1, 1, 10});
    EXPECT_GT(upRight.x, 640);
    EXPECT_GT(upRight.y, 360);
    // The top edge of the view is at half the vertical field of view.
    const float edge = 10 * std::tan(30 * mathf::kDeg2Rad);
    EXPECT_NEAR(cam->worldToScreenPoint({0, edge, 10}).y, 720, 1e-2f);
    // Behind the camera the depth is negative.
    EXPECT_LT(cam->worldToScreenPoint({0, 0, -5}).z, 0);
}

TEST_F(EngineTest, CameraScreenPointsAndRaysRoundTrip) {
    struct Case {
        const char* what;
        Vec3 pos, euler;
        Rect rect;
        float fov;
        bool ortho;
    };
    const Case cases[] = {
        {"default", {0, 0, 0}, {0, 0, 0}, {0, 0, 1, 1}, 60, false},
        {"turned and raised", {5, 3, -2}, {20, 135, 0}, {0, 0, 1, 1}, 45, false},
        {"rolled in a sub-rectangle", {-4, 1, 7}, {-10, 300, 15}, {0.5f, 0.25f, 0.5f, 0.5f}, 30, false},
        {"orthographic", {2, 10, 2}, {90, 0, 0}, {0, 0, 1, 1}, 60, true},
    };
    const Vec3 worldPoints[] = {{0, 0, 5}, {1, -2, 20}, {-3, 4, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Camera* cam = addCamera(*this, c.what, c.pos, c.euler);
        cam->rect = c.rect;
        cam->fieldOfView = c.fov;
        cam->orthographic = c.ortho;
        for (Vec3 local : worldPoints) {
            const Vec3 world = cam->node().transformPoint(local); // always in front of the camera
            const Vec3 screen = cam->worldToScreenPoint(world);
            // The node is unscaled, so the local z is the depth itself, for perspective and
            // orthographic cameras alike.
            EXPECT_NEAR(screen.z, local.z, 1e-3f);
            expectNear(cam->screenToWorldPoint(screen), world, 2e-3f, "screen to world");
            // The ray through that screen point passes through the world point.
            const Ray ray = cam->screenPointToRay(Vec2{screen.x, screen.y});
            const Vec3 toPoint = world - ray.origin;
            // The dot product is the distance along the ray to its point nearest the target, which
            // holds only while the direction has unit length.
            const Vec3 closest = ray.getPoint(Vec3::dot(toPoint, ray.direction));
            expectNear(closest, world, 2e-3f, "ray");
            // Rays start on the near clip plane, not at the camera's position.
            EXPECT_NEAR(Vec3::dot(ray.origin - cam->node().position(), cam->node().forward()), cam->nearClip,
                        1e-3f);
            // Viewport points are fractions of the camera's own rectangle.
            const Vec3 vp = cam->worldToViewportPoint(world);
            const Rect pr = cam->pixelRect();
            // In the sub-rectangle case the camera covers x from 640 to 1280, so a viewport x of
            // 0.5 means screen x 960.
            EXPECT_NEAR(pr.x + vp.x * pr.width, screen.x, 1e-2f);
            expectNear(cam->viewportPointToRay({vp.x, vp.y}).direction, ray.direction, 1e-4f, "viewport ray");
        }
        cam->node().setActive(false);
    }
}

TEST_F(EngineTest, CameraRectIsClampedToTheScreenAndFollowsItsSize) {
    Camera* cam = addCamera(*this, "Cam", {}, {});
    cam->rect = {0.5f, -0.5f, 1, 1};
    // The edges are clamped, the rectangle is not shifted: x from 0.5 to 1.5 becomes 0.5 to 1, and
    // y from -0.5 to 0.5 becomes 0 to 0.5.
    EXPECT_EQ(cam->pixelRect(), (Rect{640, 0, 640, 360}));
    engine->setScreenSize(800, 600);
    EXPECT_EQ(cam->pixelRect(), (Rect{400, 0, 400, 300}));
    cam->rect = {0, 0, 0, 0}; // an empty rectangle draws nothing and divides by nothing
    EXPECT_EQ(cam->aspect(), 1);
    EXPECT_TRUE(cam->worldToScreenPoint({0, 0, 5}).isFinite());
}

TEST_F(EngineTest, MainCameraIsTheEnabledOneOnTheFirstActiveTaggedNode) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* other = addCamera(*this, "Other", {}, {});
    Camera* a = addCamera(*this, "A", {}, {}, "MainCamera");
    Camera* b = addCamera(*this, "B", {}, {}, "MainCamera");
    EXPECT_EQ(Camera::main(), a);
    // The main camera comes first although "Other" was created before it; the rest follow.
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{a, other, b}));

    a->setEnabled(false);
    EXPECT_EQ(Camera::main(), b);
    a->setEnabled(true);
    a->node().setActive(false);
    EXPECT_EQ(Camera::main(), b);
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{b, other}));

    // Retagging moves the main role at once (the gun camera takes it while its sight is on).
    b->node().setTag("Untagged");
    other->node().setTag("MainCamera");
    EXPECT_EQ(Camera::main(), other);
    Engine::require().removeNow(&other->node());
    EXPECT_EQ(Camera::main(), nullptr);
    // Only b is left: the node of a is still inactive and the other one is gone.
    EXPECT_EQ(Camera::allCamerasCount(), 1);
}

TEST_F(EngineTest, CullingMaskSelectsLayers) {
    Camera* cam = addCamera(*this, "Cam", {}, {});
    EXPECT_TRUE(cam->drawsLayer(0) && cam->drawsLayer(8) && cam->drawsLayer(31));
    cam->cullingMask = ~(1 << 8);
    EXPECT_FALSE(cam->drawsLayer(8));
    EXPECT_TRUE(cam->drawsLayer(9));
    // The mask has 32 bits, so layers outside 0 to 31 must be refused before any shift, which
    // would be undefined for them.
    EXPECT_FALSE(cam->drawsLayer(-1));
    EXPECT_FALSE(cam->drawsLayer(32));
}
