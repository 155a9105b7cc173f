/*
 * Checks when renderers share or copy a material, how mesh bounds follow shape and transform, and
 * how particle emitters burst, run, stop and get copied. Everything is read from component state,
 * with no picture drawn. Emitters only advance as the engine runs frames, so the particle tests
 * step the clock and then count; they set randomness to 0 where the numbers depend on time.
 */
#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/particle_emitter.hpp"
#include "tests/test_support.hpp"
#include <gtest/gtest.h>

using namespace eng;
using testing_support::EngineTest;

TEST_F(EngineTest, MaterialIsCopiedOnFirstOwnUseAndSharedUntilThen) {
    auto shared = Material::make(Color::green());
    MeshRenderer* a = make("A")->addComponent<MeshRenderer>(Mesh::box(), shared);
    MeshRenderer* b = make("B")->addComponent<MeshRenderer>(Mesh::box(), shared);

    shared->color = Color::blue(); // editing the shared material reaches both
    EXPECT_EQ(b->sharedMaterial()->color, Color::blue());

    // The first call makes the copy and puts it in place of the shared material for this renderer
    // alone, so b keeps the shared one.
    const MaterialPtr own = a->material();
    EXPECT_NE(own, shared);
    EXPECT_EQ(own->color, Color::blue()) << "the copy starts as the shared one";
    own->color = Color::red();
    EXPECT_EQ(a->material(), own) << "later calls return the same copy";
    EXPECT_EQ(a->sharedMaterial(), own);
    EXPECT_EQ(b->sharedMaterial()->color, Color::blue());
    EXPECT_EQ(shared->color, Color::blue());

    // A template copy shares its original's material and makes its own copy on first use.
    auto tmpl = Node::make("Tmpl");
    tmpl->addComponent<MeshRenderer>(Mesh::box(), shared);
    Node* copy = engine->instantiate(*tmpl);
    MeshRenderer* c = copy->getComponent<MeshRenderer>();
    EXPECT_EQ(c->sharedMaterial(), shared);
    EXPECT_FALSE(c->hasOwnMaterial());
    EXPECT_NE(c->material(), shared);

    // A renderer without any material gets a plain white one.
    MeshRenderer* bare = make("Bare")->addComponent<MeshRenderer>();
    EXPECT_EQ(bare->material()->color, Color::white());
}

TEST_F(EngineTest, MeshBoundsFollowTheShapesAndTheNode) {
    EXPECT_EQ(Mesh::box({2, 4, 6})->bounds(), (Bounds{{0, 0, 0}, {2, 4, 6}}));
    const Bounds cyl = Mesh::cylinder(0.5f, 2)->bounds();
    EXPECT_NEAR(cyl.size.y, 2, 1e-5f);
    EXPECT_NEAR(cyl.size.x, 1, 1e-3f);
    const Bounds wheel = Mesh::wheel(0.5f, 0.3f)->bounds();
    EXPECT_LT(wheel.size.x, wheel.size.y) << "a wheel turns about x";
    EXPECT_NEAR(wheel.size.y, 1, 1e-3f);
    // The height of 3 includes the round caps; they are not added on top.
    const Bounds capsule = Mesh::capsule(0.5f, 3)->bounds();
    EXPECT_NEAR(capsule.size.y, 3, 1e-3f);

    Node* n = make("N");
    n->setPosition({10, 0, 0});
    n->setLocalScale({2, 1, 1});
    n->setEulerAngles({0, 90, 0});
    MeshRenderer* r = n->addComponent<MeshRenderer>(Mesh::box({1, 1, 3}), nullptr);
    // Scale applies before rotation: 1 x 1 x 3 becomes 2 x 1 x 3, and the quarter turn about y
    // swaps x and z to give 3 x 1 x 2. The missing material does not matter for bounds.
    const Bounds wb = r->worldBounds();
    EXPECT_NEAR(wb.center.x, 10, 1e-4f);
    EXPECT_NEAR(wb.size.x, 3, 1e-4f) << "turned a quarter: the long side lies along x";
    EXPECT_NEAR(wb.size.z, 2, 1e-4f);
}

TEST_F(EngineTest, EmitterBurstsOnceAndStopsWhenItsParticlesDie) {
    ParticleEmitter preset = ParticleEmitter::explosion();
    preset.randomness = 0;
    ParticleEmitter* e = make("Boom")->addComponent<ParticleEmitter>(preset);
    EXPECT_TRUE(e->isPlaying());
    engine->frame();
    EXPECT_EQ(e->particleCount(), 40);
    engine->runSeconds(1.1f); // past the duration, the particles (1.2 s) still live
    EXPECT_FALSE(e->isEmitting());
    EXPECT_TRUE(e->isPlaying());
    // About 1.3 s have now passed since the burst, beyond the particles' life. Stopped takes both:
    // no more emission and no particle left.
    engine->runSeconds(0.2f);
    EXPECT_TRUE(e->isStopped());
    EXPECT_EQ(e->particleCount(), 0);

    e->play();
    engine->frame();
    EXPECT_EQ(e->particleCount(), 40);
    // Passing true drops the living particles too, so the emitter counts as stopped without
    // another frame.
    e->stop(true);
    EXPECT_TRUE(e->isStopped());
}

TEST_F(EngineTest, EmitterRateAndTimeScale) {
    ParticleEmitter settings;
    settings.emissionRate = 10;
    // Far longer than the test runs, so no particle dies and the counts below only grow until the
    // clear.
    settings.startLifetime = 100;
    settings.randomness = 0;
    ParticleEmitter* e = make("Smoke")->addComponent<ParticleEmitter>(settings);
    engine->runSeconds(1);
    EXPECT_NEAR(e->particleCount(), 10, 1);

    // Frozen game time stops it; an infinite playback speed (1 / time scale 0) plays in real time.
    Time::setTimeScale(0);
    const int before = e->particleCount();
    engine->runSeconds(1);
    EXPECT_EQ(e->particleCount(), before);
    // Infinity times a zero time step is not a number, so the emitter has to treat this speed as a
    // case of its own.
    e->playbackSpeed = 1 / Time::timeScale();
    engine->runSeconds(1);
    EXPECT_NEAR(e->particleCount(), before + 10, 1);
    // Back to a finite speed, so the next second adds ten particles through unscaled time alone.
    e->playbackSpeed = 1;
    e->useUnscaledTime = true;
    engine->runSeconds(1);
    EXPECT_NEAR(e->particleCount(), before + 20, 1);

    e->maxParticles = 5;
    e->clear();
    // The cap holds for direct emission as well: 5 of the 50 asked for appear.
    e->emit(50);
    EXPECT_EQ(e->particleCount(), 5);
}

TEST_F(EngineTest, EmitterTemplateCopyStartsEmpty) {
    auto tmpl = Node::make("Flash");
    tmpl->addComponent<ParticleEmitter>(ParticleEmitter::muzzleFlash())->emit(5);
    Node* copy = engine->instantiate(*tmpl);
    ParticleEmitter* e = copy->getComponent<ParticleEmitter>();
    // The copy takes over the settings but not the five living particles, so its first frame shows
    // the preset's own burst of 12, not 17.
    EXPECT_EQ(e->particleCount(), 0);
    EXPECT_FALSE(e->worldSpace);
    engine->frame();
    EXPECT_EQ(e->particleCount(), 12);
}
