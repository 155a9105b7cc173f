// PlayScene's enemy side: which components the police cars and the scene carry. The city and the car trees
// are built in play_scene.cpp and police_car.cpp; only behaviour is attached here.
//
// Per car, the parts to attach to (police_car.hpp has the tree):
//   car.root        the numbered car behaviour (distance keeping, destruction) and, where the straight line
//                   would meet a building, navigation pursuit; city::layout().carSpawns[N - 1]
//                   .clearLineToStart tells which cars start with a clear line to the tank
//   car.body        "Police"N: the field that the destruction hides
//   car.smoke, car.fire, car.explosion, and the template content::kPoliceWreckPath for the wreck
//   car.lightBar    light and siren control (its AudioSource is the bar's own sound; the clips are in
//                   police_sounds.hpp), car.redLight / car.blueLight for the light components
//   car.gun, car.muzzle   the police gun; it fires content::kPoliceShotPath with a
//                   content::kPoliceGunFlashPath flash
//   car.siren       the node that the sirens by distance switch on and off
// Scene-wide: scene.destructionSound ("wait4secFun", whose child "Destruction_Sound" is the sound node),
// scene.player, scene.groups (the six level groups).
#include "content/play_scene.hpp"

namespace content {

void equipPoliceCar(eng::Engine&, const PoliceCarNodes&, eng::Node&) {}

void equipPlayScene(eng::Engine&, const PlaySceneNodes&) {}

} // namespace content
