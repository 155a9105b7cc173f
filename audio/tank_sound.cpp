/*
 * Turns a tank part's motion into sound, with one component instance per role. Creation takes the
 * audio source, the start step prepares it for the role in Type, and the late update then measures
 * motion each frame and sets pitch, volume or a one-shot from it. The measurements compare with
 * values kept from the frame before, so each role's step must run once per frame. Messages supply
 * the engine's wheels or end the component when parts of the tank are lost.
 */
#include "audio/tank_sound.hpp"
#include "core/tank_messages.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/math/mathf.hpp"
#include "platform/physics/collider.hpp"
#include "weapons/cannon_vertical.hpp"
#include "weapons/turret_horizontal.hpp"
#include <cmath>

using namespace eng;

namespace {

// Used twice, to turn a radius into a circumference and to turn radians into revolutions, so its
// rounding cancels out. Both uses must keep the same value.
constexpr float kTwoPi = 6.28f;       // the kit's circumference factor
// This is per frame, not per second: going from rest to full rate takes 50 frames, however long a
// frame lasts.
constexpr float kMaxRateStep = 0.02f; // engine rate change per frame
const char* const kNoReferenceWheels = "Reference Wheels for the engine sound can not be found. (Varnhold)";

// The stock sound for each role, used when the scene gives the source no clip of its own.
SynthClip defaultClip(int type) {
    // The default branch serves both motor roles. An unknown Type gets this clip too, but onStart
    // does not play it.
    switch (type) {
    case Sound_Control_CS::kEngine:
        return SynthClip::EngineHum;
    case Sound_Control_CS::kImpact:
        return SynthClip::MetalHit;
    default:
        return SynthClip::TurretMotor;
    }
}

// The size comes from the wheel's sphere collider. Without one the result is 0, and that wheel
// then adds nothing to the engine rate.
float circumferenceOf(Node* wheel) {
    auto* sphere = wheel->getComponent<SphereCollider>();
    return sphere ? sphere->radius() * kTwoPi : 0.0f;
}

} // namespace

void Sound_Control_CS::describe(ClassBuilder<Sound_Control_CS>& c) {
    using S = Sound_Control_CS;
    c.field("Type", &S::Type)
        .field("Min_Engine_Pitch", &S::Min_Engine_Pitch)
        .field("Max_Engine_Pitch", &S::Max_Engine_Pitch)
        .field("Min_Engine_Volume", &S::Min_Engine_Volume)
        .field("Max_Engine_Volume", &S::Max_Engine_Volume)
        .field("Max_Velocity", &S::Max_Velocity)
        .field("Wheel_Transform_L", &S::Wheel_Transform_L)
        .field("Wheel_Transform_R", &S::Wheel_Transform_R)
        .field("Wheel_RigidBody_L", &S::Wheel_RigidBody_L)
        .field("Wheel_RigidBody_R", &S::Wheel_RigidBody_R)
        .field("Static_Track_Script", &S::Static_Track_Script)
        .field("Circumference_L", &S::Circumference_L)
        .field("Circumference_R", &S::Circumference_R)
        .field("Engine_Rate", &S::Engine_Rate)
        .field("Min_Impact", &S::Min_Impact)
        .field("Max_Impact", &S::Max_Impact)
        .field("Min_Impact_Pitch", &S::Min_Impact_Pitch)
        .field("Max_Impact_Pitch", &S::Max_Impact_Pitch)
        .field("Min_Impact_Volume", &S::Min_Impact_Volume)
        .field("Max_Impact_Volume", &S::Max_Impact_Volume)
        .field("Interval", &S::Interval)
        .field("Last_Velocity", &S::Last_Velocity)
        .field("Interval_Flag", &S::Interval_Flag)
        .field("MainBody_RigidBody", &S::MainBody_RigidBody)
        .field("Max_Motor_Volume", &S::Max_Motor_Volume)
        .field("Rotation_Speed", &S::Rotation_Speed)
        .field("Last_Angle", &S::Last_Angle)
        .field("This_AudioSource", &S::This_AudioSource);
    tank::describeTankPattern(c, tank::Input_Type_Message::Ignored);
    c.message<&S::Get_Static_Track>(tank::msg::Get_Static_Track)
        .message<&S::Turret_Linkage>(tank::msg::Turret_Linkage)
        .message<&S::MainBody_Linkage>(tank::msg::MainBody_Linkage);
}
ENG_COMPONENT_CLASS(Sound_Control_CS);

void Sound_Control_CS::onCreate() {
    This_AudioSource = getComponent<AudioSource>();
    // Removes this component only; the node stays.
    if (!This_AudioSource) Destroy(this); // nothing to play through
}

void Sound_Control_CS::onStart() {
    AudioSource* source = This_AudioSource.get();
    if (!source) return;
    // Opens the gate in onLateUpdate, which does nothing before the source has been prepared here.
    started_ = true;
    source->playOnAwake = false;
    if (!source->clip()) source->setClip(defaultClip(Type));
    switch (Type) {
    case kEngine:
        // Pitch and volume are set to idle before play, so the loop does not begin at the scene's
        // own values.
        source->loop = true;
        source->pitch = Min_Engine_Pitch;
        source->volume = Min_Engine_Volume;
        source->play();
        // Wheels the scene named itself win (a gear whose first bodies are suspension arms needs that);
        // with a static track they arrive by Get_Static_Track, which may already have come.
        if (Wheel_Transform_L && Wheel_Transform_R)
            Take_Reference_Wheels(Wheel_Transform_L.get(), Wheel_Transform_R.get());
        else if (Node* above = node().parent(); !above || !above->getComponentInChildren<Static_Track_CS>())
            Find_Reference_Wheels();
        break;
    case kImpact:
        // Nothing is played yet; Impact_Sound fires the clip as a one-shot for each hit.
        source->loop = false;
        MainBody_RigidBody = getComponent<RigidBody>();
        if (!MainBody_RigidBody)
            Log::warning(
                "Sound_Control_CS on '" + node().name() +
                "': the impact sound needs a RigidBody on the same node; it stays silent. (Varnhold)");
        break;
    case kTurretMotor:
    case kCannonMotor:
        // A motor that started on creation would loop on: only the operated tank's motor step ever
        // silences it.
        source->stop();
        // The source stays stopped but ready to loop; Motor_Sound starts it when the node first
        // turns.
        source->loop = true;
        // The turning speed is copied once from the turret or gun script on the same node. Without
        // such a script Rotation_Speed keeps its field value, and later changes to Speed_Mag are
        // not followed.
        if (Type == kTurretMotor) {
            if (auto* turret = getComponent<Turret_Horizontal_CS>()) Rotation_Speed = turret->Speed_Mag;
        } else if (auto* cannon = getComponent<Cannon_Vertical_CS>()) {
            Rotation_Speed = cannon->Speed_Mag;
        }
        break;
    default:
        Log::warning("Sound_Control_CS on '" + node().name() + "': unknown Type " + std::to_string(Type) +
                     "; it stays silent. (Varnhold)");
        break;
    }
}

// Looks at direct children with a rigid body and takes the first on each side in child order.
// Local y above 0 is left; 0 or below is right. Children at y 0.9, 1.1 and -0.9 give the first as
// left and the third as right. If one side has none, Take_Reference_Wheels removes the component.
void Sound_Control_CS::Find_Reference_Wheels() {
    Node* left = nullptr;
    Node* right = nullptr;
    for (const auto& child : node().children()) {
        if (!child->getComponent<RigidBody>()) continue;
        if (child->localPosition().y > 0) {
            if (!left) left = child.get();
        } else if (!right) {
            right = child.get();
        }
    }
    Take_Reference_Wheels(left, right);
}

// Roles other than the engine ignore the message. If it comes before onStart, the wheels stored
// here make onStart take the same pair again instead of searching the children.
void Sound_Control_CS::Get_Static_Track(Static_Track_CS* track) {
    if (Type != kEngine || !track) return;
    Static_Track_Script = track;
    Take_Reference_Wheels(track->Reference_L.get(), track->Reference_R.get());
}

// Both wheels are checked before any field is written, so a half-filled pair is not stored. A
// wheel without a rigid body is accepted; Rim_Speed then reports 0 for it.
void Sound_Control_CS::Take_Reference_Wheels(Node* left, Node* right) {
    if (!left || !right) {
        Log::warning(kNoReferenceWheels);
        Stop_And_Remove();
        return;
    }
    Wheel_Transform_L = left;
    Wheel_Transform_R = right;
    Wheel_RigidBody_L = left->getComponent<RigidBody>();
    Wheel_RigidBody_R = right->getComponent<RigidBody>();
    Circumference_L = circumferenceOf(left);
    Circumference_R = circumferenceOf(right);
}

void Sound_Control_CS::onLateUpdate() {
    AudioSource* source = This_AudioSource.get();
    if (!started_ || !source) return;
    switch (Type) {
    case kEngine:
        Engine_Sound(*source);
        break;
    case kImpact:
        Impact_Sound(*source);
        break;
    case kTurretMotor:
    case kCannonMotor:
        // The motor roles run only while Flag is set; engine and impact sounds do not depend on
        // it.
        if (Flag) Motor_Sound(*source);
        break;
    default:
        break;
    }
}

float Sound_Control_CS::Rim_Speed(const Ref<Node>& wheel, const Ref<RigidBody>& body,
                                  float circumference) const {
    // A wheel that has broken off the tank no longer drives the engine note.
    if (!wheel || !wheel->parent() || !body) return 0;
    // The magnitude has no sign, so reversing sounds like driving forward. A wheel of radius 0.5
    // has circumference 3.14; at 14 radians per second it makes about 2.23 turns, a rim speed of
    // 7.
    return body->angularVelocity().magnitude() / kTwoPi * circumference;
}

// Averages the two sides. With the default fields, 7 on the left and 0 on the right give a wanted
// rate of 0.5, reached from rest in 25 frames, for a pitch of 1.5 and a volume of 0.2. A
// Max_Velocity of 0 or less means idle and avoids the division.
void Sound_Control_CS::Engine_Sound(AudioSource& source) {
    float left = Rim_Speed(Wheel_Transform_L, Wheel_RigidBody_L, Circumference_L);
    float right = Rim_Speed(Wheel_Transform_R, Wheel_RigidBody_R, Circumference_R);
    float wanted = Max_Velocity > 0 ? (left + right) * 0.5f / Max_Velocity : 0.0f;
    Engine_Rate = mathf::moveTowards(Engine_Rate, wanted, kMaxRateStep);
    source.pitch = mathf::lerp(Min_Engine_Pitch, Max_Engine_Pitch, Engine_Rate);
    source.volume = mathf::lerp(Min_Engine_Volume, Max_Engine_Volume, Engine_Rate);
}

// Compares vertical speed with the previous frame. With the default fields, a change from -0.5 to
// -0.1 is 0.4, above the 0.25 threshold; divided by 0.5 it gives strength 0.8, so pitch 0.86 and
// volume 0.42.
void Sound_Control_CS::Impact_Sound(AudioSource& source) {
    RigidBody* body = MainBody_RigidBody.get();
    if (!body) return;
    float vertical = body->velocity().y;
    float x = std::fabs(Last_Velocity - vertical);
    if (x > Min_Impact && Interval_Flag) {
        // A Max_Impact of 0 or less counts every hit as full strength instead of dividing by it.
        x = Max_Impact > 0 ? x / Max_Impact : 1.0f;
        source.pitch = mathf::lerp(Min_Impact_Pitch, Max_Impact_Pitch, x);
        if (source.clip())
            source.playOneShot(source.clip(), mathf::lerp(Min_Impact_Volume, Max_Impact_Volume, x));
        // Closed before the timer starts, so further hits are dropped, not queued, until
        // Interval_Timer opens it again.
        Interval_Flag = false;
        startRoutine(Interval_Timer());
    }
    // Updated even when no sound is allowed. Otherwise the first check after the pause would
    // measure the change over the whole pause and could report a hit that never happened.
    Last_Velocity = vertical;
}

Routine Sound_Control_CS::Interval_Timer() {
    co_await Wait::Seconds(Interval);
    Interval_Flag = true;
}

// The turret turns about its local y axis and the gun about its local x axis.
float Sound_Control_CS::Current_Angle() const {
    Vec3 e = node().localEulerAngles();
    return Type == kTurretMotor ? e.y : e.x;
}

void Sound_Control_CS::Motor_Sound(AudioSource& source) {
    float angle = Current_Angle();
    // deltaAngle takes the short way round: from 359 to 1 degree is a turn of 2, not -358.
    float d = mathf::deltaAngle(Last_Angle, angle);
    if (d != 0) {
        // The most the node can turn in this frame at full speed. At 10 degrees per second and a
        // 0.02 second frame that is 0.2 degrees, so a turn of 0.1 plays at half of
        // Max_Motor_Volume. When the product is 0 the motor plays at its maximum, which avoids
        // dividing by zero.
        float full = Rotation_Speed * Time::deltaTime();
        source.volume = full > 0 ? mathf::lerp(0, Max_Motor_Volume, std::fabs(d) / full) : Max_Motor_Volume;
        if (!source.isPlaying()) source.play();
    } else if (source.volume != 0) {
        source.volume = 0; // silenced this frame, stopped the next
    } else {
        source.stop();
    }
    Last_Angle = angle;
}

// Ends the component whatever its role, unlike MainBody_Linkage, which spares the impact sound.
void Sound_Control_CS::Turret_Linkage() {
    Stop_And_Remove();
}

void Sound_Control_CS::MainBody_Linkage() {
    if (Type != kImpact) Stop_And_Remove(); // the wreck still clanks when it lands
}

// The source must be stopped explicitly: it is a separate component that stays on the node, and a
// looping clip would play on with nothing left to control it.
void Sound_Control_CS::Stop_And_Remove() {
    if (AudioSource* source = This_AudioSource.get()) source->stop();
    Destroy(this);
}
