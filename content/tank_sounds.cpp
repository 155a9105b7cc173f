#include "content/tank_sounds.hpp"
#include "audio/tank_sound.hpp"
#include "core/tank_names.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/log.hpp"
#include "platform/physics/rigid_body.hpp"
#include <string_view>

using namespace eng;

namespace content {

namespace {

constexpr float kSoundReach = 60; // metres at which a tank falls silent

Node* findNamed(Node& n, std::string_view name) {
    if (n.name() == name) return &n;
    for (const auto& c : n.children())
        if (Node* f = findNamed(*c, name)) return f;
    return nullptr;
}

Sound_Control_CS* addSound(Node& n, int type, SynthClip clip) {
    auto* source = n.addComponent<AudioSource>();
    source->playOnAwake = false;
    source->spatialBlend = 1;
    source->maxDistance = kSoundReach;
    source->setClip(clip);
    auto* sound = n.addComponent<Sound_Control_CS>();
    sound->Type = type;
    return sound;
}

// The first road wheel of each side below the gear: the gear's first bodies are suspension arms, so the
// wheels are named for the engine sound rather than found by order.
void pickReferenceWheels(Node& gear, Sound_Control_CS& sound) {
    for (const auto& c : gear.children()) {
        if (c->name().rfind("RoadWheel_", 0) != 0 || !c->getComponent<RigidBody>()) continue;
        Ref<Node>& slot = c->localPosition().y > 0 ? sound.Wheel_Transform_L : sound.Wheel_Transform_R;
        if (!slot) slot = c.get();
    }
}

} // namespace

void addTankSounds(Node& root) {
    Node* body = findNamed(root, tank::kMainBody);
    if (!body) {
        Log::warning("addTankSounds: '" + root.name() + "' has no 'MainBody'; it stays silent.");
        return;
    }
    addSound(*body, Sound_Control_CS::kImpact, SynthClip::MetalHit);
    if (Node* gear = findNamed(*body, "RoadWheels"))
        pickReferenceWheels(*gear, *addSound(*gear, Sound_Control_CS::kEngine, SynthClip::EngineHum));
    if (Node* turret = findNamed(root, tank::kTurretBase))
        addSound(*turret, Sound_Control_CS::kTurretMotor, SynthClip::TurretMotor);
    if (Node* cannon = findNamed(root, tank::kCannonBase))
        addSound(*cannon, Sound_Control_CS::kCannonMotor, SynthClip::TurretMotor);
}

} // namespace content
