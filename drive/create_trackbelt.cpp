/*
 * Lays out a closed loop of track pieces for each side and hinges them into a chain. Create
 * handles an existing belt, then Build_Side takes poses from Layout, makes the pieces and adds sub
 * joints and covers. With Prefab_Flag the bodies and hinges are left out; onStart then adds them
 * through Complete_Chain, which skips what is already there and so can run again. Piece names
 * carry side and number, and Complete_Chain relies on them to find the order. On its first update
 * the component removes itself unless Static_Flag keeps it.
 */
#include "drive/create_trackbelt.hpp"
#include "core/stabilizer.hpp"
#include "core/tank_names.hpp"
#include "damage/damage_control.hpp"
#include "drive/track_damage_hook.hpp"
#include "drive/track_interpolation.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/physics/physics.hpp"
#include "platform/render/matrix.hpp"
#include "platform/render/mesh_renderer.hpp"
#include <algorithm>
#include <cmath>

using namespace eng;

namespace {

constexpr float kSubJointMassRate = 0.1f; // a sub joint's body against a piece's

// Heading in the parent's x-z plane: 0 degrees along +z, -90 straight down (-x).
Vec3 heading(float deg) {
    return {std::sin(deg * mathf::kDeg2Rad), 0, std::cos(deg * mathf::kDeg2Rad)};
}

// Half-turn steps for a per-piece angle given in hundredths of a degree.
int halfTurnSteps(int angleHundredths) {
    // 3000 means 30 degrees and gives 6 steps; 2500 gives 7.2, rounded to 7, so the real step
    // becomes 25.7 degrees and the half turn still closes. The minimum of 2 keeps the tangent in
    // Layout finite, as a single step of 180 degrees would ask for tan(90).
    float step = static_cast<float>(angleHundredths) / 100.0f;
    if (!(step > 0)) return 2;
    return std::max(2, static_cast<int>(std::lround(180.0f / step)));
}

MeshPtr defaultPieceMesh(const Track_Collider_Info& box, float spacing) {
    // The stock link has its grouser under the plate; a belt piece faces outward along +y.
    auto mesh = std::make_shared<Mesh>("TrackBelt_Piece");
    // The half turn about z flips the link top to bottom and keeps its length along z. The factor
    // 0.95 leaves a small gap between neighbours.
    mesh->append(*Mesh::trackPiece(box.size.x, spacing * 0.95f, box.size.y * 0.5f, box.size.y * 0.5f),
                 Mat4::rotation(Quat::euler(0, 0, 180)));
    return mesh;
}

} // namespace

void Create_TrackBelt_CS::describe(ClassBuilder<Create_TrackBelt_CS>& c) {
    // Meshes, materials and the collider material are not registered here.
    c.field("Spacing", &Create_TrackBelt_CS::Spacing)
        .field("Track_Mass", &Create_TrackBelt_CS::Track_Mass)
        .field("Infinite_Durability", &Create_TrackBelt_CS::Infinite_Durability)
        .field("BreakForce", &Create_TrackBelt_CS::BreakForce)
        .field("Static_Flag", &Create_TrackBelt_CS::Static_Flag)
        .field("Parent_Transform", &Create_TrackBelt_CS::Parent_Transform)
        .field("Rear_Flag", &Create_TrackBelt_CS::Rear_Flag)
        .field("SelectedAngle", &Create_TrackBelt_CS::SelectedAngle)
        .field("Angle_Rear", &Create_TrackBelt_CS::Angle_Rear)
        .field("Number_Straight", &Create_TrackBelt_CS::Number_Straight)
        .field("Distance", &Create_TrackBelt_CS::Distance)
        .field("Collider_Info", &Create_TrackBelt_CS::Collider_Info)
        .field("SubJoint_Type", &Create_TrackBelt_CS::SubJoint_Type)
        .field("Reinforce_Radius", &Create_TrackBelt_CS::Reinforce_Radius)
        .field("Use_Interpolation", &Create_TrackBelt_CS::Use_Interpolation)
        .field("Joint_Offset", &Create_TrackBelt_CS::Joint_Offset)
        .field("Track_Durability", &Create_TrackBelt_CS::Track_Durability)
        .field("RealTime_Flag", &Create_TrackBelt_CS::RealTime_Flag)
        .field("Prefab_Flag", &Create_TrackBelt_CS::Prefab_Flag);
}
ENG_COMPONENT_CLASS(Create_TrackBelt_CS);

std::string Create_TrackBelt_CS::pieceName(std::string_view side, int n) {
    // Numbers start at 1. Create recognises old pieces by the prefix and Complete_Chain looks up
    // the full name, so a change of format must suit both.
    return std::string(tank::kTrackBeltPrefix) + std::string(side) + "_" + std::to_string(n);
}

// ---------- layout ----------

std::vector<Create_TrackBelt_CS::Piece_Pose> Create_TrackBelt_CS::Layout(std::string_view side) const {
    // Spacing and count get a floor so that the loop cannot collapse to a point or lose its
    // straight runs. The result holds 2 * straight + (kf - 1) + (kr - 1) pieces: 5 straight with
    // 30-degree ends gives 20.
    const float s = Spacing > 0 ? Spacing : 0.3f;
    const int straight = std::max(1, Number_Straight);
    const int kf = halfTurnSteps(SelectedAngle);
    const int kr = Rear_Flag ? halfTurnSteps(Angle_Rear) : kf;
    const float stepF = 180.0f / static_cast<float>(kf);
    const float stepR = 180.0f / static_cast<float>(kr);
    // Radius of the circle that edges of length s touch at their middles when each turns by stepF.
    // For 0.3 and 30 degrees it is 0.56; the top run lies at +rf and the front end comes down to
    // -rf.
    const float rf = s / (2.0f * std::tan(stepF * 0.5f * mathf::kDeg2Rad));

    struct Edge {
        Vec3 from, to;
    };
    std::vector<Edge> edges;
    // Over the top toward the front, round the front end.
    Vec3 start{rf, 0, -straight * s * 0.5f};
    Vec3 p = start;
    for (int i = 0; i < straight; ++i, p = p + heading(0) * s)
        edges.push_back({p, p + heading(0) * s});
    // Makes kf - 1 edges, not kf, because the last turn of the half circle is the one into the
    // bottom run.
    for (int j = 1; j < kf; ++j) {
        Vec3 q = p + heading(-j * stepF) * s;
        edges.push_back({p, q});
        p = q;
    }
    const Vec3 bottomStart = p;
    // The rear end, walked backward from the start of the top run.
    std::vector<Edge> rear;
    Vec3 q = start;
    // Starts at the top run and steps back against the travel direction, so the rear end meets the
    // top run exactly whatever its own step angle is. The edges come out last first, which is why
    // they are appended in reverse further down.
    for (int k = 1; k < kr; ++k) {
        Vec3 prev = q - heading(k * stepR) * s;
        rear.push_back({prev, q});
        q = prev;
    }
    const Vec3 bottomEnd = q;
    // The bottom run joins the two ends in equal steps (exactly Spacing when both ends match).
    for (int i = 0; i < straight; ++i) {
        // When front and rear step angles differ, the two ends come down to different heights, so
        // the bottom run slopes and its steps are slightly longer than Spacing.
        float a = static_cast<float>(i) / straight, b = static_cast<float>(i + 1) / straight;
        edges.push_back(
            {Vec3::lerpUnclamped(bottomStart, bottomEnd, a), Vec3::lerpUnclamped(bottomStart, bottomEnd, b)});
    }
    for (auto it = rear.rbegin(); it != rear.rend(); ++it)
        edges.push_back(*it);

    const bool left = side == "L";
    // Reversing the left side and turning its direction round below go together: on both sides a
    // piece's +z then points to the piece with the next number, where the hinge anchor sits.
    if (left) std::reverse(edges.begin(), edges.end());
    std::vector<Piece_Pose> poses;
    poses.reserve(edges.size());
    for (const Edge& e : edges) {
        Vec3 dir = (e.to - e.from).normalized();
        // Taken before the left side's flip, so it points out of the loop on both sides. On the
        // top run dir is +z and this gives +x, which is up.
        Vec3 outward{dir.z, 0, -dir.x}; // the travel direction turned a quarter toward the outside
        if (left) dir = dir * -1.0f;
        poses.push_back({(e.from + e.to) * 0.5f, Quat::lookRotation(dir, outward)});
    }
    return poses;
}

// ---------- building ----------

void Create_TrackBelt_CS::Keep_Turned() {
    Vec3 e = node().localEulerAngles();
    // deltaAngle compares across the wrap at 360, and the tolerance avoids writing the rotation
    // again on each update for rounding noise. Layout depends on this turn, since it treats x as
    // up.
    if (std::fabs(mathf::deltaAngle(e.z, 90)) > 1e-3f) node().setLocalEulerAngles({e.x, e.y, 90});
}

void Create_TrackBelt_CS::Create() {
    Node& root = node();
    std::vector<Node*> old;
    // Collected first and destroyed afterwards, so the child list does not change while it is
    // being walked.
    for (const auto& ch : root.children())
        if (ch->name().rfind(tank::kTrackBeltPrefix, 0) == 0) old.push_back(ch.get());
    if (!old.empty()) {
        // Only a live node has its old belt replaced. Otherwise Create returns here before
        // changing anything.
        if (!root.isLive()) {
            Log::warning("'" + root.name() + "' already holds a track belt; it is kept as it is. (Varnhold)");
            return;
        }
        for (Node* n : old)
            DestroyNow(n);
    }
    Keep_Turned();
    Parent_Transform = &root;
    Build_Side("L", Distance * 0.5f);
    Build_Side("R", -Distance * 0.5f);
}

void Create_TrackBelt_CS::Build_Side(std::string_view side, float y) {
    Node& root = node();
    const bool left = side == "L";
    MeshPtr mesh = left ? Track_L_Mesh : Track_R_Mesh;
    // A generated mesh or material is made once per call and shared by all pieces of the side.
    if (!mesh) mesh = defaultPieceMesh(Collider_Info, Spacing);
    MaterialPtr material = left ? Track_L_Material : Track_R_Material;
    if (!material) material = Material::make(Color(0.18f, 0.17f, 0.16f, 1));

    std::vector<Node*> pieces;
    const auto poses = Layout(side);
    for (size_t i = 0; i < poses.size(); ++i) {
        Node* p = root.addChild(Node::make(pieceName(side, static_cast<int>(i) + 1)));
        // Layout works in the x-z plane only; the side's offset across the vehicle comes in here
        // as y.
        p->setLocalPosition({poses[i].position.x, y, poses[i].position.z});
        p->setLocalRotation(poses[i].rotation);
        p->addComponent<MeshRenderer>(mesh, material);
        auto* box = p->addComponent<BoxCollider>();
        box->setCenter(Collider_Info.center);
        box->setSize(Collider_Info.size);
        box->setMaterial(Collider_Material);
        p->addComponent<Stabilizer_CS>()->Track_Flag = true;
        // Without a body here, the piece gets one in onStart, when Complete_Chain runs.
        if (!Prefab_Flag) p->addComponent<RigidBody>()->setMass(Track_Mass);
        attachTrackDamage(*p, Damage_Control_CS::kTrackPiece);
        pieces.push_back(p);
    }
    if (pieces.empty()) return;
    // Has to wait until all pieces exist, because the last one is hinged back to the first.
    if (!Prefab_Flag) Complete_Chain(side);

    const float breakForce = Infinite_Durability ? mathf::kInfinity : BreakForce;
    const size_t n = pieces.size();
    for (size_t i = 0; i < n; ++i) {
        Node* base = pieces[i];
        // The modulo closes the loop: after the last piece comes piece 1.
        Node* front = pieces[(i + 1) % n];
        // A sub joint: a small body at the joint, hinged to both pieces, that stiffens the chain. Its
        // sphere sits on layer 10, which touches nothing, so it adds inertia without colliding.
        bool sub = !Prefab_Flag && (SubJoint_Type >= 2 || (SubJoint_Type == 1 && i % 2 == 0));
        // Type 1 gives a sub joint to every second piece, starting with piece 1; type 2 and above
        // gives one to each. Prefab pieces get none, as there are no bodies to hinge to yet.
        if (sub) {
            Node* j = base->addChild(Node::make("SubJoint"));
            j->setLayer(tank::kLayerCarried);
            // Half a spacing along +z is where the piece's own hinge to the next one is anchored.
            j->setLocalPosition({0, 0, Spacing * 0.5f});
            j->addComponent<RigidBody>()->setMass(Track_Mass * kSubJointMassRate);
            j->addComponent<SphereCollider>()->setRadius(Reinforce_Radius);
            // Two hinges on the one small body, to the piece behind and the piece in front, both
            // with the same break force as the main chain.
            for (Node* other : {base, front}) {
                auto* h = j->addComponent<HingeJoint>();
                h->setAxis({1, 0, 0});
                h->setBreakForce(breakForce);
                h->setConnectedBody(other->getComponent<RigidBody>());
            }
            attachTrackDamage(*j, Damage_Control_CS::kSubJoint);
        }
        if (Use_Interpolation) {
            // The cover is a child of the rear piece and starts at the joint; Set_Value hands it
            // both pieces, so it can be placed between them.
            Node* cover = base->addChild(Node::make("Interpolation"));
            cover->setLocalPosition({0, 0, Spacing * 0.5f});
            MeshPtr coverMesh = left ? Interpolation_L_Mesh : Interpolation_R_Mesh;
            if (!coverMesh)
                coverMesh =
                    Mesh::box({Collider_Info.size.x * 0.9f, Collider_Info.size.y * 0.5f, Spacing * 0.4f});
            MaterialPtr coverMaterial = left ? Interpolation_L_Material : Interpolation_R_Material;
            cover->addComponent<MeshRenderer>(coverMesh, coverMaterial ? coverMaterial : material);
            cover->addComponent<Track_Interpolation_CS>()->Set_Value(base, front, Joint_Offset, Spacing,
                                                                     std::string(side));
        }
    }
}

void Create_TrackBelt_CS::Complete_Chain(std::string_view side) {
    Node& parent = node();
    const int count = parent.childCount();
    std::vector<Node*> pieces; // the side's pieces in number order
    std::vector<int> numbers;
    // Both sides' pieces are children of this node, so the child count is about twice the length
    // of one side and the search passes over gaps in the numbers. With 20 pieces per side it tries
    // 1 to 40.
    for (int n = 1; n <= count; ++n)
        if (Node* p = parent.find(pieceName(side, n))) {
            pieces.push_back(p);
            numbers.push_back(n);
        }
    // A separate pass before the hinges, since each hinge connects to the next piece's body and
    // the last one to the first's.
    for (Node* p : pieces)
        if (!p->getComponent<RigidBody>()) p->addComponent<RigidBody>()->setMass(Track_Mass);
    if (pieces.size() < 2) return; // a lone piece has nothing to be hinged to

    for (size_t i = 0; i < pieces.size(); ++i) {
        Node* p = pieces[i];
        // A piece that already has a hinge is left alone, so running this in onStart after
        // Build_Side does not double the chain.
        if (p->getComponent<HingeJoint>()) continue;
        // The next piece that exists closes the chain; a missing number is bridged rather than letting
        // the piece before the gap reach across the belt to piece 1.
        size_t next = (i + 1) % pieces.size();
        // With pieces 1, 2 and 4, piece 2 is hinged to 4 and the warning names 3. The step back to
        // the first piece is left out of the test, so a belt short at its end closes without a
        // warning.
        if (next != 0 && numbers[next] != numbers[i] + 1)
            Log::warning("'" + pieceName(side, numbers[i] + 1) + "' is missing; '" + p->name() +
                         "' is hinged to '" + pieces[next]->name() + "'. (Varnhold)");
        auto* h = p->addComponent<HingeJoint>();
        h->setAnchor({0, 0, Spacing * 0.5f});
        h->setAxis({1, 0, 0});
        // An infinite break force means the hinge does not give way under load.
        h->setBreakForce(Infinite_Durability ? mathf::kInfinity : BreakForce);
        h->setConnectedBody(pieces[next]->getComponent<RigidBody>());
    }
}

// ---------- play ----------

void Create_TrackBelt_CS::onStart() {
    Parent_Transform = &node();
    // Fills in what a prefab belt lacks; a belt built with bodies and hinges passes through
    // unchanged.
    Complete_Chain("L");
    Complete_Chain("R");
}

void Create_TrackBelt_CS::onUpdate() {
    Keep_Turned();
    // A physical belt needs the builder for one update only. A static one keeps it, so the turn
    // and the settings below are applied again on each update.
    if (!Static_Flag) {
        Destroy(this);
        return;
    }
    Node* above = node().parent();
    if (auto* body = above ? above->getComponent<RigidBody>() : nullptr) {
        // Applies to the body of the node above, if there is one. It can still move along x and y,
        // but not along z, and cannot rotate; the drag slows what movement is left.
        body->setConstraints(kFreezePositionZ | kFreezeRotation);
        body->setDrag(15);
    }
}
