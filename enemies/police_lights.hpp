// Police lights and sirens. LightManager runs a car's light bar (CopLight lights, rotating or flickering)
// and its horn and sirens from the F key: short presses cycle the light mode 0 -> 1 -> 2 -> 0, a press held
// for countDown plays the horn (mode 0) or the first siren (modes 1, 2) until released. SirenEffect turns
// two coloured lights in opposite directions. TriggerSirenSound 1..3 switch a siren on while police cars
// are near the player.
#pragma once
#include "platform/audio/audio_source.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/routine.hpp"
#include "platform/render/light.hpp"
#include <vector>

class CopLight : public eng::ComponentOf<CopLight> {
public:
    static constexpr float kOnIntensity = 3;

    float Offset = 0;        // degrees about the up axis, applied once
    bool rotation = false;   // a rotating light
    bool flickering = false; // a flickering light
    bool flicker = false;
    float delayFlicker = 0; // seconds before the flicker starts
    float speedFlicker = 0.4f;
    eng::Ref<eng::Light> testLight; // the light on this node

    static void describe(eng::ClassBuilder<CopLight>& c);
    void onStart() override;

private:
    eng::Routine Flicker();
};

class LightManager : public eng::ComponentOf<LightManager> {
public:
    std::vector<eng::Ref<CopLight>> LightList; // the CopLights among this node's descendants
    eng::Ref<eng::Node> lightParent;           // whose lights the modes switch; this node when unset
    std::vector<eng::Ref<eng::Light>> lights;
    float rotationsPerMinute = 50, rotationsPerMinute2 = 70;
    float countDown = 0.2f; // seconds: a press held this long is a long press
    eng::Ref<eng::AudioSource> Sound;
    eng::AudioClip::Ptr Siren1, Siren2, Horn;

    // --- state ---
    int sirenMode = 0; // light mode 0..2
    float mode = 0;    // key state: 1 pressed, 2 held (horn), 3 short press done, 0 released after hold
    bool horn = false;
    float downTime = 0, pressTime = 0;

    static void describe(eng::ClassBuilder<LightManager>& c);
    void onStart() override;
    void onUpdate() override;

private:
    void Turn_Lights();
    void Key_F();
    void Short_Press();
    void Long_Press();
    void Release_Hold();
    void Enable_Lights(bool on);
    void Play_Looped(const eng::AudioClip::Ptr& clip);
    void Stop_Sound();
};

class SirenEffect : public eng::ComponentOf<SirenEffect> {
public:
    eng::Ref<eng::Light> redLight, blueLight;
    int Speed = 0;               // degrees per second
    eng::Vec3 redTemp, blueTemp; // the lights' current Euler angles

    static void describe(eng::ClassBuilder<SirenEffect>& c);
    void onUpdate() override;
};

// The siren object is on while the player is within 50 units of police1.
class TriggerSirenSound : public eng::ComponentOf<TriggerSirenSound> {
public:
    static constexpr float kRange = 50;
    eng::Ref<eng::Node> player, police1, sirenObject;

    static void describe(eng::ClassBuilder<TriggerSirenSound>& c);
    void onUpdate() override;
};

// The siren object is on while any of police1..police3 is within 100 units of the player.
class TriggerSirenSound2 : public eng::ComponentOf<TriggerSirenSound2> {
public:
    static constexpr float kRange = 100;
    eng::Ref<eng::Node> player, police1, police2, police3, sirenObject;

    static void describe(eng::ClassBuilder<TriggerSirenSound2>& c);
    void onUpdate() override;
};

// The same with police1..police5.
class TriggerSirenSound3 : public eng::ComponentOf<TriggerSirenSound3> {
public:
    static constexpr float kRange = 100;
    eng::Ref<eng::Node> player, police1, police2, police3, police4, police5, sirenObject;

    static void describe(eng::ClassBuilder<TriggerSirenSound3>& c);
    void onUpdate() override;
};
