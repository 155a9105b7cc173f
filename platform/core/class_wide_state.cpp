#include "platform/core/class_wide_state.hpp"
#include <algorithm>
#include <vector>

namespace eng::class_wide {

namespace {
// A function-local list: joins run from static initialisers in any order of translation units.
std::vector<ResetFn>& registry() {
    static std::vector<ResetFn> list;
    return list;
}
} // namespace

bool join(ResetFn reset) {
    auto& list = registry();
    if (reset && std::find(list.begin(), list.end(), reset) == list.end()) list.push_back(reset);
    return true;
}

void resetAll() {
    for (ResetFn reset : registry())
        reset();
}

} // namespace eng::class_wide
