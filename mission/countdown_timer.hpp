// Timer: a countdown shown as "Time Left: NN". Running out has no effect of its own: the value goes on
// below zero and shows with a minus sign.
#pragma once
#include "platform/core/reflection.hpp"
#include "platform/ui/ui_text.hpp"
#include <string>

namespace mission {
// "Time Left: " and the seconds rounded to whole ones, at least two digits (7.2 -> 07, -3 -> -03).
std::string timeLeftText(float seconds);
} // namespace mission

class Timer : public eng::ComponentOf<Timer> {
public:
    eng::Ref<eng::UiText> TimerText;
    float timeRemaining = 0; // seconds (scene)

    static void describe(eng::ClassBuilder<Timer>& c);
    void onUpdate() override;
};
