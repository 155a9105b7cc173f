#include "content/medium_tank.hpp"
#include "core/input_types.hpp"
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
#include "platform/math/mathf.hpp"
#include "platform/physics/hinge_joint.hpp"
#include "platform/physics/rigid_body.hpp"
#include <cmath>
#include <functional>

using namespace eng;

namespace content {

namespace {

// Layout of the running gear in the main body's frame (x right, y up, z forward). Everything hangs from
// the belt's centre line G, whose stadium (from the belt builder's settings) the wheels are fitted into.
constexpr float kDeckBottom = 0.05f;     // the hull's upper deck over the tracks
constexpr float kDeckClearance = 0.064f; // between the deck and the belt's top run
constexpr float kRoadWheelLookRadius = 0.3f;
constexpr float kEndWheelGap = 0.01f;        // sprocket and idler fill the belt's ends, just inside it
constexpr float kSupportGap = 0.015f;        // support rollers just under the top run
constexpr const char* kReferenceWheel = "3"; // the middle road wheels set a static track's speed

// Belt tuning. At the fixed step of 0.02 s a chain of short links cannot be carried round a tight end
// faster than about 7 m/s: the solver loses the chain and the tank stalls well below its top speed. Long
// links, four to a half turn, on ends of 0.6 radius run at the full 10 m/s.
constexpr float kLinkLength = 0.5f;
constexpr int kLinkTurnStep = 4500;       // degrees per link round the ends, x 100
constexpr int kBeltStraight = 12;         // links per straight run: the ends clear the road wheels
constexpr float kTrackMass = 6;           // light links keep the running tension (mass per length x v^2) low
constexpr float kTrackBreakForce = 25000; // well above running loads; shots break tracks, not driving
// Links turn round the ends at up to v / radius, about 17 rad/s at top speed, and faster while they settle.
constexpr float kLinkMaxAngularVelocity = 100;
constexpr int kSolverIterations = 14; // every body of the tank, as the main body's own default asks
// Grip: the links bite into the ground, and the wheels ride between the links' guide horns, so both grip
// harder than plain sliding contact; the drive goes through friction alone.
constexpr PhysicMaterial kLinkGrip{0.8f, 0.8f, 0};
constexpr PhysicMaterial kWheelGrip{1.0f, 1.0f, 0};
// The builders' parts are sized for a light tank of about 3.5 t. A medium tank weighs near 28 t: every
// body's mass and every force that holds or drives the tank (joint springs and dampers, break limits, the
// drive torque) grow by the same factor, so it drives, climbs and rides exactly as before, while a shot's
// recoil or a blast moves it as little as a real one.
constexpr float kMassScale = 8;
// Yaw, pitch and roll of the hull are damped a little: the two belts never run quite alike, and an
// undamped hull wanders off its line by a degree or two at speed.
constexpr float kHullAngularDrag = 1;

Node* gearParent(Node& body, const std::string& name, const Vec3& position) {
    Node* n = body.createChild(name);
    n->setLocalPosition(position);
    n->setLocalEulerAngles({0, 0, 90});
    return n;
}

void forEachNode(Node& n, const std::function<void(Node&)>& fn) {
    fn(n);
    for (const auto& ch : n.children())
        forEachNode(*ch, fn);
}

// Records which belt pieces rest on road wheels, as the set-up component would while the belt lies on its
// wheels, then turns the belt into a static track with the set-up tooling.
void makeStaticTrack(Node& track, Node& roadWheels, float lookRadius, float runningRadius) {
    auto* belt = track.getComponent<Create_TrackBelt_CS>();
    const float linkLength = belt->Spacing;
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
    for (Component* c : goneComponents)
        engine.removeNow(c);
    for (Node* n : goneNodes)
        engine.removeNow(n);
    // The belt builder has done its work; left in place it would give the pieces bodies again in play.
    engine.removeNow(belt);
    if (!parent) return;
    parent->Reference_Name_L = std::string(tank::kRoadWheelPrefix) + "_L_" + kReferenceWheel;
    parent->Reference_Name_R = std::string(tank::kRoadWheelPrefix) + "_R_" + kReferenceWheel;
    parent->Reference_Parent_Name_L = parent->Reference_Parent_Name_R = roadWheels.name();
    parent->Length = linkLength;
    if (Node* ref = roadWheels.find(parent->Reference_Name_L))
        parent->Radius_Offset = runningRadius - Static_Track_CS::measureWheelRadius(*ref);
}

} // namespace

std::shared_ptr<Node> makeMediumTank(TrackKind kind, const std::string& name) {
    const bool belt = kind == TrackKind::Belt;
    auto root = Node::make(name);
    auto* id = root->addComponent<Tank_ID_Control_CS>();
    id->Tank_ID = 1;
    id->Input_Type = tank::kInputKeyboard;
    id->ReSpawn_Flag = true;
    id->Prefab_Path = belt ? kMediumBeltPath : kMediumStaticPath;

    Node* body = root->createChild(std::string(tank::kMainBody));
    auto* settings = body->addComponent<MainBody_Setting_CS>();
    MainBody_Assets hull;
    hull.Armour = {{"Armour_Front", {0, 0.05f, 3.18f}, {1.9f, 0.6f, 0.1f}}};
    Build_MainBody(*settings, hull);
    body->getComponent<RigidBody>()->setAngularDrag(kHullAngularDrag);
    body->addComponent<Drive_Control_CS>();

    // The belt first: its stadium is what the wheels are fitted into.
    Create_TrackBelt_CS beltSettings;
    beltSettings.Spacing = kLinkLength;
    beltSettings.SelectedAngle = kLinkTurnStep;
    beltSettings.Number_Straight = kBeltStraight;
    beltSettings.Collider_Info.size.z = beltSettings.Spacing;
    // The belt builder's stadium: links turn by `step` round ends whose links lie rf from their centres.
    const int halfTurn = std::max(2, static_cast<int>(std::lround(180.0f / (kLinkTurnStep / 100.0f))));
    const float step = 180.0f / static_cast<float>(halfTurn);
    const float rf = kLinkLength / (2 * std::tan(step * 0.5f * mathf::kDeg2Rad));
    const float innerOffset =
        -(beltSettings.Collider_Info.center.y - beltSettings.Collider_Info.size.y * 0.5f);
    const float outerOffset = beltSettings.Collider_Info.center.y + beltSettings.Collider_Info.size.y * 0.5f;
    const float inner = rf - innerOffset; // arcs' inner radius, runs' inner surface from G
    const float halfLength = kBeltStraight * kLinkLength * 0.5f;
    const float gearHeight = kDeckBottom - kDeckClearance - (rf + outerOffset);
    const float groundDepth = rf + outerOffset - gearHeight;
    body->setLocalPosition({0, groundDepth + 0.015f, 0});

    Node* track = gearParent(*body, "TrackBelt", {0, gearHeight, 0});
    auto* beltBuilder = track->addComponent<Create_TrackBelt_CS>(beltSettings);
    beltBuilder->Track_Mass = kTrackMass;
    beltBuilder->BreakForce = kTrackBreakForce;
    beltBuilder->Collider_Material = kLinkGrip;
    beltBuilder->SubJoint_Type = 0;
    beltBuilder->Prefab_Flag = !belt; // a static track needs no bodies or hinges
    beltBuilder->Create();

    // Road wheels from the builder's defaults, their pivots placed so the wheels rest on the bottom run and
    // stand centred along it (the trailing arms put each wheel behind and below its pivot).
    const Create_RoadWheel_CS roadSettings;
    const Vec3 armReach =
        roadSettings.Wheel_Position(1, true) -
        Vec3{0, roadSettings.Wheel_Distance * 0.5f, (roadSettings.Num - 1) * 0.5f * roadSettings.Spacing};
    const float wheelHeight = -inner + kRoadWheelLookRadius;
    Node* road = gearParent(*body, "RoadWheels", {0, gearHeight + wheelHeight - armReach.x, -armReach.z});
    auto* roads = road->addComponent<Create_RoadWheel_CS>(roadSettings);
    // On a static track the wheels run on the ground: their colliders reach down by the track's thickness.
    const float trackThickness = beltBuilder->Collider_Info.size.y;
    if (!belt) {
        roads->Wheel_Mesh = tank::build::wheelMeshAlongY(kRoadWheelLookRadius, kRoadWheelLookRadius * 0.9f);
        roads->Wheel_Radius = kRoadWheelLookRadius + trackThickness;
    }
    roads->Collider_Material = kWheelGrip;
    roads->Build();

    // Sprocket and idler fill the belt's ends (larger than their builders' defaults: the ends are wide).
    Node* sprocket = gearParent(*body, "SprocketWheels", {0, gearHeight, halfLength});
    auto* sprocketBuilder = sprocket->addComponent<Create_SprocketWheel_CS>();
    sprocketBuilder->Static_Flag = !belt;
    sprocketBuilder->Wheel_Radius = inner - kEndWheelGap;
    sprocketBuilder->Collider_Material = kWheelGrip;
    sprocketBuilder->Build();

    Node* idler = gearParent(*body, "IdlerWheels", {0, gearHeight, -halfLength});
    auto* idlerBuilder = idler->addComponent<Create_IdlerWheel_CS>();
    idlerBuilder->Static_Flag = !belt;
    idlerBuilder->Wheel_Radius = inner - kEndWheelGap;
    idlerBuilder->Collider_Material = kWheelGrip;
    idlerBuilder->Build();

    const Create_SupportWheel_CS supportSettings;
    Node* support = gearParent(*body, "SupportWheels",
                               {0, gearHeight + inner - supportSettings.Wheel_Radius - kSupportGap, 0});
    auto* supportBuilder = support->addComponent<Create_SupportWheel_CS>(supportSettings);
    supportBuilder->Static_Flag = !belt;
    supportBuilder->Collider_Material = kWheelGrip;
    supportBuilder->Build();

    if (!belt) makeStaticTrack(*track, *road, kRoadWheelLookRadius, kRoadWheelLookRadius + trackThickness);

    forEachNode(*root, [](Node& n) {
        if (auto* rb = n.getComponent<RigidBody>()) {
            rb->setSolverIterations(kSolverIterations);
            if (n.name().rfind(tank::kTrackBeltPrefix, 0) == 0)
                rb->setMaxAngularVelocity(kLinkMaxAngularVelocity);
        }
    });
    scaleMass(*root, kMassScale);
    return root;
}

void scaleMass(Node& tankRoot, float k) {
    forEachNode(tankRoot, [k](Node& n) {
        if (auto* rb = n.getComponent<RigidBody>()) rb->setMass(rb->mass() * k);
        for (HingeJoint* h : n.getComponents<HingeJoint>()) {
            JointSpring s = h->spring();
            s.spring *= k;
            s.damper *= k;
            h->setSpring(s);
            JointMotor m = h->motor();
            m.force *= k;
            h->setMotor(m);
            h->setBreakForce(h->breakForce() * k);
            h->setBreakTorque(h->breakTorque() * k);
        }
        if (auto* drive = n.getComponent<Drive_Control_CS>()) drive->Torque *= k;
    });
}

void registerMediumTanks(Engine& engine) {
    engine.templates().add(kMediumBeltPath, [] { return makeMediumTank(TrackKind::Belt, "Medium_Belt"); });
    engine.templates().add(kMediumStaticPath,
                           [] { return makeMediumTank(TrackKind::Static, "Medium_Static"); });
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
