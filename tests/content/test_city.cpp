// The city map as data: streets wide and clear enough to fight in, and the enemy cars' spawn points on
// them, in their level groups.
#include "content/city_layout.hpp"
#include "content/city_props.hpp"
#include "content/police_car.hpp"
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace content::city;
using eng::Vec2;
using eng::Vec3;

namespace {

constexpr float kTankWidth = 3.5f;    // the medium tank over its tracks
constexpr float kCarHalfWidth = 1.0f; // the police car, with its mirrors
constexpr float kLaneMargin = 0.5f;

Vec2 xz(const Vec3& p) {
    return {p.x, p.z};
}

// The footprint of a prop at its spot (its collision box turned by its heading, as a bounding rectangle).
Area footprint(const PropSpot& p) {
    const Vec3 s = content::propBuild(p.kind).size;
    const float a = p.heading * 0.017453293f;
    const float hx = 0.5f * (std::fabs(std::cos(a)) * s.x + std::fabs(std::sin(a)) * s.z);
    const float hz = 0.5f * (std::fabs(std::sin(a)) * s.x + std::fabs(std::cos(a)) * s.z);
    return {p.position.x - hx, p.position.z - hz, p.position.x + hx, p.position.z + hz};
}

} // namespace

TEST(CityLayout, StreetsAreWideAndNothingSolidStandsOnThem) {
    const Layout& m = layout();
    ASSERT_EQ(m.streets.size(), 14u);
    for (const Street& s : m.streets) {
        // A tank and a car pass each other with room to spare.
        EXPECT_GE(s.width, kTankWidth + 2 * kCarHalfWidth + 4 * kLaneMargin + 4) << s.name;
        EXPECT_NEAR(s.alongZ ? s.road.width() : s.road.depth(), s.width, 1e-4f) << s.name;
        for (const Building& b : m.buildings)
            EXPECT_FALSE(b.footprint.overlaps(s.road)) << s.name;
        for (const Vec3& p : m.trees)
            EXPECT_FALSE(s.road.grown(0.3f).contains(xz(p))) << s.name << " tree at " << p.x << ", " << p.z;
        for (const Vec3& p : m.lamps)
            EXPECT_FALSE(s.road.grown(0.2f).contains(xz(p))) << s.name << " lamp at " << p.x << ", " << p.z;
        for (const Vec3& p : m.monuments)
            EXPECT_FALSE(s.road.grown(6).contains(xz(p))) << s.name;
    }
    // Props parked in a street leave at least a lane and a half free beside them, and stay off the kerb.
    for (const PropSpot& p : m.props) {
        const Vec2 c = xz(p.position);
        const bool inJunction =
            std::any_of(m.junctions.begin(), m.junctions.end(), [&](const Area& j) { return j.contains(c); });
        if (inJunction) continue;
        const Area f = footprint(p);
        for (const Street& s : m.streets) {
            if (!s.road.contains(c)) continue;
            const float lo = s.alongZ ? f.minX - s.road.minX : f.minZ - s.road.minZ;
            const float hi = s.alongZ ? s.road.maxX - f.maxX : s.road.maxZ - f.maxZ;
            SCOPED_TRACE(s.name + " prop at " + std::to_string(c.x) + ", " + std::to_string(c.y));
            EXPECT_GE(std::max(lo, hi), kTankWidth + 2 * kLaneMargin + 2);
            EXPECT_GE(std::min(lo, hi), -1e-3f);
        }
    }
}

TEST(CityLayout, BlocksHoldBuildingsSquaresAndAPark) {
    const Layout& m = layout();
    EXPECT_EQ(m.blocks.size(), 36u);
    EXPECT_EQ(m.blocksOf(BlockKind::Park).size(), 1u);
    EXPECT_GE(m.blocksOf(BlockKind::Square).size(), 2u);
    // Every building stands inside its block's lot, and none overlaps another.
    for (size_t i = 0; i < m.buildings.size(); ++i) {
        const Building& b = m.buildings[i];
        EXPECT_GT(b.height, 6);
        bool inLot = false;
        for (const Block& k : m.blocks)
            inLot = inLot || (k.kind == BlockKind::BuiltUp &&
                              k.lot.grown(1e-3f).contains({b.footprint.minX, b.footprint.minZ}) &&
                              k.lot.grown(1e-3f).contains({b.footprint.maxX, b.footprint.maxZ}));
        EXPECT_TRUE(inLot) << "building " << i;
        for (size_t j = i + 1; j < m.buildings.size(); ++j)
            EXPECT_FALSE(b.footprint.grown(-1e-3f).overlaps(m.buildings[j].footprint)) << i << " and " << j;
    }
    EXPECT_GT(m.buildings.size(), 60u);
    for (const Area& d : m.drivableAreas())
        for (const Building& b : m.buildings)
            EXPECT_FALSE(b.footprint.overlaps(d));
}

TEST(CityLayout, CarSpawnsStandOnStreetsInTheirLevelGroups) {
    const Layout& m = layout();
    ASSERT_EQ(m.carSpawns.size(), 21u);
    int perGroup[6] = {};
    const Vec2 start = xz(m.playerStart);
    EXPECT_TRUE(m.onStreet(start, kTankWidth));
    for (size_t i = 0; i < m.carSpawns.size(); ++i) {
        const SpawnPoint& s = m.carSpawns[i];
        const Vec2 p = xz(s.position);
        SCOPED_TRACE("car " + std::to_string(i + 1));
        EXPECT_TRUE(m.onStreet(p, content::PoliceCarSize::kLength * 0.5f));
        EXPECT_FALSE(m.insideBuilding(p, 3));
        EXPECT_NEAR(s.position.y, 0, 1e-6f);
        EXPECT_GE(Vec2::distance(p, start), 35); // they start out of the holding range and close in
        for (const PropSpot& prop : m.props)
            EXPECT_FALSE(footprint(prop).grown(3).contains(p));
        for (size_t j = 0; j < i; ++j)
            EXPECT_GE(Vec2::distance(p, xz(m.carSpawns[j].position)), 10);
        // Facing the player's start.
        const float want = std::atan2(start.x - p.x, start.y - p.y) * 57.29578f;
        EXPECT_NEAR(std::remainder(s.heading - want, 360.0f), 0, 0.01f);
        EXPECT_EQ(s.group, groupOfCar(static_cast<int>(i) + 1));
        ++perGroup[s.group];
    }
    for (int g = 0; g < 6; ++g)
        EXPECT_EQ(perGroup[g], kGroupSizes[g]) << "group " << g;
}

TEST(CityLayout, GroupsHoldEnoughCarsForEveryLevel) {
    // The groups each level switches on, and the cars it needs destroyed.
    struct Level {
        std::vector<int> groups;
        int goal;
    };
    const Level levels[] = {{{0}, 1},
                            {{1}, 2},
                            {{2}, 3},
                            {{3}, 4},
                            {{4}, 5},
                            {{5}, 6},
                            {{2, 3}, 7},
                            {{0, 2, 3}, 8},
                            {{1, 2, 3}, 9},
                            {{1, 2, 4}, 10},
                            {{5, 4}, 11},
                            {{5, 4, 0}, 12},
                            {{5, 4, 1}, 13},
                            {{5, 4, 2}, 14},
                            {{5, 4, 3}, 15},
                            {{5, 4, 0, 3}, 16},
                            {{5, 4, 1, 3}, 17},
                            {{5, 4, 2, 3}, 18},
                            {{5, 4, 0, 2, 3}, 19},
                            {{5, 4, 0, 1, 2, 3}, 20}};
    for (const Level& l : levels) {
        int cars = 0;
        for (int g : l.groups)
            cars += kGroupSizes[g];
        EXPECT_GE(cars, l.goal);
    }
    EXPECT_EQ(groupOfCar(1), 0);
    EXPECT_EQ(groupOfCar(3), 1);
    EXPECT_EQ(groupOfCar(16), 5);
    EXPECT_EQ(groupOfCar(21), 5);
    EXPECT_EQ(groupOfCar(22), -1);
}
