#include "content/medium_tank.hpp"
#include <cmath>
#include <cstdlib>
#include <functional>
#include "core/main_body_setting.hpp"
#include "core/tank_id_control.hpp"
#include "core/tank_names.hpp"
#include "drive/builder_support.hpp"
#include "drive/create_idlerwheel.hpp"
#include "drive/create_mainbody.hpp"
#include "drive/create_roadwheel.hpp"
#include "drive/create_sprocketwheel.hpp"
#include "drive/create_supportwheel.hpp"
#include "drive/create_trackbelt.hpp"
#include "drive/drive_control.hpp"
#include "drive/static_track.hpp"
#include "drive/static_track_setting.hpp"
#include "platform/core/log.hpp"
#include "platform/core/templates.hpp"
#include "platform/physics/rigid_body.hpp"

using namespace eng;

namespace content {

namespace {
float tune(const char* name, float def) {
    const char* v = std::getenv(name);
    return v ? std::atof(v) : def;
}

// Layout of the running gear in the main body's frame (x right, y up, z forward). Everything hangs from
// the belt's centre line G; the belt builder's stadium sets the shape the wheels are fitted into.
constexpr float kGearHeight = -0.5f;       // G below the hull's centre
constexpr int kBeltStraight = 20;          // pieces per straight run: the belt's ends clear the road wheels
constexpr float kRoadWheelRise = 0.333f;   // road-wheel pivots above G (wheels then touch the bottom run)
constexpr float kRoadWheelShift = 0.25f;   // the trailing arms put the wheels this far behind their pivots
constexpr float kSprocketAhead = 0.025f;   // sprocket and idler stand just inside the belt's ends
constexpr float kIdlerBehind = 0.05f;
constexpr float kSupportRise = 0.19f;      // support rollers just under the top run
constexpr float kRoadWheelLookRadius = 0.3f;
constexpr const char* kReferenceWheel = "3";  // the middle road wheels drive a static track's speed

// Tuning of the assembled tank (everything else is the builders' and components' defaults).
constexpr float kTrackMass = 10;           // light links keep the belt's running tension low
constexpr int kSolverIterations = 14;      // every body of the tank solves like the main body

Node* gearParent(Node& body, const std::string& name, const Vec3& position) {
    Node* n = body.createChild(name);
    n->setLocalPosition(position);
    n->setLocalEulerAngles({0, 0, 90});
    return n;
}

void forEachNode(Node& n, const std::function<void(Node&)>& fn) {
    fn(n);
    for (const auto& ch : n.children()) forEachNode(*ch, fn);
}

// Records which belt pieces rest on road wheels, as the set-up component would while the belt lies on its
// wheels, then turns the belt into a static track with the set-up tooling.
void makeStaticTrack(Node& track, Node& roadWheels, float lookRadius, float runningRadius) {
    auto* belt = track.getComponent<Create_TrackBelt_CS>();
    const float innerOffset = -(belt->Collider_Info.center.y - belt->Collider_Info.size.y * 0.5f);
    const float reach = lookRadius + innerOffset + 0.04f;
    for (const auto& piece : track.children()) {
        if (piece->name().rfind(tank::kTrackBeltPrefix, 0) != 0) continue;
        auto* setting = piece->addComponent<Static_Track_Setting_CS>();
        const Vec3 p = piece->position();
        for (const auto& wheel : roadWheels.children()) {
            if (wheel->name().rfind(tank::kRoadWheelPrefix, 0) != 0) continue;
            if (tank::sideOf(wheel->localPosition().y) != tank::sideOf(piece->localPosition().y)) continue;
            if (Vec3::distance(wheel->position(), p) > reach) continue;
            setting->Type = 1;
            setting->Anchor_Name = wheel->name();
            setting->Anchor_Parent_Name = roadWheels.name();
        }
    }
    Static_Track_CS* parent = finishStaticTrack(track);
    // The tooling defers its removals to the end of the frame; a template is copied before then.
    Engine& engine = Engine::require();
    std::vector<Node*> goneNodes;
    std::vector<Component*> goneComponents;
    forEachNode(track, [&](Node& n) {
        if (n.going()) goneNodes.push_back(&n);
        for (const auto& c : n.components())
            if (c && c->going()) goneComponents.push_back(c.get());
    });
    for (Component* c : goneComponents) engine.removeNow(c);
    for (Node* n : goneNodes) engine.removeNow(n);
    // The belt builder has done its work; left in place it would give the pieces bodies again in play.
    engine.removeNow(belt);
    if (!parent) return;
    parent->Reference_Name_L = std::string(tank::kRoadWheelPrefix) + "_L_" + kReferenceWheel;
    parent->Reference_Name_R = std::string(tank::kRoadWheelPrefix) + "_R_" + kReferenceWheel;
    parent->Reference_Parent_Name_L = parent->Reference_Parent_Name_R = roadWheels.name();
    parent->Length = belt->Spacing;
    if (Node* ref = roadWheels.find(parent->Reference_Name_L))
        parent->Radius_Offset = runningRadius - Static_Track_CS::measureWheelRadius(*ref);
}

} // namespace

std::shared_ptr<Node> makeMediumTank(TrackKind kind, const std::string& name) {
    const bool belt = kind == TrackKind::Belt;
    auto root = Node::make(name);
    auto* id = root->addComponent<Tank_ID_Control_CS>();
    id->Tank_ID = 1;
    id->Input_Type = 0;
    id->ReSpawn_Flag = true;
    id->Prefab_Path = belt ? kMediumBeltPath : kMediumStaticPath;

    Node* body = root->createChild(std::string(tank::kMainBody));
    body->setLocalPosition({0, kMediumGroundDepth + 0.015f, 0});
    auto* settings = body->addComponent<MainBody_Setting_CS>();
    MainBody_Assets hull;
    hull.Shape.Upper_Center.y += tune("DECK", 0);
    hull.Armour = {{"Armour_Front", {0, 0.05f, 3.18f}, {1.9f, 0.6f, 0.1f}}};
    Build_MainBody(*settings, hull);
    body->addComponent<Drive_Control_CS>();

    // The belt first: its stadium is what the wheels are fitted into.
    Node* track = gearParent(*body, "TrackBelt", {0, kGearHeight, 0});
    auto* beltBuilder = track->addComponent<Create_TrackBelt_CS>();
    beltBuilder->Number_Straight = kBeltStraight;
    beltBuilder->Track_Mass = tune("TM", kTrackMass);
    beltBuilder->Collider_Material = {tune("BF", 0.6f), tune("BF", 0.6f), 0};
    beltBuilder->SubJoint_Type = 0;
    beltBuilder->Prefab_Flag = !belt;  // a static track needs no bodies or hinges
    beltBuilder->Create();

    Node* road = gearParent(*body, "RoadWheels", {0, kGearHeight + kRoadWheelRise, kRoadWheelShift});
    auto* roadBuilder = road->addComponent<Create_RoadWheel_CS>();
    // On a static track the wheels run on the ground: their colliders reach down by the track's thickness.
    const float trackThickness = beltBuilder->Collider_Info.size.y;
    if (!belt) {
        roadBuilder->Wheel_Mesh = tank::build::wheelMeshAlongY(kRoadWheelLookRadius, kRoadWheelLookRadius * 0.9f);
        roadBuilder->Wheel_Radius = kRoadWheelLookRadius + trackThickness;
    }
    roadBuilder->Collider_Material = {tune("WF", 0.6f), tune("WF", 0.6f), 0};
    roadBuilder->Drive_Wheel = tune("RD", 1) > 0;
    roadBuilder->Build();

    Node* sprocket = gearParent(*body, "SprocketWheels", {0, kGearHeight, kBeltStraight * 0.15f + kSprocketAhead});
    auto* sprocketBuilder = sprocket->addComponent<Create_SprocketWheel_CS>();
    sprocketBuilder->Static_Flag = !belt;
    sprocketBuilder->Build();

    Node* idler = gearParent(*body, "IdlerWheels", {0, kGearHeight, -kBeltStraight * 0.15f - kIdlerBehind});
    auto* idlerBuilder = idler->addComponent<Create_IdlerWheel_CS>();
    idlerBuilder->Static_Flag = !belt;
    idlerBuilder->Build();

    Node* support = gearParent(*body, "SupportWheels", {0, kGearHeight + kSupportRise, 0});
    auto* supportBuilder = support->addComponent<Create_SupportWheel_CS>();
    supportBuilder->Static_Flag = !belt;
    supportBuilder->Drive_Wheel = tune("SD", 1) > 0;
    supportBuilder->Build();

    if (!belt) makeStaticTrack(*track, *road, kRoadWheelLookRadius, kRoadWheelLookRadius + trackThickness);

    forEachNode(*root, [](Node& n) {
        if (auto* rb = n.getComponent<RigidBody>()) {
            rb->setSolverIterations(static_cast<int>(tune("SI", kSolverIterations)));
            if (n.name().rfind(tank::kTrackBeltPrefix, 0) == 0) rb->setMaxAngularVelocity(tune("MAV", 7));
        }
    });
    return root;
}

void registerMediumTanks(Engine& engine) {
    engine.templates().add(kMediumBeltPath, [] { return makeMediumTank(TrackKind::Belt, "Medium_Belt"); });
    engine.templates().add(kMediumStaticPath, [] { return makeMediumTank(TrackKind::Static, "Medium_Static"); });
}

Node* spawnMediumTank(Engine& engine, TrackKind kind, const std::string& name, const Vec3& position,
                      float headingDeg, int tankId, int inputType) {
    const char* path = kind == TrackKind::Belt ? kMediumBeltPath : kMediumStaticPath;
    if (!engine.templates().has(path)) registerMediumTanks(engine);
    Node* tmpl = engine.templates().load(path);
    if (!tmpl) {
        Log::error(std::string("The tank template '") + path + "' could not be built.");
        return nullptr;
    }
    Node* tank = engine.instantiate(*tmpl, position, Quat::euler(0, headingDeg, 0));
    tank->setName(name);
    if (auto* id = tank->getComponent<Tank_ID_Control_CS>()) {
        id->Tank_ID = tankId;
        id->Input_Type = inputType;
    }
    return tank;
}

} // namespace content
