/*
 * Turns the level number in GuiManagers_Links::Level into active car groups, and places a node at
 * the start marker. levelGroups picks the indices from two tables, and levelsTargeting::onStart
 * activates the scene nodes at those indices. carpositions works independently of this and sets
 * the time scale to 1 even when no marker is found.
 */
#include "mission/level_setup.hpp"
#include "core/game_links.hpp"
#include "mission/target_manager.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include <array>

using namespace eng;

namespace mission {

std::vector<int> levelGroups(int level) {
    static const std::array<std::vector<int>, 10> kFirstTen = {
        {{0}, {1}, {2}, {3}, {4}, {5}, {2, 3}, {0, 2, 3}, {1, 2, 3}, {1, 2, 4}}};
    // By the last digit of the level, after groups 5 and 4.
    static const std::array<std::vector<int>, 10> kByLastDigit = {
        {{0, 1, 2, 3}, {}, {0}, {1}, {2}, {3}, {0, 3}, {1, 3}, {2, 3}, {0, 2, 3}}};
    if (level < kFirstLevel || level > kLastLevel) return {};
    if (level <= 10) return kFirstTen[static_cast<size_t>(level - 1)];
    // Level 12 ends in 2 and gets 5, 4, 0; level 11 ends in 1, whose entry is empty, and gets only
    // 5 and 4.
    std::vector<int> groups = {5, 4};
    for (int g : kByLastDigit[static_cast<size_t>(level % 10)])
        groups.push_back(g);
    return groups;
}

} // namespace mission

void levelsTargeting::describe(ClassBuilder<levelsTargeting>& c) {
    c.field("allLevelz", &levelsTargeting::allLevelz);
}
ENG_COMPONENT_CLASS(levelsTargeting);

// Groups are only switched on here, so one that the level does not use has to be inactive in the
// scene already. A missing group is logged and the remaining ones are still activated.
void levelsTargeting::onStart() {
    const int level = GuiManagers_Links::Level;
    for (int g : mission::levelGroups(level)) {
        Node* group =
            static_cast<size_t>(g) < allLevelz.size() ? allLevelz[static_cast<size_t>(g)].get() : nullptr;
        if (group)
            group->setActive(true);
        else
            Log::warning("levelsTargeting: level " + std::to_string(level) + " uses car group " +
                         std::to_string(g) + ", which the scene does not have.");
    }
}

void carpositions::describe(ClassBuilder<carpositions>& c) {
    c.field("startMarker", &carpositions::startMarker);
}
ENG_COMPONENT_CLASS(carpositions);

void carpositions::onStart() {
    Time::setTimeScale(1);
    Node* marker = node().engine()->findWithTag(kStartTag);
    startMarker = marker;
    if (marker) node().setPositionAndRotation(marker->position(), marker->rotation());
}
