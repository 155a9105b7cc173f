// The fields nearly every kit component carries, filled by the tank root's settings messages, and their
// handlers. A component of the pattern derives from eng::ComponentOf<Self, tank::Tank_Pattern<Base>>, so the
// handlers sit on its primary base chain (Base is eng::Component, or a kind from core/ the component also
// is). A component whose rule for being active differs declares its own Receive_Current_ID; its class table
// then registers that one.
#pragma once
#include "core/input_types.hpp"
#include "core/tank_messages.hpp"
#include "platform/core/reflection.hpp"

namespace tank {

template <class Base = eng::Component> class Tank_Pattern : public Base {
public:
    int Tank_ID = 0;              // 0: never operable
    int Input_Type = kInputMouse; // the control scheme
    bool Flag = true;             // reads controls now

    void Set_Tank_ID(int id) { Tank_ID = id; }
    void Set_Input_Type(int type) { Input_Type = type; }
    // Active only while its own tank is the operated one.
    void Receive_Current_ID(int currentId) { Flag = (currentId == Tank_ID); }
};

// Set_Tank_ID and Receive_Current_ID, to T's handlers: what every component that follows the operated tank
// takes.
template <class T> void describeTankIdMessages(eng::ClassBuilder<T>& c) {
    c.template message<&T::Set_Tank_ID>(msg::Set_Tank_ID)
        .template message<&T::Receive_Current_ID>(msg::Receive_Current_ID);
}

// Whether a component of the pattern takes Set_Input_Type (the few that never read their input type do not).
enum class Input_Type_Message { Taken, Ignored };

// Lists the three fields in a component's class table and registers the settings messages.
template <class T>
void describeTankPattern(eng::ClassBuilder<T>& c, Input_Type_Message inputType = Input_Type_Message::Taken) {
    c.field("Tank_ID", &T::Tank_ID);
    c.field("Input_Type", &T::Input_Type);
    c.field("Flag", &T::Flag);
    describeTankIdMessages(c);
    if (inputType == Input_Type_Message::Taken) c.template message<&T::Set_Input_Type>(msg::Set_Input_Type);
}

} // namespace tank
