/*
 * Pins down conventions of the maths layer: which way positive angles turn, the order of Euler
 * angles, the range they come back in, clamped interpolation and the bounds of random draws.
 * Rotations are judged mostly by what they do to a vector or by the angle between them, not by
 * their components, since q and -q are the same rotation. The tests share no fixture, but the
 * random one works on generator state that outlives a call.
 */
#include "platform/math/mathf.hpp"
#include "platform/math/quat.hpp"
#include "platform/math/random.hpp"
#include <gtest/gtest.h>

using namespace eng;

namespace {
void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
} // namespace

TEST(Math, NinetyDegreeYawTurnsForwardIntoRight) {
    expectNear(Quat::euler(0, 90, 0) * Vec3::forward(), Vec3::right());
    expectNear(Quat::euler(90, 0, 0) * Vec3::forward(), Vec3::down()); // positive pitch looks down
    expectNear(Quat::euler(0, 0, 90) * Vec3::right(), Vec3::up());
}

TEST(Math, EulerOrderIsZThenXThenY) {
    Quat q = Quat::euler(30, 40, 50);
    // A product applies its rightmost factor first: 50 about z, then 30 about x, then 40 about y.
    Quat manual = Quat::angleAxis(40, Vec3::up()) * Quat::angleAxis(30, Vec3::right()) *
                  Quat::angleAxis(50, Vec3::forward());
    Vec3 v{0.3f, -0.5f, 0.8f};
    expectNear(q * v, manual * v);
}

TEST(Math, EulerRoundTripsIntoZeroTo360) {
    const Vec3 cases[] = {{10, 20, 30}, {-10, -20, -30}, {80, 350, 5},
                          {0, 0, 0},    {45, 180, 270},  {300, 10, 120}};
    for (const Vec3& e : cases) {
        Vec3 back = Quat::euler(e).eulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        // Same rotation, whatever the representation.
        EXPECT_LT(Quat::angle(Quat::euler(back), Quat::euler(e)), 0.05f) << e.x << " " << e.y << " " << e.z;
    }
    expectNear(Quat::euler(-10, -20, -30).eulerAngles(), {350, 340, 330}, 1e-3f);
}

TEST(Math, LookRotationPointsForwardAlongDirection) {
    Vec3 dir = Vec3{1, 2, 3}.normalized();
    Quat q = Quat::lookRotation(dir);
    expectNear(q * Vec3::forward(), dir);
    EXPECT_NEAR(Vec3::dot(q * Vec3::right(), Vec3::up()), 0, 1e-5f); // no roll
    // A direction parallel to the up axis leaves no cross product to take the right axis from, so
    // it is checked apart.
    expectNear(Quat::lookRotation(Vec3::up()) * Vec3::forward(), Vec3::up());
}

TEST(Math, AnglesAndDifferences) {
    EXPECT_NEAR(mathf::deltaAngle(350, 10), 20, 1e-4f);
    EXPECT_NEAR(mathf::deltaAngle(10, 350), -20, 1e-4f);
    // A half turn is equally long both ways; the positive sign is the one expected.
    EXPECT_NEAR(mathf::deltaAngle(0, 180), 180, 1e-4f);
    EXPECT_NEAR(mathf::repeat(-1, 360), 359, 1e-4f);
    EXPECT_NEAR(mathf::repeat(725, 360), 5, 1e-4f);
    EXPECT_NEAR(Vec3::angle(Vec3::forward(), Vec3::right()), 90, 1e-4f);
    EXPECT_NEAR(Vec3::signedAngle(Vec3::forward(), Vec3::right(), Vec3::up()), 90, 1e-4f);
    EXPECT_NEAR(Vec3::signedAngle(Vec3::forward(), Vec3::left(), Vec3::up()), -90, 1e-4f);
    EXPECT_EQ(mathf::sign(0), 1);
}

TEST(Math, InterpolationsClampTheirFraction) {
    EXPECT_EQ(mathf::lerp(0, 10, 2), 10);
    EXPECT_EQ(mathf::lerp(0, 10, -1), 0);
    EXPECT_EQ(mathf::lerpUnclamped(0, 10, 2), 20);
    expectNear(Vec3::lerp({0, 0, 0}, {2, 0, 0}, 5), {2, 0, 0});
    // Direction and length blend separately: halfway is 45 degrees between the axes, and halfway
    // from 2 to 4 is 3.
    expectNear(Vec3::slerp(Vec3::forward() * 2, Vec3::right() * 4, 0.5f),
               Vec3{0.70710678f, 0, 0.70710678f} * 3);
    Quat half = Quat::slerp(Quat::identity(), Quat::euler(0, 90, 0), 0.5f);
    EXPECT_NEAR(half.eulerAngles().y, 45, 1e-3f);
    // Fraction 3 counts as 1, so the yaw stops at 90 instead of reaching 270.
    EXPECT_NEAR(Quat::slerp(Quat::identity(), Quat::euler(0, 90, 0), 3).eulerAngles().y, 90, 1e-3f);
}

TEST(Math, SeededRandomRepeats) {
    random::seed(42);
    float a = random::range(0.0f, 1.0f);
    int b = random::range(0, 100);
    // The draws after reseeding must come in the same order, float then int, to match.
    random::seed(42);
    EXPECT_EQ(a, random::range(0.0f, 1.0f));
    EXPECT_EQ(b, random::range(0, 100));
    for (int i = 0; i < 1000; ++i) {
        int v = random::range(3, 7);
        EXPECT_GE(v, 3);
        // Integer draws leave out the upper bound (3 to 6 here), while float draws may return it.
        EXPECT_LT(v, 7);
        float f = random::range(-2.0f, 2.0f);
        EXPECT_GE(f, -2.0f);
        EXPECT_LE(f, 2.0f);
    }
    EXPECT_EQ(random::range(5, 5), 5);
}
