/*
 * Builds the battle arena, a walled field with two teams of three computer-driven tanks and the
 * player's tank. The TankPlan lists drive the spawning: friendlyTeam holds the hand-placed routes,
 * and hostileTeam derives its own from them. spawnAITank turns a plan into a tank by instantiating
 * the template for its track kind, then giving that instance its id, side and way points.
 * buildAIArena runs the steps in order, with the navigation bake at the end, once the ground and
 * obstacles stand.
 */
#include "content/ai_arena.hpp"
#include "ai/ai_cs.hpp"
#include "content/ai_tank.hpp"
#include "content/hud.hpp"
#include "content/medium_tank.hpp"
#include "content/proving_ground.hpp"
#include "content/shooting_range.hpp"
#include "content/turret_assembly.hpp"
#include "controls/turret_turning.hpp"
#include "core/game_controller.hpp"
#include "core/tank_id_control.hpp"
#include "core/tank_names.hpp"
#include "platform/core/log.hpp"
#include "platform/core/templates.hpp"
#include "platform/navigation/navigation_system.hpp"
#include "platform/physics/collider.hpp"
#include "platform/render/mesh_renderer.hpp"

using namespace eng;

namespace content {

namespace {

using L = AI_Arena_Layout;

// The data that sets one tank apart from others built from the same template. The circuit points
// become way-point nodes in the order given.
struct TankPlan {
    const char* name;
    TrackKind kind;
    Vec3 start;
    std::vector<Vec3> circuit;
};

// Each team's circuits cross the divider, by its gap or round its ends, into the other team's half.
std::vector<TankPlan> friendlyTeam() {
    return {
        {"Blue_1",
         TrackKind::Belt,
         {-14, 0, -L::kStartZ},
         {{-25, 0, -44}, {-40, 0, -28}, {-40, 0, 22}, {-25, 0, 40}, {-10, 0, 12}, {-10, 0, -12}}},
        {"Blue_2",
         TrackKind::Static,
         {0, 0, -L::kStartZ},
         {{0, 0, -38}, {16, 0, -30}, {2, 0, -12}, {-2, 0, 12}, {14, 0, 34}, {0, 0, 20}}},
        {"Blue_3",
         TrackKind::Belt,
         {14, 0, -L::kStartZ},
         {{25, 0, -44}, {40, 0, -30}, {40, 0, 28}, {25, 0, 44}, {10, 0, 12}, {10, 0, -12}}},
    };
}

std::vector<TankPlan> hostileTeam() {
    // Track kinds are set here and not taken from the friendly plans: Red_1 is Static although its
    // route comes from the belt-driven Blue_1.
    std::vector<TankPlan> team = {
        {"Red_1", TrackKind::Static, {}, {}},
        {"Red_2", TrackKind::Belt, {}, {}},
        {"Red_3", TrackKind::Static, {}, {}},
    };
    // The friendly plans turned half round the centre.
    const std::vector<TankPlan> blue = friendlyTeam();
    // Plans are paired by index without a bounds check, so friendlyTeam must supply at least as
    // many as this list holds.
    for (size_t i = 0; i < team.size(); ++i) {
        team[i].start = {-blue[i].start.x, 0, -blue[i].start.z};
        // Negating both x and z is a half turn, not a mirror image, so circuits keep their sense
        // of rotation: Blue_1's first point (-25, 0, -44) becomes (25, 0, 44) for Red_1.
        for (const Vec3& p : blue[i].circuit)
            team[i].circuit.push_back({-p.x, 0, -p.z});
    }
    return team;
}

// The position is the middle of the box, so a block standing on the ground needs y at half its
// height, such as 1.5 for a height of 3.
Node* block(Engine& engine, const std::string& name, const Vec3& center, const Vec3& size,
            const Color& color) {
    Node* n = engine.createNode(name);
    n->setPosition(center);
    n->addComponent<BoxCollider>()->setSize(size);
    n->addComponent<MeshRenderer>(Mesh::box(size), Material::make(color));
    return n;
}

void addWalls(Engine& engine) {
    const Color wall{0.62f, 0.6f, 0.56f, 1};
    const float h = 4, t = 2, span = L::kHalfSize * 2 + t * 2;
    // Shifting each wall out by half its thickness puts its inner face exactly at kHalfSize. The
    // span adds one thickness at each end, which closes the corners.
    block(engine, "Wall_North", {0, h / 2, L::kHalfSize + t / 2}, {span, h, t}, wall);
    block(engine, "Wall_South", {0, h / 2, -L::kHalfSize - t / 2}, {span, h, t}, wall);
    block(engine, "Wall_East", {L::kHalfSize + t / 2, h / 2, 0}, {t, h, span}, wall);
    block(engine, "Wall_West", {-L::kHalfSize - t / 2, h / 2, 0}, {t, h, span}, wall);

    // The divider across the middle, with its narrow gap.
    const float piece = L::kDividerEnd - L::kGapHalfWidth, mid = (L::kDividerEnd + L::kGapHalfWidth) / 2;
    // Each piece runs from the gap's edge to the divider's end. If those were 4 and 30, a piece
    // would be 26 long and centred at 17.
    block(engine, "Divider_West", {-mid, 1.5f, 0}, {piece, 3, 1.5f}, wall);
    block(engine, "Divider_East", {mid, 1.5f, 0}, {piece, 3, 1.5f}, wall);

    const Color stone{0.55f, 0.5f, 0.45f, 1};
    // The four blocks form pairs under the same half turn as the routes: (-22, -22) with (22, 22),
    // and (-24, 27) with (24, -27). Moving one without its partner would give the teams different
    // cover.
    block(engine, "Block_SW", {-22, 1.5f, -22}, {7, 3, 5}, stone);
    block(engine, "Block_NE", {22, 1.5f, 22}, {7, 3, 5}, stone);
    block(engine, "Block_NW", {-24, 1.5f, 27}, {7, 3, 5}, stone);
    block(engine, "Block_SE", {24, 1.5f, -27}, {7, 3, 5}, stone);
    // Ramps on the flanks, rising toward the other team.
    addRamp(engine, "Ramp_West", {-50, 0, -12}, 15, 12, 8);
    addRamp(engine, "Ramp_East", {50, 0, 12}, 15, 12, 8)->setEulerAngles({0, 180, 0});
}

Node* wayPoints(Engine& engine, const std::string& tankName, const std::vector<Vec3>& circuit) {
    // A node of its own rather than a child of the tank, so the points stay put while the tank
    // drives.
    Node* pack = engine.createNode(tankName + "_WayPoints");
    for (size_t i = 0; i < circuit.size(); ++i)
        pack->createChild("Point_" + std::to_string(i))->setPosition(circuit[i]);
    return pack;
}

std::shared_ptr<Node> makeAITank(TrackKind kind, const char* name, const char* path) {
    auto root = makeMediumTank(kind, name);
    if (auto* id = root->getComponent<Tank_ID_Control_CS>()) {
        id->ReSpawn_Flag = false;
        // This is the key the template is registered under, so every tank made from it can name
        // its own template.
        id->Prefab_Path = path;
    }
    addMediumTurret(*root);
    addTankAI(*root);
    return root;
}

Node* spawnAITank(Engine& engine, const TankPlan& plan, int id, int relationship) {
    const char* path = plan.kind == TrackKind::Belt ? kAIMediumBeltPath : kAIMediumStaticPath;
    Node* tmpl = engine.templates().load(path);
    if (!tmpl) {
        Log::error(std::string("The tank template '") + path + "' could not be built.");
        // The caller ignores the result, so the arena is still built, one tank short, and the id
        // is used up all the same.
        return nullptr;
    }
    // Friendly tanks start on the -z side and look along +z, hostile ones the reverse, so both
    // teams face the divider.
    const float heading = relationship == 0 ? 0 : 180;
    Node* tank = engine.instantiate(*tmpl, plan.start, Quat::euler(0, heading, 0));
    tank->setName(plan.name);
    if (auto* card = tank->getComponent<Tank_ID_Control_CS>()) {
        // One template serves both teams, so the id and side can only be set on the instance.
        card->Tank_ID = id;
        card->Relationship = relationship;
        card->Set_Tag();
    }
    if (auto* ai = tank->getComponentInChildren<AI_CS>())
        ai->WayPoint_Pack = wayPoints(engine, plan.name, plan.circuit);
    addStateText(engine, *tank);
    return tank;
}

} // namespace

// The checks let this be called again without adding a path twice. The lambdas hand the library a
// way to build each tank; none is built here.
void registerAITanks(Engine& engine) {
    TemplateLibrary& library = engine.templates();
    if (!library.has(kAIMediumBeltPath))
        library.add(kAIMediumBeltPath,
                    [] { return makeAITank(TrackKind::Belt, "AI_Medium_Belt", kAIMediumBeltPath); });
    if (!library.has(kAIMediumStaticPath))
        library.add(kAIMediumStaticPath,
                    [] { return makeAITank(TrackKind::Static, "AI_Medium_Static", kAIMediumStaticPath); });
}

// Friendly names come first, then hostile, in the order buildAIArena hands out ids: Blue_1 gets 2
// and Red_1 gets 5. The player's tank is not listed.
std::vector<std::string> aiArenaTankNames() {
    std::vector<std::string> out;
    for (const auto& team : {friendlyTeam(), hostileTeam()})
        for (const TankPlan& p : team)
            out.push_back(p.name);
    return out;
}

void buildAIArena(Engine& engine) {
    addGround(engine, L::kHalfSize * 2 + 10);
    addSunlight(engine);
    engine.createNode(std::string(tank::kGameController))->addComponent<Game_Controller_CS>();
    addWalls(engine);

    registerAITanks(engine);
    int id = 2; // the player's tank is 1
    for (const TankPlan& p : friendlyTeam())
        spawnAITank(engine, p, id++, 0);
    for (const TankPlan& p : hostileTeam())
        spawnAITank(engine, p, id++, 1);

    // The player's tank joins the friendly team at its left, as on the shooting range.
    registerShootingRangeTanks(engine);
    // Without this template the arena goes on without a player's tank. Only the place and name are
    // set here; the id is left as the template has it.
    if (Node* tmpl = engine.templates().load(kShootingRangePlayerPath)) {
        Node* player = engine.instantiate(*tmpl, {-30, 0, -L::kStartZ}, Quat::identity());
        player->setName("Player_Tank");
    }
    addTankHud(engine);

    useTankNavigation(engine);
    // Baking waits until the walls, blocks and ramps exist, so they are there to be taken into
    // account; without the subsystem it is skipped.
    if (auto* nav = engine.subsystem<NavigationSystem>()) nav->bake();
}

} // namespace content
