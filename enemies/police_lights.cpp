/*
 * Animates police lights and decides which siren or horn is heard. In the light bar, the F key's
 * timing drives a small state machine whose sirenMode picks the lights' state, their turning speed
 * and the looped clip; one audio source serves horn and sirens, so starting one replaces the
 * other. Flickering lights run their own endless routine, independent of the key. The distance
 * sirens share two helpers that are run every frame: one tests the range, the other switches the
 * siren node.
 */
#include "enemies/police_lights.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/input/input.hpp"
#include <initializer_list>
#include <string>

using namespace eng;

// ---------- CopLight ----------

void CopLight::describe(ClassBuilder<CopLight>& c) {
    c.field("Offset", &CopLight::Offset)
        .field("rotation", &CopLight::rotation)
        .field("flickering", &CopLight::flickering)
        .field("flicker", &CopLight::flicker)
        .field("delayFlicker", &CopLight::delayFlicker)
        .field("speedFlicker", &CopLight::speedFlicker)
        .field("testLight", &CopLight::testLight);
}
ENG_COMPONENT_CLASS(CopLight);

void CopLight::onStart() {
    // Applied on top of the node's rotation, so lights with different offsets turn out of step
    // with each other.
    node().rotate(Vec3::up(), Offset, Space::Self);
    testLight = node().getComponent<Light>();
    if (flickering) startRoutine(Flicker());
}

// After the delay the light stays as it was for one more speedFlicker, then goes dark and bright
// in turn: at 0.4 s a full cycle takes 0.8 s. The light is looked up again after every wait, since
// it may have gone in the meantime.
Routine CopLight::Flicker() {
    co_await Wait::Seconds(delayFlicker);
    for (;;) {
        co_await Wait::Seconds(speedFlicker);
        if (Light* l = testLight.get()) l->intensity = 0;
        co_await Wait::Seconds(speedFlicker);
        if (Light* l = testLight.get()) l->intensity = kOnIntensity;
        Log::debug("Flicker");
    }
}

// ---------- LightManager ----------

namespace {
constexpr const char* kKey = "f";
constexpr float kDegreesPerRpm = 6; // 360 degrees a turn / 60 s
} // namespace

void LightManager::describe(ClassBuilder<LightManager>& c) {
    using L = LightManager;
    c.field("LightList", &L::LightList)
        .field("lightParent", &L::lightParent)
        .field("lights", &L::lights)
        .field("rotationsPerMinute", &L::rotationsPerMinute)
        .field("rotationsPerMinute2", &L::rotationsPerMinute2)
        .field("countDown", &L::countDown)
        .field("Sound", &L::Sound)
        .field("sirenMode", &L::sirenMode)
        .field("mode", &L::mode)
        .field("horn", &L::horn)
        .field("downTime", &L::downTime)
        .field("pressTime", &L::pressTime);
}
ENG_COMPONENT_CLASS(LightManager);

void LightManager::onStart() {
    LightList.clear();
    for (CopLight* l : node().getComponentsInChildren<CopLight>())
        LightList.emplace_back(l);
    Log::debug(std::to_string(LightList.size()));
    const Node* parent = lightParent ? lightParent.get() : &node();
    lights.clear();
    for (Light* l : parent->getComponentsInChildren<Light>())
        lights.emplace_back(l);
    // Matches sirenMode 0, so the bar starts dark whatever the scene had switched on.
    Enable_Lights(false);
    // A source set beforehand wins; otherwise the one on this node is used.
    if (!Sound) Sound = node().getComponent<AudioSource>();
}

void LightManager::onUpdate() {
    // Runs before the key is read, so a mode chosen in this frame changes the rotation from the
    // next frame on.
    Turn_Lights();
    Key_F();
}

void LightManager::Turn_Lights() {
    if (sirenMode != 1 && sirenMode != 2) return;
    const float rpm = sirenMode == 1 ? rotationsPerMinute : rotationsPerMinute2;
    for (const Ref<CopLight>& ref : LightList) {
        CopLight* l = ref.get();
        if (!l) continue;
        // 50 rpm is 300 degrees per second, which makes 6 degrees in a 0.02 s frame.
        if (l->rotation) l->node().rotate(Vec3::up(), rpm * kDegreesPerRpm * Time::deltaTime(), Space::Self);
        if (l->flickering) l->flicker = sirenMode == 2;
    }
}

// Example with countDown 0.2: F pressed at 10.0 sets pressTime to 10.2. Release at 10.1 is a short
// press; still down at 10.2, it becomes a long one. The horn flag keeps the two kinds of release
// apart.
void LightManager::Key_F() {
    const float now = Time::time();
    if (Input::getKeyDown(kKey) && !horn) {
        downTime = now;
        mode = 1;
        pressTime = now + countDown;
    }
    // Must come before the long press test: it moves mode on to 3, so a release in the very frame
    // that reaches pressTime counts as short and does not start the horn as well.
    if (Input::getKeyUp(kKey) && !horn && mode == 1) Short_Press();
    if (mode == 1 && now >= pressTime) Long_Press();
    if (Input::getKeyUp(kKey) && horn && mode == 2) Release_Hold();
}

void LightManager::Short_Press() {
    // The third press wraps 2 back to 0 and silences the second siren; the switch below then turns
    // the lights off through its default case.
    if (++sirenMode > 2) {
        horn = false;
        mode = 3;
        sirenMode = 0;
        Stop_Sound();
    }
    mode = 3;
    horn = false;
    switch (sirenMode) {
    case 2:
        Log::debug("You clicked twice!");
        Play_Looped(Siren2);
        Enable_Lights(true);
        break;
    // Mode 1 starts no sound of its own; its siren is heard only while the key is held.
    case 1:
        Log::debug("You clicked once!");
        Enable_Lights(true);
        break;
    default:
        Log::debug("Resetting lightmode");
        Enable_Lights(false);
        break;
    }
}

void LightManager::Long_Press() {
    mode = 2;
    // From here only the release branch for held keys can act, since the others need horn to be
    // false.
    horn = true;
    if (sirenMode == 0) {
        Play_Looped(Horn);
        Log::debug("Horn");
    } else {
        Play_Looped(Siren1);
        Log::debug("2nd siren");
    }
}

void LightManager::Release_Hold() {
    horn = false;
    Stop_Sound();
    Log::debug("Horn off");
    mode = 0;
    // The hold replaced the siren that belongs to mode 2, so it is started again; modes 0 and 1
    // fall silent.
    if (sirenMode == 2) {
        Play_Looped(Siren2);
        Log::debug("2nd siren");
    }
}

void LightManager::Enable_Lights(bool on) {
    for (const Ref<Light>& ref : lights)
        if (Light* l = ref.get()) l->setEnabled(on);
}

void LightManager::Play_Looped(const AudioClip::Ptr& clip) {
    AudioSource* s = Sound.get();
    // Without a clip the source is left alone, so whatever it was playing goes on.
    if (!s || !clip) return;
    s->loop = true;
    s->setClip(clip);
    s->play();
}

void LightManager::Stop_Sound() {
    if (AudioSource* s = Sound.get()) s->stop();
}

// ---------- SirenEffect ----------

void SirenEffect::describe(ClassBuilder<SirenEffect>& c) {
    c.field("redLight", &SirenEffect::redLight)
        .field("blueLight", &SirenEffect::blueLight)
        .field("Speed", &SirenEffect::Speed)
        .field("redTemp", &SirenEffect::redTemp)
        .field("blueTemp", &SirenEffect::blueTemp);
}
ENG_COMPONENT_CLASS(SirenEffect);

void SirenEffect::onUpdate() {
    const float turn = Time::deltaTime() * static_cast<float>(Speed);
    // The angles are counted in these fields and never read back from the lights, so the fields'
    // starting values replace the lights' own rotation on the first update. At Speed 90 a 0.02 s
    // frame turns them 1.8 degrees, one each way.
    redTemp.y += turn;
    blueTemp.y -= turn;
    if (Light* r = redLight.get()) r->node().setEulerAngles(redTemp);
    if (Light* b = blueLight.get()) b->node().setEulerAngles(blueTemp);
}

// ---------- sirens by distance ----------

namespace {
// A police node that is gone (a wrecked car is removed) counts as far away.
bool anyNear(const Ref<Node>& player, std::initializer_list<const Ref<Node>*> police, float range) {
    const Node* p = player.get();
    // Without a player nothing is near, which switches the siren off.
    if (!p) return false;
    for (const Ref<Node>* car : police)
        if (const Node* c = car->get(); c && Vec3::distance(p->position(), c->position()) < range)
            return true;
    return false;
}

void setSiren(const Ref<Node>& siren, bool on) {
    Node* s = siren.get();
    if (!s) return;
    s->setActive(on);
    if (!on) return;
    // An active node with a disabled source would stay silent, so the source is enabled too.
    if (auto* source = s->getComponent<AudioSource>()) source->setEnabled(true);
}
} // namespace

void TriggerSirenSound::describe(ClassBuilder<TriggerSirenSound>& c) {
    c.field("player", &TriggerSirenSound::player)
        .field("police1", &TriggerSirenSound::police1)
        .field("sirenObject", &TriggerSirenSound::sirenObject);
}
ENG_COMPONENT_CLASS(TriggerSirenSound);

void TriggerSirenSound::onUpdate() {
    setSiren(sirenObject, anyNear(player, {&police1}, kRange));
}

void TriggerSirenSound2::describe(ClassBuilder<TriggerSirenSound2>& c) {
    using T = TriggerSirenSound2;
    c.field("player", &T::player)
        .field("police1", &T::police1)
        .field("police2", &T::police2)
        .field("police3", &T::police3)
        .field("sirenObject", &T::sirenObject);
}
ENG_COMPONENT_CLASS(TriggerSirenSound2);

void TriggerSirenSound2::onUpdate() {
    // One car in range is enough, and the siren stops only when all three are out of range or
    // gone.
    setSiren(sirenObject, anyNear(player, {&police1, &police2, &police3}, kRange));
}

void TriggerSirenSound3::describe(ClassBuilder<TriggerSirenSound3>& c) {
    using T = TriggerSirenSound3;
    c.field("player", &T::player)
        .field("police1", &T::police1)
        .field("police2", &T::police2)
        .field("police3", &T::police3)
        .field("police4", &T::police4)
        .field("police5", &T::police5)
        .field("sirenObject", &T::sirenObject);
}
ENG_COMPONENT_CLASS(TriggerSirenSound3);

void TriggerSirenSound3::onUpdate() {
    setSiren(sirenObject, anyNear(player, {&police1, &police2, &police3, &police4, &police5}, kRange));
}
