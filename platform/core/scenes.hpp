// The scene list: scenes by name and index, each built by a function; loads happen at the next frame start.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Engine;

// A load in the background: progress goes 0..0.9 while loading, 1 once the scene runs.
struct SceneLoad {
    float progress = 0;
    bool isDone = false;
    bool allowSceneActivation = true;
};

// A scene that was built: which one, and the engine's frame count then (0: before the first frame).
struct SceneVisit {
    std::string name;
    int index = -1;
    long long frame = 0;
};

class SceneList {
public:
    using Builder = std::function<void(Engine&)>;

    void add(std::string name, Builder builder);
    int count() const { return static_cast<int>(scenes_.size()); }
    int indexOf(std::string_view name) const; // -1 when unknown
    const std::string& nameAt(int index) const;
    std::vector<std::string> names() const;

    // Asks for a load at the next frame start. Unknown names or indices log an error and change nothing.
    bool load(std::string_view name);
    bool load(int index);
    std::shared_ptr<SceneLoad> loadAsync(std::string_view name);
    std::shared_ptr<SceneLoad> loadAsync(int index);
    void reload();

    int activeIndex() const { return active_; }
    const std::string& activeName() const;

    // Called by the engine at frame start: performs a due load.
    void update(Engine& engine, float unscaledDt);
    // Builds a scene at once (for tests and the first scene); a load still waiting is dropped.
    bool loadNow(Engine& engine, int index);

    // The scenes built so far, oldest first; a run keeps the first kMaxVisits and counts the rest.
    static constexpr size_t kMaxVisits = 1000;
    const std::vector<SceneVisit>& visits() const { return visits_; }
    long long visitsDropped() const { return visitsDropped_; }

private:
    struct Entry {
        std::string name;
        Builder builder;
    };
    std::vector<Entry> scenes_;
    int active_ = -1;
    int pending_ = -1;
    std::shared_ptr<SceneLoad> pendingAsync_;
    float asyncElapsed_ = 0;
    std::vector<SceneVisit> visits_;
    long long visitsDropped_ = 0;
};

// Facade over the current engine's scene list.
struct Scenes {
    static bool load(std::string_view name);
    static bool load(int index);
    static std::shared_ptr<SceneLoad> loadAsync(std::string_view name);
    static std::shared_ptr<SceneLoad> loadAsync(int index);
    static void reload();
    static int activeIndex();
    static std::string activeName();
    static int count();
};

} // namespace eng
