#include "weapons/turret_finishing.hpp"
#include "core/tank_messages.hpp"
#include "core/tank_names.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

using namespace eng;

namespace {

constexpr const char* kHierarchyError =
    "'Turret_Finishing_CS(Script)' could not change the hierarchy of the Turret. (Varnhold)";

// Names count by their first 11 characters, so "Barrel_Base_2" is a barrel base and "Barrel" is not.
bool beginsWith(const std::string& name, std::string_view prefix) {
    return name.size() >= prefix.size() && name.compare(0, prefix.size(), prefix) == 0;
}

// The number n of a direct child named exactly "Cannon_Base_" + n (n >= 1, plain decimal), or 0.
int cannonNumber(const std::string& name) {
    static const std::string prefix = std::string(tank::kCannonBase) + "_";
    if (!beginsWith(name, prefix) || name.size() == prefix.size()) return 0;
    int n = 0;
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size();
    auto [end, ec] = std::from_chars(first, last, n);
    if (ec != std::errc() || end != last || n < 1 || std::to_string(n) != std::string(first, last)) return 0;
    return n;
}

} // namespace

void Turret_Finishing_CS::describe(ClassBuilder<Turret_Finishing_CS>& c) {
    using T = Turret_Finishing_CS;
    c.field("Child_Flag", &T::Child_Flag)
        .field("Parent_Transform", &T::Parent_Transform)
        .field("Turret_Base", &T::Turret_Base)
        .field("Cannon_Base", &T::Cannon_Base)
        .field("Barrel_Base", &T::Barrel_Base);
}
ENG_COMPONENT_CLASS(Turret_Finishing_CS);

void Turret_Finishing_CS::onStart() {
    int barrels = 0;
    for (const auto& child : node().children())
        if (beginsWith(child->name(), tank::kBarrelBase)) ++barrels;
    if (barrels == 1)
        Single_Barrel();
    else
        Multi_Barrel();
}

void Turret_Finishing_CS::Single_Barrel() {
    Node* turret = node().find(tank::kTurretBase);
    Node* cannon = node().find(tank::kCannonBase);
    Node* barrel = node().find(tank::kBarrelBase);
    if (!turret || !cannon || !barrel) return Error_Report();
    Turret_Base = turret;
    Cannon_Base = cannon;
    Barrel_Base = barrel;
    barrel->setParent(cannon);
    cannon->setParent(turret);
    Finishing();
}

void Turret_Finishing_CS::Multi_Barrel() {
    if (Node* turret = node().find(tank::kTurretBase)) {
        Turret_Base = turret;
        // Every numbered cannon base, in ascending order. (Counting up only while the number stays below
        // the shrinking child count would leave the fourth and later guns of a turret behind.)
        std::vector<int> numbers;
        for (const auto& child : node().children())
            if (int n = cannonNumber(child->name())) numbers.push_back(n);
        std::sort(numbers.begin(), numbers.end());
        numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
        for (int n : numbers) {
            const std::string suffix = "_" + std::to_string(n);
            Node* cannon = node().find(std::string(tank::kCannonBase) + suffix);
            if (!cannon) continue;
            cannon->setParent(turret);
            Cannon_Base = cannon;
            if (Node* barrel = node().find(std::string(tank::kBarrelBase) + suffix)) {
                barrel->setParent(cannon);
                Barrel_Base = barrel;
            }
        }
    } else {
        Error_Report();
    }
    // Whatever base is still on the root was misnamed or lacks its partner.
    std::vector<Node*> left;
    for (const auto& child : node().children())
        if (beginsWith(child->name(), tank::kBarrelBase) || beginsWith(child->name(), tank::kCannonBase))
            left.push_back(child.get());
    for (size_t i = 0; i < left.size(); ++i)
        Error_Report();
    Finishing();
}

void Turret_Finishing_CS::Finishing() {
    assembledFrame_ = Time::frameCount();
    node().broadcast(tank::msg::Complete_Turret);
    if (Child_Flag) {
        if (Node* turret = Turret_Base.get()) turret->broadcast(tank::msg::Child_Turret);
    } else {
        Destroy(this);
    }
}

void Turret_Finishing_CS::Error_Report() {
    Log::error(kHierarchyError);
    Log::warning("Please confirm the names of 'Turret_Base', 'Cannon_Base', 'Barrel_Base'.");
    Destroy(this);
}

void Turret_Finishing_CS::onUpdate() {
    // Only a child turret that assembled cleanly waits here, and only until the frame after its assembly.
    if (going() || !Child_Flag || assembledFrame_ < 0 || Time::frameCount() <= assembledFrame_) return;
    Mount();
}

void Turret_Finishing_CS::Mount() {
    if (Node* parent = Parent_Transform.get()) {
        if (Node* base = parent->find(tank::kTurretBase)) {
            node().setParent(base);
        } else {
            Log::error(kHierarchyError);
            Log::warning("'Turret_Base' can not be found under the 'Parent Transform' of the child turret.");
        }
    } else {
        Log::error(kHierarchyError);
        Log::warning("'Parent Transform' for the child turret is not assigned.");
    }
    Destroy(this);
}
