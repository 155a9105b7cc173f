// Setting a level up: levelsTargeting activates the groups of enemy cars that the level uses, and
// carpositions puts its node (the player's tank) at the level's start marker and starts the game clock.
#pragma once
#include "platform/core/reflection.hpp"
#include <vector>

namespace mission {

inline constexpr int kCarGroupCount = 6;

// The groups (indices into levelsTargeting::allLevelz) that level L activates: a table for levels 1 to 10;
// from 11 to 2010 groups 5 and 4 and more by the level's last digit; none for any other number.
std::vector<int> levelGroups(int level);

} // namespace mission

class levelsTargeting : public eng::ComponentOf<levelsTargeting> {
public:
    std::vector<eng::Ref<eng::Node>> allLevelz; // the six groups of enemy cars (scene)

    static void describe(eng::ClassBuilder<levelsTargeting>& c);
    void onStart() override;
};

class carpositions : public eng::ComponentOf<carpositions> {
public:
    static constexpr const char* kStartTag = "carPos";
    eng::Ref<eng::Node> startMarker; // the node tagged "carPos" found on the first frame

    static void describe(eng::ClassBuilder<carpositions>& c);
    void onStart() override;
};
