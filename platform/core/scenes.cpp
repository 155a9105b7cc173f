/*
 * Holds the list of scenes and switches between them. load() and loadAsync() only note the wanted
 * index; update() makes the switch later, so a scene can ask for its successor without being torn
 * down in the middle of its own code. loadNow() does the actual work at once: save preferences,
 * clear the old scene, run the builder. The static facade at the end forwards to the current
 * engine's list.
 */
#include "platform/core/scenes.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/prefs.hpp"
#include "platform/core/reflection.hpp"
#include <algorithm>

namespace eng {

namespace {
// A background load reports progress over this much real time before the scene may switch.
constexpr float kAsyncLoadSeconds = 0.25f;
// nameAt() returns a reference, so it needs a lasting empty string for an index out of range.
const std::string kNoScene;
} // namespace

void SceneList::add(std::string name, Builder builder) {
    for (auto& e : scenes_)
        if (e.name == name) {
            // Replaced in place, so the scene keeps its index and nothing that stores indices is
            // upset.
            e.builder = std::move(builder);
            return;
        }
    scenes_.push_back({std::move(name), std::move(builder)});
}

int SceneList::indexOf(std::string_view name) const {
    for (size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i].name == name) return static_cast<int>(i);
    return -1;
}

const std::string& SceneList::nameAt(int index) const {
    if (index < 0 || index >= count()) return kNoScene;
    return scenes_[static_cast<size_t>(index)].name;
}

std::vector<std::string> SceneList::names() const {
    std::vector<std::string> out;
    for (const auto& e : scenes_)
        out.push_back(e.name);
    return out;
}

const std::string& SceneList::activeName() const {
    return nameAt(active_);
}

bool SceneList::load(std::string_view name) {
    int i = indexOf(name);
    if (i < 0) {
        Log::error("Scene '" + std::string(name) + "' is not in the scene list.");
        return false;
    }
    return load(i);
}

bool SceneList::load(int index) {
    if (index < 0 || index >= count()) {
        Log::error("Scene index " + std::to_string(index) + " is not in the scene list.");
        return false;
    }
    // The latest request wins: it replaces a waiting one and drops its progress handle.
    pending_ = index;
    pendingAsync_.reset();
    return true;
}

std::shared_ptr<SceneLoad> SceneList::loadAsync(std::string_view name) {
    int i = indexOf(name);
    if (i < 0) {
        Log::error("Scene '" + std::string(name) + "' is not in the scene list.");
        return nullptr;
    }
    return loadAsync(i);
}

std::shared_ptr<SceneLoad> SceneList::loadAsync(int index) {
    if (index < 0 || index >= count()) {
        Log::error("Scene index " + std::to_string(index) + " is not in the scene list.");
        return nullptr;
    }
    pending_ = index;
    pendingAsync_ = std::make_shared<SceneLoad>();
    asyncElapsed_ = 0;
    return pendingAsync_;
}

void SceneList::reload() {
    // A negative index means no scene has been loaded yet. Like any load, this one waits for
    // update().
    if (active_ >= 0) load(active_);
}

void SceneList::update(Engine& engine, float unscaledDt) {
    if (pending_ < 0) return;
    if (pendingAsync_) {
        asyncElapsed_ += unscaledDt;
        // Progress follows the clock: 0.125 s gives 0.45, and from 0.25 s on it rests at 0.9. It
        // stays there until allowSceneActivation permits the switch.
        pendingAsync_->progress = std::min(0.9f, 0.9f * asyncElapsed_ / kAsyncLoadSeconds);
        if (pendingAsync_->progress < 0.9f || !pendingAsync_->allowSceneActivation) return;
    }
    int index = pending_;
    // Taken out first because loadNow() clears pendingAsync_; the local copy lets the handle be
    // marked done after the builder has run.
    auto async = std::move(pendingAsync_);
    pending_ = -1;
    pendingAsync_.reset();
    loadNow(engine, index);
    if (async) {
        async->progress = 1;
        async->isDone = true;
    }
}

bool SceneList::loadNow(Engine& engine, int index) {
    if (index < 0 || index >= count()) {
        Log::error("Scene index " + std::to_string(index) + " is not in the scene list.");
        return false;
    }
    // Done while the old scene still exists. The result is not checked, so a failed save does not
    // stop the switch.
    engine.prefs().save();
    engine.clearScene();
    // A scene built now supersedes a load that was still waiting.
    pending_ = -1;
    // Cleared before the builder runs, so a load requested by the builder itself survives and is
    // carried out by a later update().
    pendingAsync_.reset();
    // Set ahead of the builder, which therefore already sees the new scene as active.
    active_ = index;
    // The history keeps the first kMaxVisits entries; later visits are only counted.
    if (visits_.size() < kMaxVisits)
        visits_.push_back({scenes_[static_cast<size_t>(index)].name, index, engine.clock().frameCount});
    else
        ++visitsDropped_;
    // A copy, because the builder may call add(), which can move or replace the stored one while
    // it runs.
    auto builder = scenes_[static_cast<size_t>(index)].builder;
    if (builder) builder(engine);
    engine.sceneBuilt();
    return true;
}

namespace {
// Null without a running engine; the facade then returns false, null, -1, an empty name or 0.
SceneList* list() {
    return Engine::current() ? &Engine::current()->scenes() : nullptr;
}
} // namespace

bool Scenes::load(std::string_view name) {
    return list() && list()->load(name);
}
bool Scenes::load(int index) {
    return list() && list()->load(index);
}
std::shared_ptr<SceneLoad> Scenes::loadAsync(std::string_view name) {
    return list() ? list()->loadAsync(name) : nullptr;
}
std::shared_ptr<SceneLoad> Scenes::loadAsync(int index) {
    return list() ? list()->loadAsync(index) : nullptr;
}
void Scenes::reload() {
    if (list()) list()->reload();
}
int Scenes::activeIndex() {
    return list() ? list()->activeIndex() : -1;
}
std::string Scenes::activeName() {
    return list() ? list()->activeName() : std::string();
}
int Scenes::count() {
    return list() ? list()->count() : 0;
}

} // namespace eng
