// AI_Hand_CS: the contact sensor in front of a computer-controlled tank. A trigger that another body
// enters brakes the AI; contact for longer than the AI's Stuck_Count starts its escape, and again after
// every further Stuck_Count of contact. The brake outlasts the contact by about as long as it lasted.
// A body removed while inside sends no exit, so contact also ends with the first physics step in which no
// body stayed inside: a shell or a loose part that vanished in the sensor never leaves it braking for good.
#pragma once
#include "platform/core/reflection.hpp"

class AI_CS;

class AI_Hand_CS : public eng::ComponentOf<AI_Hand_CS> {
public:
    bool Carving_Flag = false; // ignore destroyed tanks (their wrecks are carved out of the mesh instead)
    float Count = 0;           // contact timer
    bool Work_Flag = false;    // braking
    bool Touch_Flag = false;   // something touches now
    eng::Ref<eng::Component> AI_Script;

    static void describe(eng::ClassBuilder<AI_Hand_CS>& c);
    void onStart() override;
    void onUpdate() override;
    void onFixedUpdate() override;
    void onTriggerStay(eng::Collider& other) override;
    void onTriggerExit(eng::Collider& other) override;
    void Get_AI(eng::Component* ai) { AI_Script = ai; }

private:
    AI_CS* ai() const;
    bool Counts(eng::Collider& other) const;
    bool stayed_ = false; // a body that counts stayed inside during the last physics step
};
