// The enemy police car as a plain node tree, its burnt wreck, its effects, its shot, and the scene's car
// destruction sound. No behaviour is attached here; the enemy components go on the nodes named below.
//
// A car numbered N ("Police_Car_N" once numbered) faces +z and stands with its wheels on y = 0:
//
//   Police_Car_N               the car: moved as a whole; the car's own behaviour goes here
//     PoliceN                  tag "CarN": the visible body (one mesh), a kinematic body and its box;
//                              it stands at the middle of the car, so a lock-on on it aims at the car
//       Car_Contact            tag "Car": the bumpers' box, what touching the tank means
//       HurdleN                tag "HurdleN", layer 2: the trigger a shell enters to wreck the car
//       Light_Bar              the roof bar; its own sound source plays horn and sirens
//         Light_Red            a red point light and its lens, turned or flickered
//         Light_Blue           the same in blue
//       Police_Gun             a small roof gun that can turn to aim
//         Muzzle               where its shots leave
//       Siren                  inactive: a looping siren source, switched on near the player
//     Smoke, Fire, Explosion   inactive effects, moved to the body and switched on when it is wrecked
#pragma once
#include "platform/core/engine.hpp"
#include "platform/core/templates.hpp"
#include <memory>
#include <string_view>

namespace content {

inline constexpr std::string_view kPoliceCarPath = "Cars/Police";
inline constexpr std::string_view kPoliceWreckPath = "Cars/Police_Wreck";
inline constexpr std::string_view kPoliceShotPath = "Effects/Police_Shot"; // tag "bullet"
inline constexpr std::string_view kPoliceGunFlashPath = "Effects/Police_Gun_Flash";

struct PoliceCarNodes {
    eng::Node* root = nullptr;
    eng::Node* body = nullptr;
    eng::Node* contact = nullptr;
    eng::Node* hurdle = nullptr;
    eng::Node* lightBar = nullptr;
    eng::Node* redLight = nullptr;
    eng::Node* blueLight = nullptr;
    eng::Node* gun = nullptr;
    eng::Node* muzzle = nullptr;
    eng::Node* siren = nullptr;
    eng::Node* smoke = nullptr;
    eng::Node* fire = nullptr;
    eng::Node* explosion = nullptr;
    int number = 0; // 0 until numbered
};

struct PoliceCarSize {
    static constexpr float kLength = 4.6f;
    static constexpr float kWidth = 1.9f;
    static constexpr float kHeight = 1.5f;     // roof, without the light bar
    static constexpr float kBodyCentre = 0.8f; // the body node's height above the road
};

// The car's tree, unnumbered (body "Police", hurdle "Hurdle", tags "Car" and "Hurdle" without numbers).
std::shared_ptr<eng::Node> makePoliceCar();
// The burnt wreck left where a car is destroyed: a charred shell that smokes and burns for a while, a
// static box that shells and tanks meet, and an obstacle mark for the navigation. Its origin is where the
// car's body node was, so a copy made at the body's pose stands on the road.
std::shared_ptr<eng::Node> makePoliceWreck();
// Registers the car, the wreck, the police shot and the gun flash (the effect templates too).
void registerPoliceTemplates(eng::TemplateLibrary& library);

// The parts of a car tree by their names (numbered or not); missing parts stay null.
PoliceCarNodes findPoliceCarParts(eng::Node& root);
// Gives car number n (1..21) its names and tags.
void numberPoliceCar(eng::Node& root, int n);
// A numbered car placed in the running scene.
PoliceCarNodes spawnPoliceCar(eng::Engine& engine, int n, const eng::Vec3& position, float headingDeg,
                              eng::Node* parent = nullptr);

// The scene's destruction sound: "wait4secFun" holding the inactive "Destruction_Sound", whose source
// plays the crash each time the node is switched on.
eng::Node* addCarDestructionSound(eng::Engine& engine);

} // namespace content
