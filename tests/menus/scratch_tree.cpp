/*
 * Loads the shooting range's target template and prints its node tree, indented by depth, with
 * each node's name, active state and count of mesh renderers; it asserts nothing.
 */
#include "content/game_setup.hpp"
#include "content/shooting_range.hpp"
#include "platform/core/templates.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "tests/test_support.hpp"
#include <iostream>
using namespace eng;
namespace {
void dump(const Node& n, int d) {
    int r = 0;
    for (auto& c : n.components()) if (dynamic_cast<MeshRenderer*>(c.get())) ++r;
    std::cout << std::string(d * 2, ' ') << n.name() << (n.activeSelf() ? "" : " [inactive]") << " r=" << r << "\n";
    // Depth 6 is the last level printed; deeper nodes are left out.
    for (auto& c : n.children()) if (d < 6) dump(*c, d + 1);
}
}
struct Scratch : testing_support::EngineTest {};
TEST_F(Scratch, Tree) {
    content::installSubsystems(*engine, {});
    content::registerShootingRangeTanks(*engine);
    Node* t = engine->templates().load(content::kShootingRangeTargetPath);
    dump(*t, 0);
}
