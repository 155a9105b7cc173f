// Scene nodes: name, tag, layer, active flag, hierarchy, transform and an ordered list of components.
// A node made with Node::make is detached (a template, or a tree being built) until it joins the running
// scene; its components are created only then.
#pragma once
#include "platform/core/component.hpp"
#include "platform/core/message.hpp"
#include "platform/core/object.hpp"
#include "platform/math/quat.hpp"
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Engine;

enum class Space { World, Self };

class Node : public Object {
public:
    static std::shared_ptr<Node> make(std::string name = "Node");
    ~Node() override;

    // --- identity ---
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer);
    // Survives scene loads (only meaningful on a root).
    bool persistent() const { return persistent_; }
    void setPersistent(bool on) { persistent_ = on; }

    // --- activity ---
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool on);
    // Part of the running scene (not a template or a detached tree).
    bool isLive() const { return engine_ != nullptr; }
    Engine* engine() const { return engine_; }

    // --- hierarchy ---
    Node* parent() const { return parent_; }
    Node* root();
    // Moves this node under `parent` (nullptr: a scene root, or a detached root when detached).
    void setParent(Node* parent, bool keepWorldPose = true);
    // Adds a detached node as the last child; returns it.
    Node* addChild(std::shared_ptr<Node> child, bool keepWorldPose = false);
    Node* createChild(std::string name);
    int childCount() const { return static_cast<int>(children_.size()); }
    Node* child(int i) const { return children_[static_cast<size_t>(i)].get(); }
    const std::vector<std::shared_ptr<Node>>& children() const { return children_; }
    // A direct child by name, or a "/" path that descends one level per segment.
    Node* find(std::string_view path) const;
    int siblingIndex() const;
    void setSiblingIndex(int index);
    bool isChildOf(const Node* ancestor) const;
    // Path from the root, names joined by "/".
    std::string path() const;
    std::shared_ptr<Node> shared() { return std::static_pointer_cast<Node>(shared_from_this()); }

    // --- transform ---
    const Vec3& localPosition() const { return localPos_; }
    const Quat& localRotation() const { return localRot_; }
    const Vec3& localScale() const { return localScale_; }
    void setLocalPosition(const Vec3& p);
    void setLocalRotation(const Quat& q);
    void setLocalScale(const Vec3& s);
    Vec3 localEulerAngles() const { return localRot_.eulerAngles(); }
    void setLocalEulerAngles(const Vec3& e) { setLocalRotation(Quat::euler(e)); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);
    void setPositionAndRotation(const Vec3& p, const Quat& q);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(const Vec3& e) { setRotation(Quat::euler(e)); }

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 up() const { return rotation() * Vec3::up(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 transformPoint(const Vec3& local) const;
    Vec3 inverseTransformPoint(const Vec3& world) const;
    Vec3 transformDirection(const Vec3& local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(const Vec3& world) const { return Quat::inverse(rotation()) * world; }
    Vec3 transformVector(const Vec3& local) const { return rotation() * Vec3::scale(local, lossyScale()); }
    void translate(const Vec3& delta, Space space = Space::Self);
    void rotate(const Vec3& eulerDeg, Space space = Space::Self);
    void rotate(const Vec3& axis, float deg, Space space = Space::Self);
    void lookAt(const Vec3& target, const Vec3& up = Vec3::up());
    // Bumped whenever this node's world pose may have changed (own or ancestor's move).
    uint32_t poseVersion() const;

    // --- components ---
    template <class T, class... A> T* addComponent(A&&... args) {
        auto c = std::make_shared<T>(std::forward<A>(args)...);
        T* raw = c.get();
        attachComponent(std::move(c));
        return raw;
    }
    Component* attachComponent(std::shared_ptr<Component> c);
    template <class T> T* getComponent() const {
        for (const auto& c : components_)
            if (c && !c->removed())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (c && !c->removed())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // This node first, then its children depth first.
    template <class T> T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_ && isLive()) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (const auto& ch : children_)
            if (T* t = ch->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren(out, includeInactive);
        return out;
    }
    // This node first, then its parents.
    template <class T> T* getComponentInParent() const {
        for (const Node* n = this; n; n = n->parent_)
            if (T* t = n->getComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }
    Component* findComponent(std::string_view className) const;

    // --- messages: a missing receiver is never an error ---
    void send(MessageId message, const MessageArg& arg = {});
    void broadcast(MessageId message, const MessageArg& arg = {});
    // Sends to this node and then each parent up to the root.
    void sendUpwards(MessageId message, const MessageArg& arg = {});

    // A deep copy of this tree (detached), with references inside the tree pointed at the copy.
    std::shared_ptr<Node> clone() const;

private:
    friend class Engine;
    template <class T> void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_ && isLive()) return;
        for (const auto& c : components_)
            if (c && !c->removed())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (const auto& ch : children_)
            ch->collectInChildren(out, includeInactive);
    }
    void dispatch(uint32_t id, const MessageArg& arg);
    void collectBroadcastTargets(std::vector<Component*>& out) const;
    void structureChanged() const;
    void markPoseDirty();
    // A pose set to what it already is keeps its version: bounds and bodies built from it stay valid.
    template <class T> void setLocalPose(T& field, const T& value) {
        if (field == value) return;
        field = value;
        markPoseDirty();
    }
    void updateWorld() const;
    void refreshActive(bool parentActive);
    void compactComponents();
    void setEngineRecursive(Engine* e);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool persistent_ = false;
    bool hasRemovedComponents_ = false;
    Engine* engine_ = nullptr;
    Node* parent_ = nullptr;
    // Components of the active subtree in broadcast order, valid while the scene's structure is unchanged.
    std::shared_ptr<const std::vector<Component*>> broadcastCache_;
    uint64_t broadcastCacheVersion_ = 0;
    std::vector<std::shared_ptr<Node>> children_;
    std::vector<std::shared_ptr<Component>> components_;

    Vec3 localPos_;
    Quat localRot_;
    Vec3 localScale_ = Vec3::one();
    mutable Vec3 worldPos_;
    mutable Quat worldRot_;
    mutable Vec3 worldScale_ = Vec3::one();
    mutable bool worldDirty_ = true;
    mutable uint32_t poseVersion_ = 0;
};

template <class T> T* Component::getComponent() const {
    return node_ ? node_->getComponent<T>() : nullptr;
}

} // namespace eng
