// The input-script parser and the delivery of what it accepts into the input system.
#include "fuzz/fuzz_support.hpp"
#include "platform/input/axis_table.hpp"
#include "platform/input/input.hpp"
#include "platform/input/input_script.hpp"
#include <cmath>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    std::string error;
    auto script =
        eng::ScriptedInput::parse(std::string_view(reinterpret_cast<const char*>(data), size), error);
    // A refusal ends the run early, but its message must begin with the line prefix; rfind with
    // position 0 tests just the start of the string.
    if (!script) {
        fuzz::require(error.rfind("input script line ", 0) == 0, "a refusal names its line: " + error);
        return 0;
    }
    const size_t events = script->events().size();
    // Count and last time are taken here because the script is moved from below; an empty script
    // counts as ending at 0.
    const double last = events ? script->events().back().time : 0;
    for (size_t i = 1; i < events; ++i)
        fuzz::require(script->events()[i - 1].time <= script->events()[i].time, "events in time order");

    eng::InputSystem input;
    auto owned = std::make_unique<eng::ScriptedInput>(std::move(*script));
    // The raw pointer is taken before ownership passes to the input system; moving the unique_ptr
    // does not move the object, so it can still be asked what remains.
    eng::ScriptedInput* backend = owned.get();
    input.setBackend(std::move(owned));
    // A few ordinary frames, then straight on to the last event and one frame past it.
    double t = 0;
    for (int frame = 0; frame < 30; ++frame, t += 1.0 / 60)
        input.beginFrame(t, 1.0f / 60);
    // Thirty frames reach about 0.5 s. The maximum keeps time from running backwards: a last event
    // at 0.2 leaves 0.5, one at 8 jumps to 8.
    input.beginFrame(std::max(t, last), 1.0f / 60);
    input.beginFrame(std::max(t, last) + 1, 1.0f / 60);
    fuzz::require(backend->remaining() == 0, "every event is delivered");

    for (const auto& binding : eng::axisBindings()) {
        // One sum checks both axis readings, since a NaN or infinity in either leaves the sum
        // non-finite.
        const float v = binding.isButton ? static_cast<float>(input.getButton(binding.name))
                                         : input.getAxis(binding.name) + input.getAxisRaw(binding.name);
        fuzz::require(std::isfinite(v), "axis " + std::string(binding.name) + " stays finite");
    }
    for (int i = 0; i < input.touchCount(); ++i) {
        const eng::Vec2 p = input.getTouch(i).position;
        fuzz::require(std::isfinite(p.x) && std::isfinite(p.y), "touch positions stay finite");
    }
    return 0;
}
