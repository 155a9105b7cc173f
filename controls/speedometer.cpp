/*
 * Samples the rigid body's speed each frame, converts it and stores one reading that both the text
 * and the needle use. The GUI pass only draws from that stored reading and does not measure
 * anything itself.
 */
#include "controls/speedometer.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"
#include "platform/math/mathf.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/ui/gui.hpp"
#include <cmath>
#include <cstdio>

using namespace eng;

void speedometer::describe(ClassBuilder<speedometer>& c) {
    using S = speedometer;
    c.field("displayV", &S::displayV)
        .field("speedMov", &S::speedMov)
        .field("speed", &S::speed)
        .field("topSpeed", &S::topSpeed)
        .field("stopAngle", &S::stopAngle)
        .field("topSpeedAngle", &S::topSpeedAngle);
}
ENG_COMPONENT_CLASS(speedometer);

void speedometer::onStart() {
    mph = kph = 0;
    // The text is optional: without the node or its UiText the reference is empty and only the
    // needle shows the speed.
    const Node* text = node().engine()->findNode(kTextNode);
    speed = text ? text->getComponent<UiText>() : nullptr;
}

void speedometer::onUpdate() {
    const RigidBody* body = node().getComponent<RigidBody>();
    // The magnitude covers all three axes, so falling counts as speed too, and a node without a
    // body reads 0. At 10 units per second kph is 36.
    const double v = body ? body->velocity().magnitude() : 0;
    mph = v * kMphPerUnit;
    kph = v * kKphPerUnit;
    displayV = static_cast<float>(kph);
    speedMov = displayV;
    if (UiText* t = speed.get()) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(displayV));
        t->text = buf;
    }
}

float speedometer::Needle_Angle() const {
    // A topSpeed of 0 would divide by zero, so the needle then rests at stopAngle. With angles 0
    // and 200 and a topSpeed of 100, a reading of 36 gives 72 degrees.
    return mathf::lerp(stopAngle, topSpeedAngle, topSpeed > 0 ? speedMov / topSpeed : 0);
}

void speedometer::onGui() {
    if (!dialTex || !needleTex) return;
    const Engine& e = *node().engine();
    const float W = static_cast<float>(e.screenWidth()), H = static_cast<float>(e.screenHeight());
    // Both sides come from the width, which keeps the dial square on any screen shape.
    const float side = 0.15f * W;
    const Rect dial{0.243f * W, 0.75f * H, side, side};
    Gui::drawTexture(dial, dialTex);
    const Vec2 pivot{dial.x + side * 0.5f, dial.y + side * 0.5f};
    const float needleHeight = static_cast<float>(needleTex->height());
    GuiScope keep; // the turn applies to the needle alone
    Gui::rotateAroundPivot(Needle_Angle(), pivot);
    // The needle's left edge lies on the pivot, so it swings about that end. Its length of 0.06 W
    // is shorter than the dial's half side of 0.075 W.
    Gui::drawTexture({pivot.x, pivot.y - std::floor(needleHeight / 2), 0.06f * W, needleHeight * 0.5f},
                     needleTex);
}
