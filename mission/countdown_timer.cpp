#include "mission/countdown_timer.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace mission {

std::string timeLeftText(float seconds) {
    // Halves round away from zero; a value that rounds to nothing shows no sign.
    const long whole = std::lround(seconds);
    char digits[32];
    std::snprintf(digits, sizeof digits, "%s%02ld", whole < 0 ? "-" : "", std::labs(whole));
    return std::string("Time Left: ") + digits;
}

} // namespace mission

void Timer::describe(eng::ClassBuilder<Timer>& c) {
    c.field("TimerText", &Timer::TimerText).field("timeRemaining", &Timer::timeRemaining);
}
ENG_COMPONENT_CLASS(Timer);

void Timer::onUpdate() {
    timeRemaining -= eng::Time::deltaTime();
    if (eng::UiText* t = TimerText.get()) t->text = mission::timeLeftText(timeRemaining);
}
