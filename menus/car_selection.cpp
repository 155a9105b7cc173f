/*
 * Lets the player step through tank colours, stores the one on display, and applies stored choices
 * to materials. The selection screen keeps an index into its models, and confirming writes both
 * the class-wide flags and the preference that chosenTankColour later reads. Painting a tank
 * therefore needs no selection object to exist, only the stored number. The two texture components
 * work on their own renderer: one follows the active scene and its preference, the other
 * alternates textures by rescheduling itself.
 */
#include "menus/car_selection.hpp"
#include "core/pref_keys.hpp"
#include "core/scene_names.hpp"
#include "core/tank_names.hpp"
#include "menus/menu_common.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/class_wide_state.hpp"
#include "platform/core/prefs.hpp"
#include "platform/core/scenes.hpp"
#include "platform/math/random.hpp"
#include "platform/render/mesh_renderer.hpp"

using namespace eng;

namespace {
// The initialiser is wanted for its side effect, which hands the reset function to class_wide; the
// bool itself is never read.
[[maybe_unused]] const bool kJoined = class_wide::join(&CarSelectionManager::resetClassWideState);
constexpr int kColours = 3;
} // namespace

// ---------- CarSelectionManager ----------

bool CarSelectionManager::bluecar = false;
bool CarSelectionManager::whitecar = false;
bool CarSelectionManager::redcar = false;
bool CarSelectionManager::uptolevelselection = false;

void CarSelectionManager::resetClassWideState() {
    bluecar = whitecar = redcar = uptolevelselection = false;
}

void CarSelectionManager::describe(ClassBuilder<CarSelectionManager>& c) {
    using C = CarSelectionManager;
    c.field("pos", &C::pos);
    c.message<&C::CarslectionBtn>("CarslectionBtn")
        .message<&C::SelectionBack>("SelectionBack")
        .message<&C::nextv>("nextv")
        .message<&C::previousv>("previousv");
}
ENG_COMPONENT_CLASS(CarSelectionManager);

void CarSelectionManager::onStart() {
    menus::applyMenuMute({}, {});
    // The first model found shown sets the starting index, so the arrows continue from what is on
    // screen. With none shown the index stays 0.
    for (size_t i = 0; i < pos.size(); ++i)
        if (menus::shown(pos[i])) {
            index_ = static_cast<int>(i);
            break;
        }
}

void CarSelectionManager::CarslectionBtn() {
    static constexpr int kStored[kColours] = {pref_keys::kCarBlue, pref_keys::kCarWhite, pref_keys::kCarRed};
    bool* const flags[kColours] = {&bluecar, &whitecar, &redcar};
    // With pos[1] shown, the flags become false, true, false and the white value is stored. With
    // no model shown, flags and preference keep their old values, yet the main menu still loads.
    for (size_t i = 0; i < kColours && i < pos.size(); ++i) {
        if (!menus::shown(pos[i])) continue;
        for (size_t j = 0; j < kColours; ++j)
            *flags[j] = i == j;
        Prefs::setInt(pref_keys::kCar, kStored[i]);
    }
    Scenes::load(scene_names::kMainMenu);
    uptolevelselection = true;
}

void CarSelectionManager::SelectionBack() {
    Scenes::load(scene_names::kMainMenu);
}

void CarSelectionManager::nextv() {
    Step(1);
}

void CarSelectionManager::previousv() {
    Step(-1);
}

// The arrows walk round the colours and show the one they reach.
void CarSelectionManager::Step(int by) {
    const int n = static_cast<int>(pos.size());
    // An empty list must leave here, because the remainder below would divide by zero.
    if (n == 0) return;
    // The remainder of a negative number is negative in C++, so n is added before the second one:
    // stepping back from 0 with three models gives -1, then 2.
    index_ = ((index_ + by) % n + n) % n;
    for (int i = 0; i < n; ++i)
        menus::show(pos[static_cast<size_t>(i)], i == index_);
}

// ---------- changetexture ----------

void changetexture::describe(ClassBuilder<changetexture>& c) {
    c.message<&changetexture::Put_Skin>("Put_Skin");
}
ENG_COMPONENT_CLASS(changetexture);

void changetexture::onStart() {
    Put_Skin(random::range(0, kFirstRandomSkins));
}

void changetexture::onUpdate() {
    // The preference is read again each frame, so a new choice shows without any notification. In
    // other scenes the random skin from the start stays.
    const std::string scene = Scenes::activeName();
    if (scene == scene_names::kCarSelection)
        Put_Skin(Prefs::getInt(pref_keys::kCarSelected));
    else if (scene == scene_names::kLevels)
        Put_Skin(Prefs::getInt(pref_keys::kCarSelectedNow));
}

void changetexture::Put_Skin(int skin) {
    if (skin < 0 || skin >= pref_keys::kSkinCount || skin >= static_cast<int>(m_MainTexture.size())) return;
    auto* renderer = getComponent<MeshRenderer>();
    if (!renderer) return;
    const TexturePtr& texture = m_MainTexture[static_cast<size_t>(skin)];
    // Writing to the shared material changes the look of every renderer that uses it; skins from 6
    // up go through this renderer's own material instead.
    if (skin < kSharedSkins) {
        if (const MaterialPtr& shared = renderer->sharedMaterial()) shared->mainTexture = texture;
    } else {
        renderer->material()->mainTexture = texture;
    }
}

// ---------- changetextureColor ----------

void changetextureColor::describe(ClassBuilder<changetextureColor>&) {}
ENG_COMPONENT_CLASS(changetextureColor);

void changetextureColor::onStart() {
    invoke(
        "Show0", [this] { Show(0); }, kFirstDelay);
}

void changetextureColor::Show(int texture) {
    if (texture < static_cast<int>(m_MainTexture.size()))
        if (auto* renderer = getComponent<MeshRenderer>())
            renderer->material()->mainTexture = m_MainTexture[static_cast<size_t>(texture)];
    // Flips 0 to 1 and 1 to 0. The next call is scheduled even when a texture or renderer is
    // missing, so the alternation never stops by itself.
    const int next = 1 - texture;
    invoke(
        next == 0 ? "Show0" : "Show1", [this, next] { Show(next); }, kInterval);
}

// ---------- the player's colour ----------

namespace menus {

Color tankColour(int car) {
    switch (car) {
    case pref_keys::kCarBlue:
        return {0.22f, 0.36f, 0.72f, 1};
    case pref_keys::kCarWhite:
        return {0.86f, 0.87f, 0.84f, 1};
    case pref_keys::kCarRed:
        return {0.70f, 0.16f, 0.12f, 1};
    default:
        return {0.36f, 0.4f, 0.22f, 1}; // the factory olive
    }
}

std::optional<Color> chosenTankColour() {
    const int car = Prefs::getInt(pref_keys::kCar);
    // Checked before asking for the colour because tankColour answers any other number with olive,
    // which would paint a tank although nothing was chosen.
    if (car != pref_keys::kCarBlue && car != pref_keys::kCarWhite && car != pref_keys::kCarRed)
        return std::nullopt;
    return tankColour(car);
}

MaterialPtr paintTank(Node& tankRoot, const Color& colour) {
    Node* body = tankRoot.find(tank::kMainBody);
    auto* hull = body ? body->getComponent<MeshRenderer>() : nullptr;
    if (!hull || !hull->sharedMaterial()) return nullptr;
    // Holds the original material for the comparisons below. The loop replaces the hull's material
    // too, so comparing with the hull's current one would stop matching the remaining parts.
    const MaterialPtr paint = hull->sharedMaterial();
    // Painting a copy leaves other objects that share the original material in their old colour.
    auto painted = std::make_shared<Material>(*paint);
    painted->color = colour;
    for (MeshRenderer* r : tankRoot.getComponentsInChildren<MeshRenderer>(true))
        if (r->sharedMaterial() == paint) r->setSharedMaterial(painted);
    return painted;
}

void wearChosenColour(Node& tankRoot) {
    if (const std::optional<Color> colour = chosenTankColour()) paintTank(tankRoot, *colour);
}

} // namespace menus
