// Create_TrackBelt_CS: the belt builder on the track parent. Create() lays out the physical track belt of
// both sides from the parameters below; on the first frame of play the component completes whatever the
// stored belt lacks (a body per piece, a hinge from each piece to the next) and removes itself, unless
// the tank is a static display, which it then pins in place.
//
// Belt layout, in the track parent's frame (x up, y sideways, z lengthwise; the parent is turned 90 degrees
// about z): each side is a closed loop in the x-z plane at y = +Distance/2 (left) or -Distance/2 (right).
// The top run has Number_Straight pieces from z = -Number_Straight*Spacing/2 to +Number_Straight*Spacing/2
// at height x = rf; the front end turns through 180 degrees in steps of about SelectedAngle/100 degrees
// per piece, rf being that polygon's inner radius (Spacing / (2 tan(step/2))); the rear end likewise with
// Angle_Rear/100 when Rear_Flag is set, else with the front step; the bottom run of Number_Straight
// pieces joins the two ends. Pieces are named "TrackBelt_L_n" / "TrackBelt_R_n", n = 1.. around the loop;
// piece n+1 is ahead of piece n along n's forward axis, where n's hinge sits at (0, 0, Spacing/2) about its
// x axis. A piece's own axes: x across the belt, y outward, z along it. The right belt is numbered forward
// over the top and the left belt backward over the top: right wheels are mounted turned over, so their
// angle about their local y runs the other way, and numbered like this a static track made from the belt
// runs the right way on both sides.
#pragma once
#include "platform/core/class_builder.hpp"
#include "platform/physics/collider.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"
#include <string>
#include <string_view>
#include <vector>

// A box collider's shape: centre and size in the piece's frame.
struct Track_Collider_Info {
    eng::Vec3 center{0, -0.016f, 0};
    eng::Vec3 size{0.65f, 0.08f, 0.3f};
};

template <> struct eng::FieldTraits<Track_Collider_Info> {
    static Json toJson(const Track_Collider_Info& v) {
        return Json{{"center", FieldTraits<Vec3>::toJson(v.center)},
                    {"size", FieldTraits<Vec3>::toJson(v.size)}};
    }
    static bool fromJson(Track_Collider_Info& v, const Json& j) {
        if (!j.is_object() || !j.contains("center") || !j.contains("size")) return false;
        Track_Collider_Info t;
        if (!FieldTraits<Vec3>::fromJson(t.center, j["center"]) ||
            !FieldTraits<Vec3>::fromJson(t.size, j["size"]))
            return false;
        v = t;
        return true;
    }
    static constexpr bool kHasRefs = false;
    static void remap(Track_Collider_Info&, const RemapTable&) {}
};

class Create_TrackBelt_CS : public eng::ComponentOf<Create_TrackBelt_CS> {
public:
    // Used during play.
    float Spacing = 0.3f;  // length of one piece
    float Track_Mass = 30; // mass of each piece body added at the start
    bool Infinite_Durability = false;
    float BreakForce = 5000;  // of each added hinge, unless Infinite_Durability
    bool Static_Flag = false; // static display: pin the tank instead of removing this component
    eng::Ref<eng::Node> Parent_Transform;

    // Assembly parameters (Create()).
    bool Rear_Flag = false;   // the rear end has its own step angle
    int SelectedAngle = 3600; // front end: degrees per piece x 100
    int Angle_Rear = 4500;    // rear end with Rear_Flag: degrees per piece x 100
    int Number_Straight = 17; // pieces on each straight run
    float Distance = 2.7f;    // between the centre lines of the two belts
    Track_Collider_Info Collider_Info;
    eng::PhysicMaterial Collider_Material;
    eng::MeshPtr Track_R_Mesh, Track_L_Mesh; // empty: a plain link plate
    eng::MaterialPtr Track_R_Material, Track_L_Material;
    int SubJoint_Type = 1;          // 0 none, 1 a sub joint at every second joint, 2 at every joint
    float Reinforce_Radius = 0.3f;  // sphere of each sub joint's body (on layer 10, which touches nothing)
    bool Use_Interpolation = false; // joint covers between neighbouring pieces
    float Joint_Offset = 0;         // covers: distance from a piece's centre to its joint
    eng::MeshPtr Interpolation_R_Mesh, Interpolation_L_Mesh;
    eng::MaterialPtr Interpolation_R_Material, Interpolation_L_Material;
    float Track_Durability = 55000;
    bool RealTime_Flag = true; // tooling: rebuild whenever a parameter changes
    bool Prefab_Flag = false;  // build pieces without bodies and hinges; play completes them

    static void describe(eng::ClassBuilder<Create_TrackBelt_CS>& c);
    void onStart() override;
    void onUpdate() override;

    // One piece's pose in the parent frame, side offset excluded (y = 0).
    struct Piece_Pose {
        eng::Vec3 position;
        eng::Quat rotation;
    };
    // The loop of side "L" or "R", piece 1 first.
    std::vector<Piece_Pose> Layout(std::string_view side) const;
    // Removes the belt pieces under this node and builds both sides anew (works on detached trees too).
    void Create();
    // Gives every piece of side "L" or "R" a body and a hinge to the next piece where they are missing.
    void Complete_Chain(std::string_view side);

    static std::string pieceName(std::string_view side, int n);

private:
    void Build_Side(std::string_view side, float y);
    void Keep_Turned();
};
