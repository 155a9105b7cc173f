// Bullet_Control_CS: the behaviour of every shell. Keeps it pointed along its path, finds hits with a ray
// over the next physics step, and turns hits into damage: AP by kinetic energy and impact angle, HE by a
// delayed, falling-off blast that covered parts do not receive.
#pragma once
#include "platform/core/reflection.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigid_body.hpp"

class Bullet_Control_CS : public eng::ComponentOf<Bullet_Control_CS> {
public:
    int Type = 0;
    float Delete_Time = 0;
    float Explosion_Force = 0;
    float Explosion_Radius = 0;
    eng::Ref<eng::Node> Impact_Object;
    eng::Ref<eng::Node> Ricochet_Object;
    eng::Ref<eng::Node> Explosion_Object;
    bool Debug_Flag = false;
    eng::Ref<eng::Node> This_Transform;
    eng::Ref<eng::RigidBody> This_Rigidbody;
    eng::Ref<eng::BoxCollider> Temp_BoxCollider;
    eng::Vec3 Default_Size;
    bool Live_Flag = true;
    int RayCast_Switch = 0;
    eng::Vec3 Next_Position;
    eng::Ref<eng::Node> Hit_Object;
    eng::Vec3 Hit_Normal;

    static void describe(eng::ClassBuilder<Bullet_Control_CS>& c);
    void onStart() override;
    void onFixedUpdate() override;
    void onContactEnter(const eng::Collision& collision) override;
    void onTriggerEnter(eng::Collider& other) override;

    void Set_Type(int kind) { Type = kind; }
    void Set_AP_Value(float lifetime, eng::Node* impact, eng::Node* ricochet);
    void Set_HE_Value(float lifetime, float force, float radius, eng::Node* explosion);
    void Set_Debug_Mode(bool on) { Debug_Flag = on; }

    // The hit energy of an AP shell: kinetic energy scaled by how square the hit is.
    static float AP_Energy(float mass, float speed, float angleToNormalDeg);

private:
    eng::Routine Delete_Timer();
    eng::Routine Blast(eng::Ref<eng::Collider> target, eng::Vec3 centre);
    void Hit(eng::Node* hit, const eng::Vec3& normal);
    void Spawn(const eng::Ref<eng::Node>& effect);
};
