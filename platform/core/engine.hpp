// The engine: owns the running scene, the clock, the subsystems and the frame loop.
// Game code reaches the current engine through the static facades (Time, Scenes, Templates, ...).
#pragma once
#include "platform/core/node.hpp"
#include "platform/core/routine.hpp"
#include "platform/core/screen.hpp"
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class InputSystem;
class PrefStore;
class SceneList;
class TemplateLibrary;
struct Clock;

struct EngineConfig {
    bool headless = true;
    float frameTime = 1.0f / 60.0f; // the fixed frame time of headless runs
    int screenWidth = 1280;
    int screenHeight = 720;
    std::string prefsPath; // empty: the user's data folder
    uint64_t seed = 1;
    ScreenInsets safeArea; // pixels the interface keeps clear at each edge
    float screenDpi = 0;   // pixels per inch; 0: not known (the renderer asks the display)
};

// A facility with its own work at fixed points of the frame (physics, rendering, audio, ...).
class Subsystem {
public:
    virtual ~Subsystem() = default;
    // Frame start, before a pending scene switch: input devices deliver what happened since the last frame.
    virtual void pollInput(const Clock&) {}
    virtual void beginFrame() {}
    virtual void simulate(float) {}   // one fixed step, after the components' physics steps
    virtual void afterSimulate() {}   // contact, trigger and joint notifications
    virtual void afterLateUpdate() {} // visibility
    virtual void render() {}
    virtual void afterGui() {} // present
    virtual void endFrame() {}
    virtual void sceneUnloaded() {} // the old scene is gone; a new one is about to be built
    virtual void sceneLoaded() {}   // a scene has just been built, before its first frame
    // The app went to the background or lost focus (true), or came back (false).
    virtual void appSuspended(bool) {}
};

struct Clock {
    float deltaTime = 0; // scaled frame time
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    double time = 0; // scaled game time
    double unscaledTime = 0;
    double fixedTime = 0;
    double realtimeSinceStartup = 0;
    int64_t frameCount = 0;
    bool inFixedStep = false;
    double accumulator = 0;
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* current();
    static Engine& require();

    const EngineConfig& config() const { return config_; }
    bool headless() const { return config_.headless; }

    // One frame of the given length (headless runs pass config().frameTime).
    void frame(float dt);
    void frame() { frame(config_.frameTime); }
    void runFrames(int n);
    void runSeconds(float seconds);

    // --- the scene ---
    Node* addRoot(std::shared_ptr<Node> node);
    Node* createNode(std::string name, Node* parent = nullptr);
    const std::vector<std::shared_ptr<Node>>& roots() const { return roots_; }
    // An active node by name, or a "/" path from a root ("Tank/MainBody").
    Node* findNode(std::string_view nameOrPath) const;
    Node* findWithTag(std::string_view tag) const;
    std::vector<Node*> findAllWithTag(std::string_view tag) const;
    void forEachNode(const std::function<void(Node&)>& fn) const;
    template <class T> T* findComponent() const;
    template <class T> std::vector<T*> findComponents() const;

    // A live copy of a node tree (a template or a scene node) at a world pose.
    Node* instantiate(const Node& original, Node* parent = nullptr);
    Node* instantiate(const Node& original, const Vec3& position, const Quat& rotation,
                      Node* parent = nullptr);

    // Removal at the end of the frame, after `delay` seconds of game time, or at once.
    void remove(Node* node, float delay = 0);
    void remove(Component* component, float delay = 0);
    void removeNow(Node* node);
    void removeNow(Component* component);
    // Removes every non-persistent root now (scene unload).
    void clearScene();
    // Tells the subsystems that a scene has been built (the scene list calls it after each build).
    void sceneBuilt();

    // --- subsystems ---
    Clock& clock() { return clock_; }
    // The input subsystem, joined on first use (defined in platform/input, which sits above the core).
    InputSystem& input();
    InputSystem* inputIfAny() const { return input_; }
    PrefStore& prefs() { return *prefs_; }
    SceneList& scenes() { return *scenes_; }
    const SceneList& scenes() const { return *scenes_; }
    TemplateLibrary& templates() { return *templates_; }
    void addSubsystem(std::unique_ptr<Subsystem> s);
    template <class S> S* subsystem() const {
        for (const auto& s : subsystems_)
            if (auto* p = dynamic_cast<S*>(s.get())) return p;
        return nullptr;
    }

    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    void setScreenSize(int w, int h) { screenWidth_ = w, screenHeight_ = h; }
    // Pixels per inch of the screen, 0 when not known.
    float screenDpi() const { return screenDpi_; }
    void setScreenDpi(float dpi) { screenDpi_ = dpi > 0 ? dpi : 0; }
    const ScreenInsets& safeArea() const { return safeArea_; }
    void setSafeArea(const ScreenInsets& insets) { safeArea_ = insets; }
    // The screen inside the safe-area insets, in pixels from the lower-left corner.
    Rect safeRect() const { return insetRect(float(screenWidth_), float(screenHeight_), safeArea_); }

    // The app's lifecycle, as the platform reports it (window focus, minimising, a phone sending the app
    // away) or an input script plays it. Going to the background tells the scene first (the named
    // message kAppSuspendedMessage, application.hpp, with true), then the subsystems (sound pauses), then
    // saves the preference store; coming back tells the scene (false) and the subsystems (sound goes on).
    // Repeating the current state does nothing.
    void setAppSuspended(bool suspended);
    bool appSuspended() const { return appSuspended_; }

    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Bumped by every change of hierarchy, activity or component lists; caches of the scene compare it.
    uint64_t structureVersion() const { return structureVersion_; }
    // Bumped whenever a node's pose is set to a new value; caches of poses compare it.
    uint64_t poseChanges() const { return poseChanges_; }
    // Held while a subsystem calls into components with a list of the scene in hand: removals that would
    // reshape such a list wait until no dispatch is running.
    class DispatchScope {
    public:
        explicit DispatchScope(Engine& e) : e_(e) { ++e_.dispatchDepth_; }
        ~DispatchScope() { --e_.dispatchDepth_; }
        DispatchScope(const DispatchScope&) = delete;
        DispatchScope& operator=(const DispatchScope&) = delete;

    private:
        Engine& e_;
    };

private:
    friend class Node;
    friend class Component;
    // --- used by Node and Component ---
    void componentJoined(Component& c);
    void componentEnabledChanged(Component& c, bool enabled);
    void nodeActivityChanged(Node& n, bool active);
    RoutineId startRoutine(Component& owner, Routine routine);
    void stopRoutine(Component& owner, RoutineId id);
    void stopRoutines(const Component& owner);
    void schedule(Component& owner, std::string name, std::function<void()> fn, float delay, float rate);
    void cancelScheduled(const Component& owner, std::string_view name);
    bool isScheduled(const Component& owner, std::string_view name) const;
    void detachFromScene(Node* node);

    struct Impl;
    void runStarts();
    void runFixedSteps();
    void runHookList(int list);
    void resumeRoutines(int phase);
    void runScheduled();
    void processRemovals();
    void removeNodeNow(Node* node);
    void createTree(Node& node);
    void disposeComponent(Component& c);

    EngineConfig config_;
    Clock clock_;
    std::vector<std::shared_ptr<Node>> roots_;
    InputSystem* input_ = nullptr; // owned by subsystems_
    std::unique_ptr<PrefStore> prefs_;
    std::unique_ptr<SceneList> scenes_;
    std::unique_ptr<TemplateLibrary> templates_;
    std::vector<std::unique_ptr<Subsystem>> subsystems_;
    std::unique_ptr<Impl> impl_;
    int screenWidth_ = 1280;
    int screenHeight_ = 720;
    float screenDpi_ = 0;
    ScreenInsets safeArea_;
    bool appSuspended_ = false;
    bool quitRequested_ = false;
    uint64_t structureVersion_ = 1;
    uint64_t poseChanges_ = 1;
    int dispatchDepth_ = 0;
};

template <class T> T* Engine::findComponent() const {
    for (const auto& r : roots_)
        if (T* t = r->getComponentInChildren<T>()) return t;
    return nullptr;
}

template <class T> std::vector<T*> Engine::findComponents() const {
    std::vector<T*> out;
    for (const auto& r : roots_)
        for (T* t : r->getComponentsInChildren<T>())
            out.push_back(t);
    return out;
}

// Facade over the current engine's clock.
struct Time {
    static float deltaTime(); // the fixed step inside a physics step
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static void setFixedDeltaTime(float dt);
    static float timeScale();
    static void setTimeScale(float s);
    static float time();
    static float unscaledTime();
    static float realtimeSinceStartup();
    static int64_t frameCount();
};

// Short forms used all over the game code.
inline void Destroy(Node* n, float delay = 0) {
    Engine::require().remove(n, delay);
}
inline void Destroy(Component* c, float delay = 0) {
    Engine::require().remove(c, delay);
}
inline void DestroyNow(Node* n) {
    Engine::require().removeNow(n);
}
inline void DestroyNow(Component* c) {
    Engine::require().removeNow(c);
}

} // namespace eng
