/*
 * Drives effect nodes through simulated frames and checks when their light, particles and sound
 * start and stop, and when the node itself goes away. The fixture sets up audio, the effect
 * templates and a tagged camera; each test then spawns or builds one node at a time, steps the
 * engine and polls its components. Effects delete themselves, so tests that wait for the end hold
 * a Ref that turns false and read raw component pointers only while it is still true.
 */
#include "content/effects.hpp"
#include "core/tank_messages.hpp"
#include "damage/flare_control.hpp"
#include "damage/particle_control.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/core/prefs.hpp"
#include "platform/core/templates.hpp"
#include "platform/render/camera.hpp"
#include "tests/test_support.hpp"
#include <gtest/gtest.h>
#include <string>

using namespace eng;
using testing_support::EngineTest;

namespace {

// Turns frame counts into seconds, so it has to match the step one engine->frame() advances.
constexpr float kFrame = 1.0f / 60.0f;

struct Effects : EngineTest {
    void SetUp() override {
        EngineTest::SetUp();
        engine->addSubsystem(std::make_unique<AudioSystem>(false));
        // Templates have to be registered before spawn() can load them by path.
        content::registerEffects(engine->templates());
        // Nothing moves the eye, and the tests count the z of a spawn point as the distance to it.
        Node* eye = make("Eye");
        eye->setTag("MainCamera");
        eye->addComponent<Camera>();
    }
    Node* spawn(std::string_view path, const Vec3& at) {
        Node* t = Templates::load(path);
        EXPECT_NE(t, nullptr) << path;
        return engine->instantiate(*t, at, Quat::identity());
    }
};

TEST_F(Effects, EveryEffectFlashesAndGoesOnlyWhenParticlesAndSoundAreDone) {
    for (std::string_view path :
         {content::effects::kMuzzleFire, content::effects::kAPImpact, content::effects::kRicochet,
          content::effects::kHEExplosion, content::effects::kTurretDamageSmoke}) {
        Node* fx = spawn(path, {0, 0, 250}); // far enough for a low pitch, which makes the sound last longer
        auto* light = fx->getComponent<Light>();
        auto* source = fx->getComponent<AudioSource>();
        auto* control = fx->getComponent<Particle_Control_CS>();
        // ASSERT rather than EXPECT, because the pointers are dereferenced right below.
        ASSERT_TRUE(light && source && control && fx->getComponent<ParticleEmitter>()) << path;
        EXPECT_EQ(light->type, LightType::Point) << path;
        ASSERT_NE(source->clip(), nullptr) << path;
        EXPECT_FALSE(source->isPlaying()) << path; // the sound waits for its travel time

        engine->frame();
        EXPECT_TRUE(light->enabled()) << path;
        // Two spare frames allow for the frame on which the flash began and for rounding.
        engine->runSeconds(Particle_Control_CS::kFlashTime + 2 * kFrame);
        EXPECT_FALSE(light->enabled()) << path;

        // What the node's next update sees is what the last frame left behind.
        Ref<Node> alive = fx;
        // The first three start at values that fail the checks below, so a node that was gone
        // before the loop cannot pass.
        bool stopped = false, soundPending = true, sounding = true, heard = false;
        // At most 3600 frames, one simulated minute, so an effect that stays fails the check
        // instead of hanging the run.
        for (int i = 0; i < 60 * 60 && alive; ++i) {
            // Sampled before frame(), since that call may destroy the node and leave these
            // pointers dangling.
            stopped = control->This_ParticleSystem->isStopped();
            soundPending = control->Flag_Playing;
            sounding = source->isPlaying();
            heard |= sounding;
            engine->frame();
        }
        EXPECT_FALSE(alive) << path;
        EXPECT_TRUE(heard) << path;
        EXPECT_TRUE(stopped) << path;
        EXPECT_FALSE(soundPending) << path;
        EXPECT_FALSE(sounding) << path; // never cut off
    }
}

TEST_F(Effects, TroubleSmokeLoopsUntilItsDeleteTimer) {
    Node* fx = spawn(content::effects::kTroubleSmoke, {0, 0, 5});
    // Checks at 19.5 and about 20.5 seconds bracket the 20 second timer.
    fx->send(tank::msg::Delete_Timer, 20.0f);
    Ref<Node> alive = fx;
    engine->runSeconds(19.5f);
    ASSERT_TRUE(alive);
    EXPECT_TRUE(fx->getComponent<ParticleEmitter>()->isEmitting());
    engine->runSeconds(1);
    EXPECT_FALSE(alive);
}

TEST_F(Effects, SoundIsHeardAfterItsTravelTimeInRealTimeAndLowerFarAway) {
    struct Case {
        float timeScale;
        float distance;
    };
    for (Case c : {Case{1, 340.29f}, Case{0.5f, 340.29f}, Case{1, 1000}}) {
        Time::setTimeScale(c.timeScale);
        Node* fx = spawn(content::effects::kHEExplosion, {0, 0, c.distance});
        auto* source = fx->getComponent<AudioSource>();
        const float maxDistance = source->maxDistance;
        ASSERT_LT(340.29f, maxDistance);
        ASSERT_GT(1000.0f, maxDistance);
        engine->frame();
        // At time scale 0.5 the particles must play at speed 2, which cancels the slowdown.
        EXPECT_FLOAT_EQ(fx->getComponent<ParticleEmitter>()->playbackSpeed, 1 / c.timeScale) << c.timeScale;
        // Starts at one frame because one has already run above.
        float realTime = kFrame;
        while (!source->isPlaying() && realTime < 5) {
            engine->frame();
            realTime += kFrame;
        }
        EXPECT_NEAR(realTime, c.distance / Particle_Control_CS::kSpeedOfSound, 2 * kFrame)
            << c.timeScale << " / " << c.distance;
        // Pitch falls linearly from 1 at the camera to 0.1 at maxDistance and stays there: half of
        // maxDistance gives 0.55, and the 1000 case lies beyond it.
        const float expectedPitch = c.distance >= maxDistance ? 0.1f : 1 - 0.9f * c.distance / maxDistance;
        EXPECT_NEAR(source->pitch, expectedPitch, 1e-5f) << c.distance;
        DestroyNow(fx);
    }
}

TEST_F(Effects, WithSoundOffTheEffectIsSilentAndStillGoes) {
    // In this preference 1 is the setting the test relies on for silence, not a loudness.
    Prefs::setInt("volume", 1);
    Node* fx = spawn(content::effects::kHEExplosion, {0, 0, 3});
    auto* source = fx->getComponent<AudioSource>();
    Ref<Node> alive = fx;
    bool heard = false;
    for (int i = 0; i < 10 * 60 && alive; ++i) {
        engine->frame();
        // Testing alive first keeps source from being read once the frame has deleted the node.
        heard |= alive && source->isPlaying();
    }
    EXPECT_FALSE(heard);
    EXPECT_FALSE(alive);
}

TEST_F(Effects, FlareRisesInHalfASecondAndFadesOverItsLifetime) {
    Node* flare = make("Flare");
    auto* emitter = flare->addComponent<ParticleEmitter>();
    // The emitter neither starts by itself nor loops, so the emission seen later comes from the
    // control.
    emitter->playOnCreate = false;
    emitter->looping = false;
    emitter->startLifetime = 3;
    auto* light = flare->addComponent<Light>(LightType::Point);
    light->intensity = 2;
    auto* control = flare->addComponent<Flare_Control_CS>();
    engine->frame();
    // The 3 second particle lifetime less the half-second rise leaves 2.5 for the fade; the first
    // frame also stores intensity 2 as the target and darkens the light.
    EXPECT_FLOAT_EQ(control->LifeTime, 2.5f);
    EXPECT_FLOAT_EQ(control->Target_Intensity, 2);
    EXPECT_FLOAT_EQ(light->intensity, 0);

    for (int cycle = 0; cycle < 2; ++cycle) { // and again after the next random wait
        int waited = 0;
        while (!control->Work_Flag && waited < 11 * 60)
            engine->frame(), ++waited;
        ASSERT_TRUE(control->Work_Flag);
        EXPECT_GE(waited * kFrame, Flare_Control_CS::kMinInterval - 2 * kFrame);
        EXPECT_TRUE(emitter->isEmitting());
        int rising = 0, fading = 0;
        // Phase_Flag holds during the rise only, while Work_Flag holds until the fade ends, so the
        // two loops time the phases separately.
        while (control->Phase_Flag && rising < 60 * 60)
            engine->frame(), ++rising;
        EXPECT_FLOAT_EQ(light->intensity, 2);
        while (control->Work_Flag && fading < 60 * 60)
            engine->frame(), ++fading;
        EXPECT_FLOAT_EQ(light->intensity, 0);
        EXPECT_NEAR(rising * kFrame, 0.5f, 2 * kFrame);
        EXPECT_NEAR(fading * kFrame, 2.5f, 2 * kFrame);
    }
}

} // namespace
