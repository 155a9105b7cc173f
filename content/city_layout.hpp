// The city map as plain data: the street grid, the blocks between the streets (built up, open squares and a
// park), the buildings on the blocks, street furniture, the loose props, the player's start and the enemy
// cars' spawn points. The same every run. The city builder turns it into nodes; spawning and the navigation
// bake read it from here.
//
// Ground coordinates: x east, z north, the map centred on the origin. Roads lie at y = 0; sidewalks, squares
// and the park are raised by the kerb height.
#pragma once
#include "platform/math/vec.hpp"
#include <string>
#include <vector>

namespace content::city {

// An axis-aligned rectangle on the ground (x and z).
struct Area {
    float minX = 0, minZ = 0, maxX = 0, maxZ = 0;

    float width() const { return maxX - minX; } // along x
    float depth() const { return maxZ - minZ; } // along z
    eng::Vec2 center() const { return {(minX + maxX) * 0.5f, (minZ + maxZ) * 0.5f}; }
    // Edges included.
    bool contains(eng::Vec2 p) const { return p.x >= minX && p.x <= maxX && p.y >= minZ && p.y <= maxZ; }
    // Grown by `d` on every side (shrunk for negative d).
    Area grown(float d) const { return {minX - d, minZ - d, maxX + d, maxZ + d}; }
    // The distance from a point inside to the nearest edge (negative outside).
    float inset(eng::Vec2 p) const;
    bool overlaps(const Area& o) const {
        return minX < o.maxX && o.minX < maxX && minZ < o.maxZ && o.minZ < maxZ;
    }
};

// A straight street across the whole map, kerb to kerb.
struct Street {
    std::string name;
    bool alongZ = true; // runs north-south (at x = centre) or east-west (at z = centre)
    float centre = 0;
    float width = 0; // the carriageway between the kerbs
    Area road;
};

enum class BlockKind { BuiltUp, Square, Park };

// The ground between four streets: sidewalks round its edge and, inside them, its lot.
struct Block {
    BlockKind kind = BlockKind::BuiltUp;
    Area area; // kerb to kerb
    Area lot;  // inside the sidewalks
    int column = 0, row = 0;
};

struct Building {
    Area footprint;
    float height = 0; // to the roof, above the sidewalk
    int floors = 0;   // above the ground floor
    int facade = 0;   // index into the facade colours
    int trim = 0;     // index into the trim colours (cornices, parapet)
    bool shopFront = false;
    bool flatRoofUnits = true; // rooftop plant boxes and a water tank
};

enum class PropKind { Barrier, Container, Crate, Barrel };

struct PropSpot {
    PropKind kind = PropKind::Barrier;
    eng::Vec3 position; // centre of the base, on the surface it stands on
    float heading = 0;  // degrees about y
    int colour = 0;     // containers: which paint
};

struct SpawnPoint {
    eng::Vec3 position; // on the road surface
    float heading = 0;  // degrees about y, facing the player's start
    int group = 0;      // 0..5
};

struct Layout {
    float halfSize = 0;  // the map spans -halfSize..halfSize on x and z, walls included
    float wallInner = 0; // the edge walls' inner faces stand at +-wallInner
    float sidewalkWidth = 0;
    float kerbHeight = 0;
    float floorHeight = 0;
    float groundFloorHeight = 0;

    std::vector<Street> streets;
    std::vector<Area> junctions; // where two streets cross
    std::vector<Block> blocks;
    Area outerSidewalk; // the ring between the outer streets and the walls (its outer bounds)
    std::vector<Building> buildings;
    std::vector<eng::Vec3> lamps;    // foot of each street lamp, on the sidewalk
    std::vector<float> lampHeadings; // the way each lamp's arm reaches (over the road)
    std::vector<eng::Vec3> trees;
    std::vector<PropSpot> props;
    std::vector<eng::Vec3> monuments; // a fountain in each square

    eng::Vec3 playerStart;
    float playerHeading = 0;
    std::vector<SpawnPoint> carSpawns; // 21, car N at index N - 1

    // On a carriageway or a junction, at least `clearance` from every kerb.
    bool onStreet(eng::Vec2 p, float clearance = 0) const;
    // Inside a building's footprint grown by `clearance`.
    bool insideBuilding(eng::Vec2 p, float clearance = 0) const;
    // Where vehicles may drive: the carriageways and the open squares (for the navigation bake).
    std::vector<Area> drivableAreas() const;
    // The blocks of one kind.
    std::vector<const Block*> blocksOf(BlockKind kind) const;
};

// The one city map, made on first use.
const Layout& layout();

// Cars per enemy group: the six groups hold 1, 2, 3, 4, 5 and 6 cars, numbered in order (car 1 in group 0,
// cars 2 and 3 in group 1, ...). With these sizes each level finds exactly enough cars in its groups.
inline constexpr int kGroupSizes[6] = {1, 2, 3, 4, 5, 6};
int groupOfCar(int carNumber); // 1..21 -> 0..5

} // namespace content::city
