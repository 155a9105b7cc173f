/*
 * Keeps three separate gauges for the player: energy, time and a health slider. Energy falls
 * either through the stored hit flag, which onUpdate consumes, or through a fill lowered from
 * outside, which onUpdate notices by comparing it with Percentage; both ways end in
 * Energy_Used_Up. The time bar ticks by itself and raises GameManager's GameOver flag when full.
 * Player_Health lowers its slider on contact and does not end the level.
 */
#include "mission/player_energy.hpp"
#include "core/game_links.hpp"
#include "core/pref_keys.hpp"
#include "core/tank_names.hpp"
#include "mission/level_outcome.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/class_wide_state.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/prefs.hpp"
#include "platform/physics/collision.hpp"
#include "platform/physics/rigid_body.hpp"
#include <charconv>
#include <cmath>

using namespace eng;

namespace mission {

// lround rounds halves away from zero, so 85.5 reads "86%", and 0.4 already reads "0%" although
// some energy is left.
std::string percentText(float percentage) {
    return std::to_string(std::lround(percentage)) + "%";
}

} // namespace mission

namespace {
// Initialising this constant is what registers the reset; its value is not needed afterwards.
[[maybe_unused]] const bool kJoined = class_wide::join(&MyProgressBar::resetClassWideState);

// The body that carries the tank: the root's own, else its main body's.
RigidBody* tankBody(Node& tank) {
    // The order decides which body is taken when a tank has several: the root's own wins, and the
    // search through the children is the last resort.
    if (auto* b = tank.getComponent<RigidBody>()) return b;
    if (Node* body = tank.find(tank::kMainBody))
        if (auto* b = body->getComponent<RigidBody>()) return b;
    return tank.getComponentInChildren<RigidBody>(true);
}

// A number as short as it reads back exactly: 90, 85.5.
std::string shortNumber(float v) {
    char buf[32];
    // to_chars writes no terminating zero, so the string is built from the range up to end. The
    // fallback would print six decimals, 85.500000 for 85.5.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::to_string(v);
}
} // namespace

// ---------- MyImageProgressBar ----------

void MyImageProgressBar::describe(ClassBuilder<MyImageProgressBar>& c) {
    using B = MyImageProgressBar;
    c.field("ProgressBarImage", &B::ProgressBarImage)
        .field("ProgressText", &B::ProgressText)
        .field("WinText", &B::WinText)
        .field("Player", &B::Player)
        .field("Percentage", &B::Percentage);
    c.message<&B::ShowActoin11>("ShowActoin11").message<&B::ShowAction>("ShowAction");
}
ENG_COMPONENT_CLASS(MyImageProgressBar);

// A missing image reads as 0, the same as an empty bar, so callers that act on emptiness have to
// check for the image themselves.
float MyImageProgressBar::fill() const {
    const UiImage* image = ProgressBarImage.get();
    return image ? image->fillAmount() : 0;
}

void MyImageProgressBar::onStart() {
    Player = node().engine()->findWithTag(tank::kTagPlayer);
    Percentage = fill() * 100;
    // At 100 the text is left as the scene has it; it is first written once energy is missing.
    if (Percentage < 100) Refresh_Text();
    if (UiText* t = WinText.get()) t->text.clear();
}

void MyImageProgressBar::onUpdate() {
    // Repeated each frame, so disabling the text from elsewhere lasts no longer than the next
    // update.
    if (UiText* t = ProgressText.get()) t->setEnabled(true);
    if (Prefs::getInt(pref_keys::kEnergyLoss) == pref_keys::kEnergyLossHit) {
        ShowActoin11();
        if (BgsoundscriptOperations* sound = BgsoundscriptOperations::Slot::current())
            sound->metalsoundplay();
        // Clearing the flag makes the hit count once; left set, it would take another 2% on every
        // frame. It is a flag and not a count, so hits stored between two updates cost one loss.
        Prefs::setInt(pref_keys::kEnergyLoss, 0);
    }
    // Contact damage lowers the fill directly: the percentage follows it here, and a bar it emptied ends
    // the fight now rather than at the next police hit.
    if (ProgressBarImage) {
        // If contact damage takes the fill from 0.5 to 0, Percentage still holds 50 here and the
        // fight ends. Energy_Used_Up then sets it to 0, which keeps this branch from running again
        // on the next frame.
        if (fill() > kEmpty)
            Percentage = fill() * 100;
        else if (Percentage > 0)
            Energy_Used_Up();
    }
    if (Percentage < 100) Refresh_Text();
}

void MyImageProgressBar::ShowActoin11() {
    UiImage* image = ProgressBarImage.get();
    if (!image) return;
    if (UiText* t = ProgressText.get()) t->setEnabled(true);
    // A full bar goes from 1 to 0.98, which gives 98 percent.
    image->setFillAmount(image->fillAmount() - kShotLoss);
    // Snapping to exactly 0 matters for the test below: a rounding remainder of 0.000001 would
    // give a Percentage of 0.0001 and the fight would go on.
    if (image->fillAmount() <= kEmpty) image->setFillAmount(0);
    Percentage = fill() * 100;
    if (Percentage <= 0) Energy_Used_Up();
}

// Brings number and text in line with the fill without taking energy or ending the fight.
void MyImageProgressBar::ShowAction() {
    Percentage = fill() * 100;
    if (Percentage < 100) Refresh_Text();
}

void MyImageProgressBar::Refresh_Text() {
    if (UiText* t = ProgressText.get()) t->text = mission::percentText(Percentage);
}

void MyImageProgressBar::Energy_Used_Up() {
    if (UiText* t = ProgressText.get()) t->text = "0%";
    Percentage = 0;
    if (GameManager* g = GameManager::gm.get()) g->GameOverr();
    if (!Player) Player = node().engine()->findWithTag(tank::kTagPlayer); // a respawned tank is a new node
    // A kinematic body no longer answers to forces, which is what holds the tank still after the
    // defeat.
    if (Node* tank = Player.get())
        if (RigidBody* body = tankBody(*tank)) body->setIsKinematic(true);
}

// ---------- MyProgressBar ----------

int MyProgressBar::Progress = 0;
Ref<MyProgressBar> MyProgressBar::mpb;

void MyProgressBar::resetClassWideState() {
    Progress = 0;
    mpb.reset();
}

void MyProgressBar::describe(ClassBuilder<MyProgressBar>& c) {
    c.field("ProgressSlider", &MyProgressBar::ProgressSlider);
    c.message<&MyProgressBar::IncreaseProgress>("IncreaseProgress");
}
ENG_COMPONENT_CLASS(MyProgressBar);

void MyProgressBar::onCreate() {
    // The first bar created keeps the slot; later ones leave it alone until resetClassWideState
    // empties it.
    if (!mpb) mpb = this;
}

void MyProgressBar::onStart() {
    // Each time bar measures its own level: a full bar left over from an earlier scene would fail this
    // one at its first tick.
    Progress = 0;
    // The first tick comes after one full period, so Progress is 10 after one second and reaches
    // 100 after ten.
    invokeRepeating(
        "IncreaseProgress", [this] { IncreaseProgress(); }, kPeriod, kPeriod);
}

void MyProgressBar::IncreaseProgress() {
    Progress += kStep;
    if (UiSlider* s = ProgressSlider.get()) s->setValue(static_cast<float>(Progress));
    // Ticks go on past the limit, 110, 120 and so on, and each sets the flag again.
    if (Progress >= kFull)
        if (GameManager* g = GameManager::gm.get()) g->GameOver = true;
}

// ---------- Player_Health ----------

void Player_Health::describe(ClassBuilder<Player_Health>& c) {
    c.field("healthSystem", &Player_Health::healthSystem).field("health", &Player_Health::health);
}
ENG_COMPONENT_CLASS(Player_Health);

void Player_Health::onStart() {
    Node* n = healthSystem.get();
    health = n ? n->getComponent<UiSlider>() : nullptr;
}

// Contacts with nodes of another tag are ignored. A shot is destroyed even when no slider was
// found, and each one takes 10, for example from 100 to 90.
void Player_Health::onContactEnter(const Collision& collision) {
    Node* other = collision.node;
    if (!other || !other->compareTag(kShotTag)) return;
    if (UiSlider* s = health.get()) {
        s->setValue(s->value() - kHitLoss);
        // Logs the value read back from the slider, not the one computed above.
        Log::debug("current health  = " + shortNumber(s->value()));
    }
    Destroy(other);
}
