/*
 * Keeps a tree of nodes whose world pose, activity and message receivers are derived from local
 * state and cached. Parents own their children through shared pointers, while children point back
 * with raw ones. Local pose changes only mark the subtree dirty, and the next world read
 * recomputes it from the top down. Changes to hierarchy, activity or components raise the engine's
 * structure version, which tells broadcast when its receiver list is stale. A node without an
 * engine is detached: it stores state, but messages, routines and timers do nothing on it.
 */
#include "platform/core/node.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/reflection.hpp"
#include <algorithm>

namespace eng {

namespace {
bool finite(const Vec3& v) {
    return v.isFinite();
}

void reportNonFinite(const Node& n, const char* what) {
    Log::warning(std::string("Ignored a non-finite ") + what + " for node '" + n.name() + "'.");
}

// Divides per axis and yields 0 where the divisor is 0, so a flattened parent axis cannot put
// infinities into a local pose: (6, 4, 5) by (2, 0, 1) gives (3, 0, 5).
Vec3 safeDivide(const Vec3& v, const Vec3& s) {
    auto d = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {d(v.x, s.x), d(v.y, s.y), d(v.z, s.z)};
}
} // namespace

std::shared_ptr<Node> Node::make(std::string name) {
    auto n = std::make_shared<Node>();
    n->name_ = std::move(name);
    return n;
}

Node::~Node() = default;

Component::~Component() = default;

void Node::setLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::warning("Layer " + std::to_string(layer) + " for node '" + name_ +
                     "' is outside 0..31; ignored.");
        return;
    }
    layer_ = layer;
}

// ---------- activity ----------

void Node::setActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

// Works out the effective flag from the parent's and this node's own, then passes it down.
// Children depend on this node only through that flag, so an unchanged result ends the walk. A
// child switched off itself stays inactive when its parent comes back on.
void Node::refreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_;
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    structureChanged();
    if (engine_) engine_->nodeActivityChanged(*this, now);
    // The size is read again at each step and no iterator is held, so the loop stays valid if the
    // engine call above leads to children being added.
    for (size_t i = 0; i < children_.size(); ++i)
        children_[i]->refreshActive(now);
}

// ---------- hierarchy ----------

Node* Node::root() {
    Node* n = this;
    while (n->parent_)
        n = n->parent_;
    return n;
}

// Strict: a node is not its own child, which is why callers test for the node itself separately.
bool Node::isChildOf(const Node* ancestor) const {
    for (const Node* p = parent_; p; p = p->parent_)
        if (p == ancestor) return true;
    return false;
}

void Node::setEngineRecursive(Engine* e) {
    engine_ = e;
    for (auto& c : children_)
        c->setEngineRecursive(e);
}

// Moves a node within its tree, or from a detached tree into the scene. Every refusal comes before
// the first change, so a rejected move leaves both trees as they were. A live node cannot go under
// a detached one, and a detached node cannot be left without a parent to own it.
void Node::setParent(Node* newParent, bool keepWorldPose) {
    if (newParent == parent_) return;
    if (newParent == this || (newParent && newParent->isChildOf(this))) {
        Log::error("Cannot move node '" + name_ + "' under itself or one of its own children.");
        return;
    }
    if (engine_ && newParent && !newParent->engine_) {
        Log::error("Cannot move node '" + name_ + "' of the running scene under the detached node '" +
                   newParent->name_ + "'.");
        return;
    }
    if (!engine_ && !newParent) {
        Log::error("Cannot detach node '" + name_ + "' from a tree outside the scene: nothing would own it.");
        return;
    }
    // The world pose has to be read while parent_ still names the old parent, because these
    // getters compute through it.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    // Holds a reference across the move; erasing the node from its old parent could otherwise
    // destroy it here.
    std::shared_ptr<Node> self = shared();

    // Leave the old owner.
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::find(sib.begin(), sib.end(), self));
    } else if (engine_) {
        engine_->detachFromScene(this);
    }

    // Null only when the new parent is detached. Without a new parent the checks above guarantee
    // that engine_ is set, so addRoot has an engine to work on.
    Engine* target = newParent ? newParent->engine_ : engine_;
    structureChanged();
    parent_ = newParent;
    if (newParent)
        newParent->children_.push_back(self);
    else
        target->addRoot(self); // a live node becomes a scene root

    // Solves updateWorld backwards for the local pose. With no rotation, world x 10 under a parent
    // at 4 with scale 2 becomes local (10 - 4) / 2 = 3, and 4 + 2 * 3 gives 10 again.
    if (keepWorldPose) {
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::one();
        localScale_ = safeDivide(ws, ps);
        if (parent_) {
            localRot_ = Quat::inverse(parent_->rotation()) * wr;
            localPos_ = safeDivide(Quat::inverse(parent_->rotation()) * (wp - parent_->position()), ps);
        } else {
            localRot_ = wr;
            localPos_ = wp;
        }
    }
    // Clearing the flag gets markPoseDirty past its early return, so the whole subtree is marked
    // under the new parent.
    worldDirty_ = false;
    markPoseDirty();
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
    // Runs last, so that links, pose and activity are settled before the engine creates the tree.
    // The engine pointer must be set on every node first, since a node without one counts as
    // detached.
    if (!engine_ && target) {
        setEngineRecursive(target);
        target->createTree(*this);
    }
}

Node* Node::addChild(std::shared_ptr<Node> child, bool keepWorldPose) {
    Node* raw = child.get();
    if (!raw) return nullptr;
    // A child that already has an owner must be unlinked from it, which setParent does. The rest
    // of this method handles only detached roots.
    if (raw->parent_ || raw->engine_) {
        raw->setParent(this, keepWorldPose);
        return raw;
    }
    // Adopting an ancestor, or the node itself, would close a loop of owning pointers and make
    // every walk up the parents endless.
    if (raw == this || isChildOf(raw)) {
        Log::error("Cannot add node '" + raw->name_ + "' under itself.");
        return nullptr;
    }
    if (keepWorldPose) {
        // A detached root's local pose is its world pose.
        Vec3 wp = raw->localPos_;
        Quat wr = raw->localRot_;
        Vec3 ps = lossyScale();
        raw->localRot_ = Quat::inverse(rotation()) * wr;
        raw->localPos_ = safeDivide(Quat::inverse(rotation()) * (wp - position()), ps);
        raw->localScale_ = safeDivide(raw->localScale_, ps);
    }
    raw->parent_ = this;
    children_.push_back(std::move(child));
    structureChanged();
    raw->worldDirty_ = false;
    raw->markPoseDirty();
    raw->refreshActive(activeInHierarchy_);
    if (engine_) {
        raw->setEngineRecursive(engine_);
        engine_->createTree(*raw);
    }
    return raw;
}

Node* Node::createChild(std::string name) {
    return addChild(make(std::move(name)));
}

// Consumes one segment per round and takes the first child with that name. For "a/b" it looks for
// "a" here, then "b" under it. A missing segment or an empty path gives null; a trailing slash is
// ignored.
Node* Node::find(std::string_view path) const {
    const Node* n = this;
    while (!path.empty() && n) {
        size_t slash = path.find('/');
        std::string_view seg = path.substr(0, slash);
        const Node* next = nullptr;
        for (const auto& c : n->children_)
            if (c->name_ == seg) {
                next = c.get();
                break;
            }
        n = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Node*>(n == this ? nullptr : n);
}

int Node::siblingIndex() const {
    if (!parent_) return 0;
    const auto& sib = parent_->children_;
    for (size_t i = 0; i < sib.size(); ++i)
        if (sib[i].get() == this) return static_cast<int>(i);
    return 0;
}

void Node::setSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    auto self = shared();
    sib.erase(std::find(sib.begin(), sib.end(), self));
    // Clamped after the erase, so the index refers to the list without this node: with three
    // siblings, index 5 becomes 2 and the node goes last.
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, self);
    structureChanged();
}

// Starts with the root's own name, whereas find starts at the children of the node it is called
// on, so the result cannot be passed unchanged to the root's find.
std::string Node::path() const {
    std::string p = name_;
    for (const Node* n = parent_; n; n = n->parent_)
        p = n->name_ + "/" + p;
    return p;
}

// ---------- transform ----------

void Node::markPoseDirty() {
    if (engine_) ++engine_->poseChanges_;
    if (worldDirty_) return; // a dirty node's whole subtree is dirty already
    worldDirty_ = true;
    for (auto& c : children_)
        c->markPoseDirty();
}

void Node::updateWorld() const {
    if (!worldDirty_) return;
    if (parent_) {
        parent_->updateWorld();
        worldRot_ = parent_->worldRot_ * localRot_;
        worldScale_ = Vec3::scale(parent_->worldScale_, localScale_);
        // The local offset is scaled, then rotated, then moved by the parent. With no rotation,
        // local x 3 under a parent at 10 with scale 2 lands at 10 + 2 * 3 = 16.
        worldPos_ = parent_->worldPos_ + parent_->worldRot_ * Vec3::scale(parent_->worldScale_, localPos_);
    } else {
        worldRot_ = localRot_;
        worldScale_ = localScale_;
        worldPos_ = localPos_;
    }
    worldDirty_ = false;
    ++poseVersion_;
}

// The version rises on recomputation, not on each setter call: two moves with no world read
// between them add 1. Updating first makes pending moves count.
uint32_t Node::poseVersion() const {
    updateWorld();
    return poseVersion_;
}

void Node::setLocalPosition(const Vec3& p) {
    if (!finite(p)) return reportNonFinite(*this, "position");
    setLocalPose(localPos_, p);
}

void Node::setLocalRotation(const Quat& q) {
    if (!q.isFinite()) return reportNonFinite(*this, "rotation");
    setLocalPose(localRot_, q.normalized());
}

void Node::setLocalScale(const Vec3& s) {
    if (!finite(s)) return reportNonFinite(*this, "scale");
    setLocalPose(localScale_, s);
}

Vec3 Node::position() const {
    updateWorld();
    return worldPos_;
}

Quat Node::rotation() const {
    updateWorld();
    return worldRot_;
}

Vec3 Node::lossyScale() const {
    updateWorld();
    return worldScale_;
}

// Converts the world position to the parent's space by undoing updateWorld's steps in reverse. A
// non-finite value is dropped with a warning and the old pose stays.
void Node::setPosition(const Vec3& p) {
    if (!finite(p)) return reportNonFinite(*this, "position");
    setLocalPose(localPos_, parent_
                                ? safeDivide(Quat::inverse(parent_->rotation()) * (p - parent_->position()),
                                             parent_->lossyScale())
                                : p);
}

void Node::setRotation(const Quat& q) {
    if (!q.isFinite()) return reportNonFinite(*this, "rotation");
    setLocalPose(localRot_, (parent_ ? Quat::inverse(parent_->rotation()) * q : q).normalized());
}

// The order is free because setPosition depends on the parent's pose, not on this node's rotation.
// Each part is checked separately, so a rejected position still lets the rotation through.
void Node::setPositionAndRotation(const Vec3& p, const Quat& q) {
    setPosition(p);
    setRotation(q);
}

Vec3 Node::transformPoint(const Vec3& local) const {
    updateWorld();
    return worldPos_ + worldRot_ * Vec3::scale(worldScale_, local);
}

Vec3 Node::inverseTransformPoint(const Vec3& world) const {
    updateWorld();
    return safeDivide(Quat::inverse(worldRot_) * (world - worldPos_), worldScale_);
}

// Self turns the delta by the world rotation but does not scale it, so its length is in world
// units even under a scaled parent.
void Node::translate(const Vec3& delta, Space space) {
    setPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

// Self multiplies on the right, turning about the node's own axes; World multiplies on the left of
// the world rotation, turning about the scene's axes.
void Node::rotate(const Vec3& eulerDeg, Space space) {
    Quat q = Quat::euler(eulerDeg);
    if (space == Space::Self)
        setLocalRotation(localRot_ * q);
    else
        setRotation(q * rotation());
}

void Node::rotate(const Vec3& axis, float deg, Space space) {
    if (space == Space::Self)
        setLocalRotation(localRot_ * Quat::angleAxis(deg, axis));
    else
        setRotation(Quat::angleAxis(deg, axis) * rotation());
}

void Node::lookAt(const Vec3& target, const Vec3& up) {
    Vec3 d = target - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation is kept.
    if (d.sqrMagnitude() < 1e-12f) return;
    setRotation(Quat::lookRotation(d, up));
}

// ---------- components ----------

Component* Node::attachComponent(std::shared_ptr<Component> c) {
    Component* raw = c.get();
    if (!raw) return nullptr;
    if (raw->node_) {
        Log::error("Component '" + raw->className() + "' already belongs to node '" + raw->node_->name_ +
                   "'.");
        return nullptr;
    }
    raw->node_ = this;
    // Cached for the dispatch loops, which read info_ directly; it has to be set before the
    // component can receive messages.
    raw->info_ = &raw->classInfo();
    components_.push_back(std::move(c));
    structureChanged();
    if (engine_ && activeInHierarchy_) engine_->componentJoined(*raw);
    return raw;
}

// Matches the exact class name, unlike getComponent, whose dynamic_cast also accepts derived
// types.
Component* Node::findComponent(std::string_view className) const {
    for (const auto& c : components_)
        if (c && !c->removed() && c->classInfo().name == className) return c.get();
    return nullptr;
}

// Drops the emptied slots. This shifts later components down, so it must not run while dispatch is
// walking the list by index, or some would be skipped.
void Node::compactComponents() {
    if (!hasRemovedComponents_) return;
    components_.erase(std::remove(components_.begin(), components_.end(), nullptr), components_.end());
    hasRemovedComponents_ = false;
}

// ---------- messages ----------

void Node::dispatch(uint32_t id, const MessageArg& arg) {
    ++engine_->dispatchDepth_;
    // Indexing with a fresh size check allows receivers to attach components during the walk; one
    // attached this way is reached by the same message.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!c || c->removed()) continue;
        const MessageEntry* e = c->info_->findMessage(id);
        if (!e) continue;
        try {
            e->call(*c, *e, arg);
        } catch (const std::exception& ex) {
            Log::error("Message '" + MessageId::nameOf(id) + "' failed in '" + c->className() + "' on '" +
                       name_ + "': " + ex.what());
        }
    }
    --engine_->dispatchDepth_;
}

void Node::send(MessageId message, const MessageArg& arg) {
    if (!engine_ || !activeInHierarchy_) return;
    dispatch(message.value, arg);
}

void Node::structureChanged() const {
    if (engine_) ++engine_->structureVersion_;
}

void Node::collectBroadcastTargets(std::vector<Component*>& out) const {
    if (!activeInHierarchy_) return;
    for (const auto& c : components_)
        if (c && !c->removed()) out.push_back(c.get());
    for (const auto& ch : children_)
        ch->collectBroadcastTargets(out);
}

void Node::broadcast(MessageId message, const MessageArg& arg) {
    if (!engine_ || !activeInHierarchy_) return;
    // Tank trees are broadcast into over and over; a flat list of the receivers saves the tree walk.
    if (!broadcastCache_ || broadcastCacheVersion_ != engine_->structureVersion_) {
        auto list = std::make_shared<std::vector<Component*>>();
        collectBroadcastTargets(*list);
        broadcastCache_ = std::move(list);
        broadcastCacheVersion_ = engine_->structureVersion_;
    }
    auto targets = broadcastCache_; // a receiver may rebuild the cache while we walk it
    // While this version holds, no node has changed activity, since refreshActive raises it on
    // each flip. That spares the per-receiver activity check in the usual case.
    const uint64_t version = engine_->structureVersion_;
    const uint32_t id = message.value;
    ++engine_->dispatchDepth_;
    for (Component* c : *targets) {
        if (c->removed()) continue;
        // Only a change made by a receiver can have deactivated a node on the list.
        if (engine_->structureVersion_ != version && !c->node_->activeInHierarchy_) continue;
        const MessageEntry* e = c->info_->findMessage(id);
        if (!e) continue;
        try {
            e->call(*c, *e, arg);
        } catch (const std::exception& ex) {
            Log::error("Message '" + MessageId::nameOf(id) + "' failed in '" + c->className() + "' on '" +
                       c->node_->name_ + "': " + ex.what());
        }
    }
    --engine_->dispatchDepth_;
}

// Each level passes send's own live and active checks. The parent is read after the receivers have
// run, so a receiver that moves the node changes the rest of the route.
void Node::sendUpwards(MessageId message, const MessageArg& arg) {
    for (Node* n = this; n; n = n->parent_)
        n->send(message, arg);
}

// ---------- copying ----------

namespace {
std::shared_ptr<Node> copyTree(const Node& src, RemapTable& table, std::vector<Component*>& copies);
}

// Works in two passes: copyTree builds all the nodes and components and records old to new, then
// the fields are remapped. One pass would not do, since a field may refer to something copied
// later.
std::shared_ptr<Node> Node::clone() const {
    RemapTable table;
    std::vector<Component*> copies;
    auto copy = copyTree(*this, table, copies);
    for (Component* c : copies)
        for (const FieldInfo& f : c->classInfo().fields)
            if (f.remap) f.remap(*c, f, table);
    return copy;
}

namespace {
std::shared_ptr<Node> copyTree(const Node& src, RemapTable& table, std::vector<Component*>& copies) {
    auto n = Node::make(src.name());
    n->setTag(src.tag());
    n->setLayer(src.layer());
    n->setLocalPosition(src.localPosition());
    n->setLocalRotation(src.localRotation());
    n->setLocalScale(src.localScale());
    n->setActive(src.activeSelf());
    table.map[&src] = n.get();
    for (const auto& c : src.components()) {
        if (!c || c->removed()) continue;
        auto cc = c->cloneComponent();
        table.map[c.get()] = cc.get();
        copies.push_back(cc.get());
        n->attachComponent(std::move(cc));
    }
    // addChild keeps the local pose by default, so the copied local values carry over as they are,
    // and it refreshes the child's activity from its new parent.
    for (const auto& ch : src.children())
        n->addChild(copyTree(*ch, table, copies));
    return n;
}
} // namespace

// ---------- component basics ----------

const std::string& Component::className() const {
    return classInfo().name;
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && node_ && node_->activeInHierarchy();
}

// On a detached node only the flag is stored; the engine is told of a change only when the node is
// live.
void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (node_ && node_->engine()) node_->engine()->componentEnabledChanged(*this, on);
}

// Without an engine the routine is dropped, not queued for later, and an empty id is returned.
RoutineId Component::startRoutine(Routine routine) {
    if (!node_ || !node_->engine()) return {};
    return node_->engine()->startRoutine(*this, std::move(routine));
}

void Component::stopRoutine(RoutineId id) {
    if (node_ && node_->engine()) node_->engine()->stopRoutine(*this, id);
}

void Component::stopAllRoutines() {
    if (node_ && node_->engine()) node_->engine()->stopRoutines(*this);
}

// The final 0 is the repeat rate, so invokeRepeating with rate 0 makes the same request. On a
// detached node the call is discarded.
void Component::invoke(std::string name, std::function<void()> fn, float delay) {
    if (node_ && node_->engine()) node_->engine()->schedule(*this, std::move(name), std::move(fn), delay, 0);
}

void Component::invokeRepeating(std::string name, std::function<void()> fn, float delay, float rate) {
    if (node_ && node_->engine())
        node_->engine()->schedule(*this, std::move(name), std::move(fn), delay, rate);
}

void Component::cancelInvoke(std::string_view name) {
    if (node_ && node_->engine()) node_->engine()->cancelScheduled(*this, name);
}

bool Component::isInvoking(std::string_view name) const {
    return node_ && node_->engine() && node_->engine()->isScheduled(*this, name);
}

} // namespace eng
