/*
 * Runs an endless cycle of wait, rise and fade from onUpdate. While no flare burns, one Interval
 * routine waits, then sets Work_Flag and plays the emitter. From then on Light_Step moves the
 * light each frame, and at the end of the fade it clears both flags, which lets the next wait
 * begin.
 */
#include "damage/flare_control.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/math/mathf.hpp"
#include "platform/math/random.hpp"
#include "platform/render/particle_emitter.hpp"

using namespace eng;

void Flare_Control_CS::describe(ClassBuilder<Flare_Control_CS>& c) {
    using T = Flare_Control_CS;
    c.field("LifeTime", &T::LifeTime)
        .field("This_Light", &T::This_Light)
        .field("Target_Intensity", &T::Target_Intensity)
        .field("Current_Intensity", &T::Current_Intensity)
        .field("Work_Flag", &T::Work_Flag)
        .field("Intarval_Flag", &T::Intarval_Flag)
        .field("Phase_Flag", &T::Phase_Flag);
}
ENG_COMPONENT_CLASS(Flare_Control_CS);

void Flare_Control_CS::onStart() {
    auto* emitter = node().getComponent<ParticleEmitter>();
    This_Light = node().getComponent<Light>();
    if (!emitter || !This_Light) {
        Log::warning("Flare_Control_CS on '" + node().name() +
                     "' needs a particle emitter and a light; it is removed. (Varnhold)");
        Destroy(this);
        return;
    }
    // With a start lifetime of 4.5 the fade takes 4 seconds; with the half second of rising, the
    // light lasts as long as a particle.
    LifeTime = emitter->startLifetime - 0.5f;
    Target_Intensity = This_Light->intensity;
    This_Light->intensity = 0;
}

void Flare_Control_CS::onUpdate() {
    if (going()) return;
    if (Work_Flag) {
        Light_Step();
    } else if (!Intarval_Flag) {
        // Stays set through the wait and the burning, so later frames do not start a second
        // routine.
        Intarval_Flag = true;
        startRoutine(Interval());
    }
}

Routine Flare_Control_CS::Interval() {
    co_await Wait::Seconds(random::range(kMinInterval, kMaxInterval));
    Work_Flag = true;
    if (auto* emitter = node().getComponent<ParticleEmitter>()) emitter->play();
}

void Flare_Control_CS::Light_Step() {
    Light* light = This_Light.get();
    if (!light) return;
    const float dt = Time::deltaTime();
    if (Phase_Flag) {
        // For a target of 3 the light gains 6 a second and is full after half a second.
        Current_Intensity =
            mathf::moveTowards(Current_Intensity, Target_Intensity, Target_Intensity * 2 * dt);
        if (Current_Intensity >= Target_Intensity) Phase_Flag = false;
    } else {
        // A lifetime of half a second or less leaves nothing to fade over: the light goes out at once.
        const float step = LifeTime > 0 ? Target_Intensity / LifeTime * dt : Target_Intensity;
        Current_Intensity = mathf::moveTowards(Current_Intensity, 0, step);
        if (Current_Intensity <= 0) {
            Phase_Flag = true;
            Work_Flag = false;
            Intarval_Flag = false;
        }
    }
    light->intensity = Current_Intensity;
}
