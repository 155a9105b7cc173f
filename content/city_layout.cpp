#include "content/city_layout.hpp"
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

using eng::Vec2;
using eng::Vec3;

namespace content::city {

namespace {

// The street lines, west to east and south to north alike. The middle one is a wide boulevard.
constexpr std::array<float, 7> kLines = {-180, -120, -60, 0, 60, 120, 180};
constexpr float kBoulevardWidth = 20;
constexpr float kStreetWidth = 14;
constexpr float kWallInner = 195;
constexpr float kWallThickness = 1.2f;
constexpr float kSidewalk = 3.5f;
constexpr float kKerb = 0.12f;
constexpr float kFloor = 3.2f;
constexpr float kGroundFloor = 4.2f;
constexpr float kLampSpacing = 22;
constexpr float kLampFromKerb = 0.7f;
constexpr float kTreeFromKerb = 1.5f;
constexpr int kFacadeColours = 9;
constexpr int kTrimColours = 4;

float widthOf(float line) {
    return line == 0 ? kBoulevardWidth : kStreetWidth;
}

// xorshift32: the map is the same on every machine and never touches the game's random sequence.
class Dice {
public:
    explicit Dice(uint32_t seed) : s_(seed | 1u) {}
    float unit() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return static_cast<float>(s_ >> 8) / 16777216.0f;
    }
    float range(float lo, float hi) { return lo + (hi - lo) * unit(); }
    int below(int n) { return std::min(n - 1, static_cast<int>(unit() * static_cast<float>(n))); }

private:
    uint32_t s_;
};

float headingFrom(Vec2 from, Vec2 to) {
    return std::atan2(to.x - from.x, to.y - from.y) * 57.29578f;
}

void addStreets(Layout& m) {
    const float reach = kLines.back() + widthOf(kLines.back()) * 0.5f; // the outer streets' far kerbs
    auto name = [](bool alongZ, float c) {
        if (c == 0) return std::string(alongZ ? "North_South_Boulevard" : "East_West_Boulevard");
        const int n = static_cast<int>(std::lround(c));
        return std::string(alongZ ? "Avenue_" : "Street_") + (n < 0 ? "M" : "P") +
               std::to_string(std::abs(n));
    };
    for (bool alongZ : {true, false})
        for (float c : kLines) {
            const float h = widthOf(c) * 0.5f;
            Street s{name(alongZ, c), alongZ, c, widthOf(c), {}};
            s.road = alongZ ? Area{c - h, -reach, c + h, reach} : Area{-reach, c - h, reach, c + h};
            m.streets.push_back(s);
        }
    for (float x : kLines)
        for (float z : kLines) {
            const float hx = widthOf(x) * 0.5f, hz = widthOf(z) * 0.5f;
            m.junctions.push_back({x - hx, z - hz, x + hx, z + hz});
        }
    m.outerSidewalk = {-kWallInner, -kWallInner, kWallInner, kWallInner};
}

BlockKind kindAt(int column, int row) {
    // Columns and rows 0..5 from the south-west; the boulevards run between 2 and 3.
    if (column == 3 && row == 4) return BlockKind::Park;
    if ((column == 2 && row == 2) || (column == 4 && row == 1) || (column == 1 && row == 4))
        return BlockKind::Square;
    return BlockKind::BuiltUp;
}

void addBlocks(Layout& m) {
    for (int i = 0; i + 1 < static_cast<int>(kLines.size()); ++i)
        for (int j = 0; j + 1 < static_cast<int>(kLines.size()); ++j) {
            const auto a = static_cast<size_t>(i), b = static_cast<size_t>(j);
            Block k;
            k.column = i;
            k.row = j;
            k.kind = kindAt(i, j);
            k.area = {kLines[a] + widthOf(kLines[a]) * 0.5f, kLines[b] + widthOf(kLines[b]) * 0.5f,
                      kLines[a + 1] - widthOf(kLines[a + 1]) * 0.5f,
                      kLines[b + 1] - widthOf(kLines[b + 1]) * 0.5f};
            k.lot = k.area.grown(-kSidewalk);
            m.blocks.push_back(k);
        }
}

// Splits a lot into two to four buildings; taller toward the middle of the map.
void addBuildings(Layout& m, const Block& block, Dice& dice) {
    const Area& lot = block.lot;
    std::vector<Area> parts;
    const float sx = dice.range(0.4f, 0.6f), sz = dice.range(0.4f, 0.6f);
    const float mx = lot.minX + lot.width() * sx, mz = lot.minZ + lot.depth() * sz;
    switch (dice.below(4)) {
    case 0: // four corners
        parts = {{lot.minX, lot.minZ, mx, mz},
                 {mx, lot.minZ, lot.maxX, mz},
                 {lot.minX, mz, mx, lot.maxZ},
                 {mx, mz, lot.maxX, lot.maxZ}};
        break;
    case 1: // two halves
        if (dice.unit() < 0.5f)
            parts = {{lot.minX, lot.minZ, mx, lot.maxZ}, {mx, lot.minZ, lot.maxX, lot.maxZ}};
        else
            parts = {{lot.minX, lot.minZ, lot.maxX, mz}, {lot.minX, mz, lot.maxX, lot.maxZ}};
        break;
    case 2: { // three strips
        const float a = lot.minX + lot.width() / 3, b = lot.minX + lot.width() * 2 / 3;
        parts = {
            {lot.minX, lot.minZ, a, lot.maxZ}, {a, lot.minZ, b, lot.maxZ}, {b, lot.minZ, lot.maxX, lot.maxZ}};
        break;
    }
    default: // a tower on one half, two lower houses on the other
        parts = {
            {lot.minX, lot.minZ, mx, lot.maxZ}, {mx, lot.minZ, lot.maxX, mz}, {mx, mz, lot.maxX, lot.maxZ}};
        break;
    }
    const Vec2 c = lot.center();
    const float downtown = 1 - std::min(1.0f, c.magnitude() / 230);
    int lastFacade = -1;
    for (size_t i = 0; i < parts.size(); ++i) {
        Building b;
        b.footprint = parts[i];
        const int most = 3 + static_cast<int>(std::lround(9 * downtown));
        b.floors = 2 + dice.below(std::max(1, most - 1));
        if (i == 0 && parts.size() == 3 && downtown > 0.4f) b.floors += 4; // the tower
        b.height = kGroundFloor + kFloor * static_cast<float>(b.floors);
        do
            b.facade = dice.below(kFacadeColours);
        while (b.facade == lastFacade);
        lastFacade = b.facade;
        b.trim = dice.below(kTrimColours);
        b.shopFront = dice.unit() < 0.55f;
        b.flatRoofUnits = dice.unit() < 0.7f;
        m.buildings.push_back(b);
    }
}

// Lamps along each side of a block, every kLampSpacing, arms reaching over the road; trees between them
// along the boulevards.
void addStreetFurniture(Layout& m, const Block& block) {
    const Area& a = block.area;
    struct Side {
        Vec2 from, to; // along the kerb
        Vec2 out;      // toward the road
    };
    const Side sides[4] = {
        {{a.minX, a.minZ}, {a.maxX, a.minZ}, {0, -1}},
        {{a.minX, a.maxZ}, {a.maxX, a.maxZ}, {0, 1}},
        {{a.minX, a.minZ}, {a.minX, a.maxZ}, {-1, 0}},
        {{a.maxX, a.minZ}, {a.maxX, a.maxZ}, {1, 0}},
    };
    for (const Side& s : sides) {
        const float length = Vec2::distance(s.from, s.to);
        const Vec2 dir = (s.to - s.from) * (1 / length);
        const int count = std::max(1, static_cast<int>(std::floor((length - 8) / kLampSpacing)));
        const float step = (length - 8) / static_cast<float>(count);
        const Vec2 kerbLine = s.out * (-kLampFromKerb);
        // Does this side face a boulevard? Then trees stand between the lamps.
        const Vec2 probe = s.from + dir * (length * 0.5f) + s.out * 4;
        const bool boulevard =
            std::fabs(probe.x) < kBoulevardWidth * 0.5f || std::fabs(probe.y) < kBoulevardWidth * 0.5f;
        for (int i = 0; i <= count; ++i) {
            const Vec2 p = s.from + dir * (4 + step * static_cast<float>(i)) + kerbLine;
            m.lamps.push_back({p.x, kKerb, p.y});
            m.lampHeadings.push_back(headingFrom({0, 0}, s.out));
            if (boulevard && i < count) {
                const Vec2 t =
                    s.from + dir * (4 + step * (static_cast<float>(i) + 0.5f)) + s.out * (-kTreeFromKerb);
                m.trees.push_back({t.x, kKerb, t.y});
            }
        }
    }
}

void addParkTrees(Layout& m, const Block& park, Dice& dice) {
    const Area& lot = park.lot;
    const Vec2 c = lot.center();
    for (float x = lot.minX + 3; x < lot.maxX - 2; x += 6.5f)
        for (float z = lot.minZ + 3; z < lot.maxZ - 2; z += 6.5f) {
            Vec2 p{x + dice.range(-1.5f, 1.5f), z + dice.range(-1.5f, 1.5f)};
            const Vec2 d = p - c;
            if (d.magnitude() < 11) continue;                             // the pond
            if (std::fabs(d.x) < 2.5f || std::fabs(d.y) < 2.5f) continue; // the paths
            if (dice.unit() < 0.25f) continue;                            // clearings
            m.trees.push_back({p.x, kKerb, p.y});
        }
}

void addSquareFurniture(Layout& m, const Block& square, int index) {
    const Area& lot = square.lot;
    const Vec2 c = lot.center();
    m.monuments.push_back({c.x, kKerb, c.y});
    for (Vec2 corner : {Vec2{lot.maxX - 3, lot.minZ + 3}, Vec2{lot.minX + 3, lot.maxZ - 3},
                        Vec2{lot.maxX - 3, lot.maxZ - 3}})
        m.trees.push_back({corner.x, kKerb, corner.y});
    // A container yard in the south-west quarter: two containers side by side and one across, crates and
    // drums; a line of barriers along the east edge.
    const float y = kKerb, x0 = lot.minX, z0 = lot.minZ;
    m.props.push_back({PropKind::Container, {x0 + 5.5f, y, z0 + 3.2f}, 0, index % 4});
    m.props.push_back({PropKind::Container, {x0 + 5.8f, y, z0 + 6.2f}, 4, (index + 1) % 4});
    m.props.push_back({PropKind::Container, {x0 + 2.6f, y, z0 + 13.5f}, 90, (index + 2) % 4});
    for (int i = 0; i < 3; ++i)
        m.props.push_back({PropKind::Crate,
                           {x0 + 11 + 1.3f * static_cast<float>(i), y, z0 + 2.5f},
                           8.0f * static_cast<float>(i),
                           0});
    m.props.push_back({PropKind::Crate, {x0 + 11.6f, y + 1.2f, z0 + 2.5f}, 20, 0});
    for (int i = 0; i < 4; ++i)
        m.props.push_back(
            {PropKind::Barrel,
             {x0 + 11 + 0.8f * static_cast<float>(i % 2), y, z0 + 6 + 0.8f * static_cast<float>(i / 2)},
             0,
             0});
    for (int i = 0; i < 4; ++i)
        m.props.push_back(
            {PropKind::Barrier, {lot.maxX - 2.5f, y, lot.maxZ - 8 - 2.1f * static_cast<float>(i)}, 90, 0});
}

// Roadworks and checkpoints: lines of barriers in the street, clear of the car lanes' spawn points.
void addRoadBarriers(Layout& m) {
    // End to end along `step`: a barrier's length runs along its local x, which heading 90 turns onto z.
    auto line = [&](Vec2 start, Vec2 step, int n) {
        const float heading = std::fabs(step.x) > std::fabs(step.y) ? 0.0f : 90.0f;
        for (int i = 0; i < n; ++i) {
            const Vec2 p = start + step * static_cast<float>(i);
            m.props.push_back({PropKind::Barrier, {p.x, 0, p.y}, heading, 0});
        }
    };
    line({4.7f, 34}, {2.1f, 0}, 3);   // half the north boulevard, ahead of the start
    line({30, 8.6f}, {2.1f, 0}, 3);   // along the east boulevard's north kerb
    line({-64.5f, 26}, {0, 2.1f}, 2); // a narrowing on Avenue M60
    line({-26, -64.5f}, {2.1f, 0}, 2);
    for (Vec2 p : {Vec2{8.6f, 18}, Vec2{8.6f, 18.9f}, Vec2{7.8f, 18.45f}}) // drums by the kerb near the start
        m.props.push_back({PropKind::Barrel, {p.x, 0, p.y}, 0, 0});
    m.props.push_back({PropKind::Container, {92, 0, 64.5f}, 0, 2}); // parked in a side street's lane
    m.props.push_back({PropKind::Container, {-124.5f, 0, -92}, 90, 3});
}

void addSpawns(Layout& m) {
    // Car N at entry N - 1: the first seven wait on the boulevards in sight of the start, the rest in the
    // side streets and farther out (lanes 5 off the boulevards' centre lines, 3.5 off the streets').
    const Vec2 spots[21] = {
        {-5, 70},  {75, -5},    {-80, 5},      {5, -90},      {63.5f, 40},   {-56.5f, -45},  {-5, 130},
        {130, 5},  {40, 63.5f}, {-40, -56.5f}, {123.5f, -40}, {-123.5f, 40}, {40, -123.5f},  {-40, 123.5f},
        {5, -150}, {-150, -5},  {150, 56.5f},  {-63.5f, 150}, {63.5f, -150}, {-150, -56.5f}, {176.5f, 120},
    };
    const Vec2 start{m.playerStart.x, m.playerStart.z};
    for (int i = 0; i < 21; ++i) {
        SpawnPoint s;
        const Vec2 p = spots[i];
        s.position = {p.x, 0, p.y};
        s.heading = headingFrom(p, start);
        s.group = groupOfCar(i + 1);
        m.carSpawns.push_back(s);
    }
}

Layout makeLayout() {
    Layout m;
    m.wallInner = kWallInner;
    m.halfSize = kWallInner + kWallThickness;
    m.sidewalkWidth = kSidewalk;
    m.kerbHeight = kKerb;
    m.floorHeight = kFloor;
    m.groundFloorHeight = kGroundFloor;
    addStreets(m);
    addBlocks(m);
    Dice dice(0xC17Eu);
    int squares = 0;
    for (const Block& b : m.blocks) {
        addStreetFurniture(m, b);
        switch (b.kind) {
        case BlockKind::BuiltUp:
            addBuildings(m, b, dice);
            break;
        case BlockKind::Park:
            addParkTrees(m, b, dice);
            break;
        case BlockKind::Square:
            addSquareFurniture(m, b, squares++);
            break;
        }
    }
    // Trees along the ring between the outer streets and the walls.
    const float ring = (kLines.back() + widthOf(kLines.back()) * 0.5f + kWallInner) * 0.5f;
    for (float t = -170; t <= 170; t += 20)
        for (Vec2 p : {Vec2{t, -ring}, Vec2{t, ring}, Vec2{-ring, t}, Vec2{ring, t}})
            m.trees.push_back({p.x, kKerb, p.y});
    addRoadBarriers(m);
    m.playerStart = {0, 0, 0};
    m.playerHeading = 0;
    addSpawns(m);
    return m;
}

} // namespace

float Area::inset(Vec2 p) const {
    return std::min({p.x - minX, maxX - p.x, p.y - minZ, maxZ - p.y});
}

bool Layout::onStreet(Vec2 p, float clearance) const {
    for (const Street& s : streets)
        if (s.road.grown(-clearance).contains(p)) return true;
    return false;
}

bool Layout::insideBuilding(Vec2 p, float clearance) const {
    for (const Building& b : buildings)
        if (b.footprint.grown(clearance).contains(p)) return true;
    return false;
}

std::vector<Area> Layout::drivableAreas() const {
    std::vector<Area> out;
    for (const Street& s : streets)
        out.push_back(s.road);
    for (const Block* b : blocksOf(BlockKind::Square))
        out.push_back(b->area);
    return out;
}

std::vector<const Block*> Layout::blocksOf(BlockKind kind) const {
    std::vector<const Block*> out;
    for (const Block& b : blocks)
        if (b.kind == kind) out.push_back(&b);
    return out;
}

const Layout& layout() {
    static const Layout m = makeLayout();
    return m;
}

int groupOfCar(int carNumber) {
    int first = 1;
    for (int g = 0; g < 6; ++g) {
        if (carNumber < first + kGroupSizes[g]) return carNumber >= first ? g : -1;
        first += kGroupSizes[g];
    }
    return -1;
}

} // namespace content::city
