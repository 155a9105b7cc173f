// Camera and scene helpers. RotateCameraView turns a camera by dragging the first finger; Cameramove
// circles a node around a target; aaween is a rigid body that chases the player's tank between 4 and 45
// units; lookatttt is a police gun that aims at a target while the player is within 40 units and fires
// a volley every 3 s; lookatttt1 always aims at its target.
#pragma once
#include "platform/core/reflection.hpp"
#include "platform/physics/rigid_body.hpp"

class RotateCameraView : public eng::ComponentOf<RotateCameraView> {
public:
    eng::Vec3 firstpoint, secondpoint; // pixels: where the drag began, where it is now
    float xAngle = 0, yAngle = 0;      // degrees
    float xAngTemp = 0, yAngTemp = 0;  // the angles when the drag began

    static void describe(eng::ClassBuilder<RotateCameraView>& c);
    void onStart() override;
    void onUpdate() override;
};

class Cameramove : public eng::ComponentOf<Cameramove> {
public:
    eng::Ref<eng::Node> Target; // (scene)
    float rotationangle = 0.5f; // degrees per 1/60 s

    static void describe(eng::ClassBuilder<Cameramove>& c);
    void onUpdate() override;
};

class aaween : public eng::ComponentOf<aaween> {
public:
    float moveSpeed = 8;
    float rotationSpeed = 2;
    float minDist = 4, maxDist = 45;
    float minSqrDist = 0, maxSqrDist = 0; // squares, taken on the first frame
    eng::Ref<eng::Node> target;           // the node tagged "Player"
    eng::Ref<eng::RigidBody> myRigidbody;
    eng::Vec3 desiredVelocity;

    static void describe(eng::ClassBuilder<aaween>& c);
    void onStart() override;
    void onUpdate() override;
    void onFixedUpdate() override;
};

class lookatttt : public eng::ComponentOf<lookatttt> {
public:
    static constexpr float kRange = 40; // the player is nearer than this
    static constexpr float kReload = 3; // seconds of game time between volleys

    eng::Ref<eng::Node> target, Player, pointoffire; // (scene)
    eng::Ref<eng::Node> Explosionfire;               // muzzle effect template (scene)
    eng::Ref<eng::Node> bulletsfirePolice;           // the volley's shot template (scene)
    bool onee = true;                                // ready to fire

    static void describe(eng::ClassBuilder<lookatttt>& c);
    void onUpdate() override;
    // Ready again.
    void waqfa() { onee = true; }

private:
    void Volley();
};

class lookatttt1 : public eng::ComponentOf<lookatttt1> {
public:
    eng::Ref<eng::Node> target; // (scene)

    static void describe(eng::ClassBuilder<lookatttt1>& c);
    void onUpdate() override;
};
