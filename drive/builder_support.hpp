// What the running-gear builders share: the running-gear frame, default
// looks, and the making of wheel nodes with their bodies, colliders, hinges and kit components.
//
// Frame of a running-gear parent (a child of "MainBody" turned 90 degrees about z): x is up, y sideways
// (y > 0 left), z lengthwise (forward). Every wheel turns about its local y axis; left wheels stand
// unturned, right wheels are turned 180 degrees about z.
#pragma once
#include "platform/core/node.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/hinge_joint.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"
#include <string>
#include <vector>

namespace tank::build {

// The builders read their spring and damper parameters per degree of hinge travel (angles in settings are
// degrees); hinges take them per radian.
inline constexpr float kPerDegreeToPerRadian = 57.29578f;

// Running-gear parents are kept turned 90 degrees about z; the x and y turns stay as they are.
void keepRunningGearFrame(eng::Node& parent);

// Removes what an earlier build left under the builder's node, so a builder can build again.
void clearBuilt(eng::Node& parent);

// The body a part below `node` is hinged to: the nearest rigid body on the node or above it.
eng::RigidBody* carrierBody(eng::Node& node);

// Default looks (used where a builder's mesh or material is empty).
eng::MaterialPtr wheelMaterial();
eng::MaterialPtr armMaterial();
eng::MaterialPtr trackMaterial();
eng::MaterialPtr hullMaterial();
// A wheel mesh whose axle is its local y axis.
eng::MeshPtr wheelMeshAlongY(float radius, float width);
// A mesh moved by a pose (for meshes built about other axes).
eng::MeshPtr movedMesh(const eng::Mesh& mesh, const eng::Vec3& position, const eng::Quat& rotation);
// Vertices and triangles of a mesh for a mesh collider.
void meshColliderData(const eng::Mesh& mesh, std::vector<eng::Vec3>& vertices, std::vector<int>& triangles);

// Local rotation of a wheel on the given side (left: none; right: 180 degrees about z).
eng::Quat wheelRotation(bool left);
// "L" or "R".
inline const char* sideName(bool left) {
    return left ? "L" : "R";
}

// A wheel node with its look, sphere collider (radius = wheel radius), body and hinge about local y.
struct WheelPart {
    std::string name;
    eng::Vec3 position; // local to the running-gear parent
    bool left = true;
    float radius = 0.3f;
    float width = 0.3f; // of the generated mesh
    float mass = 30;
    eng::MeshPtr mesh; // empty: a generated wheel
    eng::MaterialPtr material;
    eng::PhysicMaterial colliderMaterial;
};

// The kit components a wheel carries.
struct WheelKit {
    bool driveWheel = true; // Drive_Wheel_CS, with Drive_Flag from `driveFlag`
    bool driveFlag = true;
    bool resize = false; // Wheel_Resize_CS
    float scaleDownSize = 0.5f;
    float returnSpeed = 0.05f;
    bool damage = false;       // a road wheel that can be shot off: damage part, stabiliser,
    eng::MeshPtr colliderMesh; //   and the disabled mesh colliders it falls on once broken
    eng::MeshPtr colliderMeshSub;
    bool convex = false;
    bool stabilizer = true;
};

// A physical wheel below `parent`, hinged to `carrier` (an arm's body, or the main body).
eng::Node* makeWheel(eng::Node& parent, const WheelPart& part, eng::RigidBody* carrier, const WheelKit& kit);
// A show wheel: turned by Static_Wheel_CS for a static track, no body; its sphere collider is kept, disabled,
// for the radius it reports.
eng::Node* makeShowWheel(eng::Node& parent, const WheelPart& part);

// A body with a look that is hinged about local y to `carrier` at its own origin (suspension arms, bogies).
struct ArmPart {
    std::string name;
    eng::Vec3 position;
    eng::Quat rotation;
    float mass = 30;
    float inertiaRadius = 0.3f; // radius of the untouchable sphere that gives the arm its inertia
    eng::MeshPtr mesh;
    eng::MaterialPtr material;
};
eng::Node* makeArm(eng::Node& parent, const ArmPart& part, eng::RigidBody* carrier);

// A hinge on `node` about local `axis` at local `anchor`, joined to `carrier` (null: the world).
eng::HingeJoint* addHinge(eng::Node& node, eng::RigidBody* carrier, const eng::Vec3& anchor,
                          const eng::Vec3& axis);
// A stiff spring toward the built pose; `spring`/`damper` are per degree.
void setBuiltPoseSpring(eng::HingeJoint& hinge, float springPerDegree, float damperPerDegree);

// A plain look on a node (a child node when the look needs its own pose).
void addLook(eng::Node& node, eng::MeshPtr mesh, eng::MaterialPtr material);

} // namespace tank::build
