/*
 * Finishes an already built play scene: it adds the mission, the sounds and the player's chosen
 * colour. addPlaySceneFlow runs the others in order, since the siren node comes from the mission
 * and is passed on to the sound switch. Missing groups, player or destruction sound are skipped.
 */
#include "content/play_scene_flow.hpp"
#include "ads/hideallbanners.hpp"
#include "audio/game_clips.hpp"
#include "audio/sound_settings.hpp"
#include "content/menu_screens.hpp"
#include "content/mission_hud.hpp"
#include "core/tank_id_control.hpp"
#include "core/tank_names.hpp"
#include "menus/car_selection.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/templates.hpp"

using namespace eng;

namespace content {

namespace {

constexpr float kGameplayMusicVolume = sound_settings::kMusicVolume;

// Depth first, and the starting node itself can match; the first hit wins, so a repeated name
// yields the earliest in tree order.
Node* findBelow(Node& n, std::string_view name) {
    if (n.name() == name) return &n;
    for (const auto& c : n.children())
        if (Node* f = findBelow(*c, name)) return f;
    return nullptr;
}

} // namespace

void addPlaySceneSounds(Engine& engine, const PlaySceneSounds& sounds) {
    addMenuServices(engine);
    engine.createNode("Banners")->addComponent<hideallbanners>();

    Node* music = engine.createNode("Gameplay_Music");
    auto* source = music->addComponent<AudioSource>();
    source->setClip(game_clips::gameplayMusic());
    source->loop = true;
    source->volume = kGameplayMusicVolume;
    music->addComponent<musicOnOffLevelSelection>();

    Node* radio = engine.createNode("Radio_Chatter");
    radio->addComponent<AudioSource>()->playOnAwake = false;
    radio->addComponent<Bgsoundsgameplay>()->talkingsss = game_clips::radioTalk();

    auto* volume = engine.createNode("Sound_Effects_Switch")->addComponent<VolumeOnOff>();
    volume->SirenSound = sounds.siren;
    volume->CarExplosionSound = sounds.carExplosion;
    volume->TankEnginSound = sounds.tankEngine;
    volume->TankThudSound = sounds.tankThud;
}

// Fills only the two tank entries; the caller supplies the siren and explosion.
PlaySceneSounds tankSounds(Node& tankRoot) {
    PlaySceneSounds s;
    s.tankEngine = findBelow(tankRoot, "RoadWheels");
    s.tankThud = findBelow(tankRoot, tank::kMainBody);
    return s;
}

// Colours the live tank and also the template its Prefab_Path names, so a tank instantiated from
// that template later matches. An unregistered path leaves only the live tank painted.
void paintPlayerTank(Engine& engine, Node& tankRoot) {
    menus::wearChosenColour(tankRoot);
    if (auto* id = tankRoot.getComponent<Tank_ID_Control_CS>())
        if (engine.templates().has(id->Prefab_Path))
            if (Node* original = engine.templates().load(id->Prefab_Path)) menus::wearChosenColour(*original);
}

void addPlaySceneFlow(Engine& engine, const PlaySceneNodes& scene) {
    MissionSceneParts parts;
    parts.playerTank = scene.player;
    parts.carGroups = scene.groups;
    // Groups are switched off before the mission is added, so that it starts with none active.
    for (Node* g : scene.groups)
        if (g) g->setActive(false); // the level switches on the groups it uses
    parts.fireButton = engine.findNode("Fire_Button");
    MissionHud mission = addMissionToPlayScene(engine, parts);

    // Without a player the tank entries stay at their defaults, while the other sounds are still
    // set up.
    PlaySceneSounds sounds = scene.player ? tankSounds(*scene.player) : PlaySceneSounds{};
    sounds.siren = mission.siren;
    if (scene.destructionSound) sounds.carExplosion = scene.destructionSound->find("Destruction_Sound");
    addPlaySceneSounds(engine, sounds);
    if (scene.player) paintPlayerTank(engine, *scene.player);
}

} // namespace content
