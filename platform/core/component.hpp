// Components: behaviour attached to a node, called by the engine at the points of the frame.
#pragma once
#include "platform/core/message.hpp"
#include "platform/core/object.hpp"
#include "platform/core/routine.hpp"
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace eng {

class Node;
class Engine;
struct ClassInfo;
struct Collision;
class Collider;

// Which per-frame hooks a class overrides; the engine only calls those.
enum Hook : uint32_t {
    kHookUpdate = 1u << 0,
    kHookFixedUpdate = 1u << 1,
    kHookLateUpdate = 1u << 2,
    kHookGui = 1u << 3,
};

class Component : public Object {
public:
    ~Component() override;

    Node& node() const { return *node_; }
    Node* nodePtr() const { return node_; }
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled, and its node active in the hierarchy.
    bool isActiveAndEnabled() const;
    const std::string& className() const;

    virtual const ClassInfo& classInfo() const = 0;
    virtual std::shared_ptr<Component> cloneComponent() const = 0;

    // Routines run until they end, their component is removed, or its node is deactivated.
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

    // Scheduled calls in scaled game time; cancelled when the component is removed.
    void invoke(std::string name, std::function<void()> fn, float delay);
    void invokeRepeating(std::string name, std::function<void()> fn, float delay, float rate);
    void cancelInvoke(std::string_view name = {});
    bool isInvoking(std::string_view name) const;

    template <class T> T* getComponent() const;

    // --- hooks, called by the engine ---
    virtual void onCreate() {} // before anything else, when the node first joins the running scene
    virtual void onEnable() {}
    virtual void onStart() {} // before its first physics or frame step
    virtual void onUpdate() {}
    virtual void onFixedUpdate() {}
    virtual void onLateUpdate() {}
    virtual void onGui() {}
    virtual void onDisable() {}
    virtual void onRemove() {}
    virtual void onContactEnter(const Collision&) {}
    virtual void onContactStay(const Collision&) {}
    virtual void onContactExit(const Collision&) {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onJointBreak(float) {}
    virtual void onBecameVisible() {}
    virtual void onBecameInvisible() {}

protected:
    Component() = default;
    // Copies only what a copy of a template should inherit: the settings of the derived class and the flag.
    Component(const Component& o) : Object(o), enabled_(o.enabled_) {}

private:
    friend class Engine;
    friend class Node;
    Node* node_ = nullptr;
    const ClassInfo* info_ = nullptr; // cached at attach: the dispatch path avoids the virtual lookup
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    int slots_[4] = {-1, -1, -1, -1};
};

} // namespace eng
