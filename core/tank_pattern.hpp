// The fields nearly every kit component carries, filled by the tank root's settings messages.
#pragma once
#include "platform/core/reflection.hpp"

namespace tank {

struct Tank_Pattern {
    int Tank_ID = 0;    // 0: never operable
    int Input_Type = 4; // the control scheme
    bool Flag = true;   // reads controls now
};

// Lists the three fields in a component's class table.
template <class T> void describeTankPattern(eng::ClassBuilder<T>& c) {
    c.field("Tank_ID", &T::Tank_ID);
    c.field("Input_Type", &T::Input_Type);
    c.field("Flag", &T::Flag);
}

} // namespace tank
