/*
 * Runs the game loop and owns the scene's lifecycle. A component that joins the live scene is
 * created, enabled and queued for its start; the start enters it into the hook lists, which the
 * frame then walks in a fixed order along with subsystems, routines and scheduled calls. User code
 * can add or remove objects at nearly any of these points, so removal blanks or flags entries, and
 * processRemovals closes the gaps and releases the objects at the end of the frame. The Time
 * functions read the clock of the engine in gCurrent.
 */
#include "platform/core/engine.hpp"
#include "platform/core/application.hpp"
#include "platform/core/log.hpp"
#include "platform/core/prefs.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/scenes.hpp"
#include "platform/core/templates.hpp"
#include "platform/math/random.hpp"
#include <algorithm>
#include <cmath>

namespace eng {

namespace {
// Set by the constructor and again by each frame, so among several engines the latest to do either
// answers.
Engine* gCurrent = nullptr;
constexpr int kHookLists = 4;
// In the order of ListIndex, which differs from the bit order of Hook: list 0 holds the fixed
// steps, while bit 0 means the frame step.
constexpr uint32_t kHookBits[kHookLists] = {kHookFixedUpdate, kHookUpdate, kHookLateUpdate, kHookGui};
enum ListIndex { kFixedList = 0, kUpdateList = 1, kLateList = 2, kGuiList = 3 };
// With fixed steps of 0.02 s, one frame catches up on at most 0.16 s.
constexpr int kMaxFixedStepsPerFrame = 8;

// By index: a subsystem may join while the others are being called (input joins on first use), and a
// range over the list would then read freed memory.
template <class F> void forEachSubsystem(const std::vector<std::unique_ptr<Subsystem>>& list, F&& f) {
    for (size_t i = 0; i < list.size(); ++i)
        f(*list[i]);
}

void callHook(Component& c, int list) {
    switch (list) {
    case kFixedList:
        c.onFixedUpdate();
        break;
    case kUpdateList:
        c.onUpdate();
        break;
    case kLateList:
        c.onLateUpdate();
        break;
    case kGuiList:
        c.onGui();
        break;
    }
}

// Keeps one failing component from ending the frame: the error is logged and the caller goes on as
// if the hook had returned. Only std::exception is caught; anything else passes through.
template <class Fn> void guarded(Component& c, const char* what, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::error(std::string(what) + " of '" + c.className() + "' on '" + c.node().name() +
                   "' failed: " + e.what());
    }
}
} // namespace

// Called while the exception is being handled, so the bare throw raises it again to learn its
// type. The failed routine then counts as finished, and a routine that was waiting for it goes on.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::error(std::string("A routine failed: ") + e.what());
    } catch (...) {
        Log::error("A routine failed.");
    }
}

namespace Wait {
// Measured in scaled time, so the wait stands still while the time scale is 0.
Awaiter Seconds(float s) {
    Awaiter a;
    a.state.kind = WaitKind::Seconds;
    a.state.until = Time::time() + s;
    return a;
}
Awaiter Frames(int n) {
    Awaiter a;
    a.state.kind = WaitKind::Frames;
    // At least one, so Frames(0) still waits for the next frame.
    a.state.frames = std::max(1, n);
    return a;
}
Awaiter NextFrame() {
    return Frames(1);
}
Awaiter EndOfFrame() {
    Awaiter a;
    a.state.kind = WaitKind::EndOfFrame;
    return a;
}
Awaiter FixedStep() {
    Awaiter a;
    a.state.kind = WaitKind::FixedStep;
    return a;
}
Awaiter UntilPredicate(std::function<bool()> p) {
    Awaiter a;
    a.state.kind = WaitKind::Until;
    a.state.predicate = std::move(p);
    return a;
}
} // namespace Wait

struct Engine::Impl {
    // One started routine together with those it waits for: the stack runs from the outermost to
    // the innermost, and only the last one is resumed.
    struct RoutineEntry {
        Component* owner;
        // Checked before owner is used, because owner is a plain pointer that may outlive its
        // object.
        std::weak_ptr<const Object> life;
        unsigned id;
        std::vector<Routine::Handle> stack;
        int64_t suspendedFrame = 0;
        // Set while the coroutine executes. Its frame must not be destroyed then, so a stop during
        // that time only sets finished.
        bool running = false;
        bool finished = false;
    };
    struct Scheduled {
        Component* owner;
        std::weak_ptr<const Object> life;
        std::string name;
        std::function<void()> fn;
        // Scaled game time of the next call; a rate of 0 or less means a single call.
        double due;
        float rate;
        bool cancelled = false;
    };
    struct DelayedRemoval {
        std::weak_ptr<const Object> life;
        Object* target;
        bool isNode;
        double due;
    };

    // Entries may be null: a removed component leaves a hole, so the positions hold for a loop in
    // progress. A component's slots_ give its place in each list, or -1.
    std::vector<Component*> lists[kHookLists];
    bool listHoles[kHookLists] = {};
    std::vector<Component*> startQueue;
    // Held by pointer, so an entry stays where it is when a running routine starts others and the
    // list grows.
    std::vector<std::unique_ptr<RoutineEntry>> routines;
    unsigned nextRoutineId = 1;
    std::vector<Scheduled> scheduled;
    std::vector<DelayedRemoval> delayed;
    std::vector<Object*> pendingRemovals;
    std::vector<std::shared_ptr<Object>> graveyard; // keeps removed objects valid until the frame ends
    std::vector<Node*> nodesToCompact;

    // The order matters: o may be read only once life shows that it still exists.
    static bool alive(const std::weak_ptr<const Object>& life, const Object* o) {
        return !life.expired() && !o->removed();
    }
    void destroyEntry(RoutineEntry& e) {
        for (auto h : e.stack)
            h.destroy();
        e.stack.clear();
        e.finished = true;
    }
};

Engine::Engine(EngineConfig config) : config_(std::move(config)), impl_(std::make_unique<Impl>()) {
    gCurrent = this;
    screenWidth_ = config_.screenWidth;
    screenHeight_ = config_.screenHeight;
    setScreenDpi(config_.screenDpi);
    safeArea_ = config_.safeArea;
    prefs_ = std::make_unique<PrefStore>(config_.prefsPath);
    scenes_ = std::make_unique<SceneList>();
    templates_ = std::make_unique<TemplateLibrary>();
    random::seed(config_.seed);
}

// Takes the scene down while the subsystems still exist, because removal hooks run here. Routines
// and removed objects go next, and the subsystems last.
Engine::~Engine() {
    Engine* before = gCurrent;
    gCurrent = this; // removal hooks may reach the engine through the facades
    // A copy, because each removal erases from roots_. Persistent nodes go as well, unlike in
    // clearScene.
    for (auto& r : std::vector<std::shared_ptr<Node>>(roots_))
        removeNodeNow(r.get());
    for (auto& e : impl_->routines)
        impl_->destroyEntry(*e);
    impl_->routines.clear();
    impl_->graveyard.clear();
    roots_.clear();
    templates_.reset();
    input_ = nullptr;
    subsystems_.clear();
    // If another engine was current when this one was destroyed, it becomes current again.
    gCurrent = before == this ? nullptr : before;
}

Engine* Engine::current() {
    return gCurrent;
}

Engine& Engine::require() {
    if (!gCurrent) {
        Log::error("No engine is running.");
        std::abort();
    }
    return *gCurrent;
}

void Engine::addSubsystem(std::unique_ptr<Subsystem> s) {
    subsystems_.push_back(std::move(s));
}

// ---------- frame ----------

void Engine::runFrames(int n) {
    // A quit request lets the running frame finish and stops the loop before the next.
    for (int i = 0; i < n && !quitRequested_; ++i)
        frame();
}

void Engine::runSeconds(float seconds) {
    // Rounds up: 0.25 s at 0.1 s a frame is 2.5, so three frames run. The small slack keeps a
    // quotient just above a whole number, such as 60.000004, from costing an extra frame.
    runFrames(static_cast<int>(std::ceil(seconds / config_.frameTime - 1e-4f)));
}

void Engine::frame(float dt) {
    gCurrent = this;
    // Written as a negation so that NaN is caught too. Zero is allowed and gives a frame in which
    // no time passes.
    if (!(dt >= 0) || !std::isfinite(dt)) dt = config_.frameTime;
    Clock& c = clock_;
    c.unscaledDeltaTime = dt;
    c.deltaTime = dt * c.timeScale;
    c.unscaledTime += dt;
    c.realtimeSinceStartup += dt;
    c.time += c.deltaTime;
    ++c.frameCount;

    // 1. input and a pending scene switch
    forEachSubsystem(subsystems_, [&](Subsystem& s) { s.pollInput(c); });
    scenes_->update(*this, dt);
    forEachSubsystem(subsystems_, [&](Subsystem& s) { s.beginFrame(); });

    // 2. fixed steps
    runStarts();
    runFixedSteps();

    // 3. first frames, frame steps, routines and scheduled calls
    runStarts();
    // The second round of starts has picked up components that joined during the fixed steps, so
    // their onStart comes before their first onUpdate.
    runHookList(kUpdateList);
    resumeRoutines(static_cast<int>(WaitKind::Seconds));
    runScheduled();

    // 4. late steps, visibility, rendering, immediate-mode interface
    runHookList(kLateList);
    forEachSubsystem(subsystems_, [&](Subsystem& s) { s.afterLateUpdate(); });
    forEachSubsystem(subsystems_, [&](Subsystem& s) { s.render(); });
    runHookList(kGuiList);
    forEachSubsystem(subsystems_, [&](Subsystem& s) { s.afterGui(); });

    // 5. end of frame
    resumeRoutines(static_cast<int>(WaitKind::EndOfFrame));
    // After the end-of-frame routines, so a removal they ask for is carried out in this same
    // frame.
    processRemovals();
    forEachSubsystem(subsystems_, [&](Subsystem& s) { s.endFrame(); });
}

// Spends the frame's scaled time in steps of equal length and carries the rest over: 0.05 s with
// steps of 0.02 s gives two steps and leaves 0.01 s for the next frame. A time scale of 0 runs
// none.
void Engine::runFixedSteps() {
    Clock& c = clock_;
    if (c.timeScale <= 0 || c.fixedDeltaTime <= 0) return;
    c.accumulator += c.deltaTime;
    int steps = 0;
    // The slack accepts a sum that rounding has left a hair under a full step, which would
    // otherwise slip to the next frame.
    while (c.accumulator >= c.fixedDeltaTime * (1 - 1e-5) && steps < kMaxFixedStepsPerFrame) {
        // While this is set, Time::deltaTime() and Time::time() report the fixed clock to the
        // hooks and the simulation.
        c.inFixedStep = true;
        c.fixedTime += c.fixedDeltaTime;
        runHookList(kFixedList);
        forEachSubsystem(subsystems_, [&](Subsystem& s) { s.simulate(c.fixedDeltaTime); });
        forEachSubsystem(subsystems_, [&](Subsystem& s) { s.afterSimulate(); });
        c.inFixedStep = false;
        resumeRoutines(static_cast<int>(WaitKind::FixedStep));
        c.accumulator -= c.fixedDeltaTime;
        ++steps;
    }
    // A frame too long to catch up with drops the rest instead of spiralling.
    if (steps == kMaxFixedStepsPerFrame && c.accumulator > c.fixedDeltaTime) c.accumulator = 0;
    c.inFixedStep = false;
}

void Engine::runHookList(int list) {
    auto& v = impl_->lists[list];
    // The size is taken once, so a component that enters the list during the pass is first called
    // in the next one. Indexing still works if the list grows and its storage moves.
    size_t n = v.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = v[i];
        if (!c || !c->enabled_ || !c->node_->activeInHierarchy_) continue;
        try {
            callHook(*c, list);
        } catch (const std::exception& e) {
            Log::error("A step of '" + c->className() + "' on '" + c->node().name() +
                       "' failed: " + e.what());
        }
    }
}

void Engine::runStarts() {
    auto& q = impl_->startQueue;
    // The size is read anew each time, so components queued by an onStart get their own start in
    // the same pass.
    for (size_t i = 0; i < q.size(); ++i) {
        Component* c = q[i];
        if (!c) continue;
        c->startQueued_ = false;
        // A component that is disabled or inactive by now drops out of the queue; enabling it or
        // activating its node queues it again.
        if (c->removed() || c->started_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        guarded(*c, "The first frame", [&] { c->onStart(); });
        // onStart may have removed its own component, and disposal has then already run, so a list
        // entry made now would not be blanked.
        if (c->removed()) continue;
        uint32_t hooks = c->classInfo().hooks;
        for (int l = 0; l < kHookLists; ++l)
            if (hooks & kHookBits[l]) {
                // Remembering the position lets disposeComponent blank the entry without a search.
                c->slots_[l] = static_cast<int>(impl_->lists[l].size());
                impl_->lists[l].push_back(c);
            }
    }
    q.clear();
}

// ---------- lifecycle ----------

void Engine::createTree(Node& node) {
    // An inactive subtree is left uncreated; nodeActivityChanged creates its components once they
    // become active.
    if (!node.activeInHierarchy_) return;
    for (size_t i = 0; i < node.components_.size(); ++i)
        if (Component* c = node.components_[i].get()) componentJoined(*c);
    for (size_t i = 0; i < node.children_.size(); ++i)
        createTree(*node.children_[i]);
}

void Engine::componentJoined(Component& c) {
    if (c.created_ || c.removed()) return;
    c.created_ = true;
    guarded(c, "Creation", [&] { c.onCreate(); });
    // onCreate may have removed or disabled its component, or deactivated the node, and then
    // neither onEnable nor a start is due.
    if (c.removed() || !c.enabled_ || !c.node_->activeInHierarchy_) return;
    guarded(c, "Enabling", [&] { c.onEnable(); });
    if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        impl_->startQueue.push_back(&c);
    }
}

void Engine::componentEnabledChanged(Component& c, bool enabled) {
    // Before creation, or under an inactive node, the change calls no hook: joining or activation
    // reads the flag later.
    if (!c.created_ || !c.node_->activeInHierarchy_ || c.removed()) return;
    if (enabled) {
        guarded(c, "Enabling", [&] { c.onEnable(); });
        if (!c.started_ && !c.startQueued_) {
            c.startQueued_ = true;
            impl_->startQueue.push_back(&c);
        }
    } else {
        // Routines go on when only the component is disabled; it is the deactivation of the node
        // that stops them.
        guarded(c, "Disabling", [&] { c.onDisable(); });
    }
}

void Engine::nodeActivityChanged(Node& n, bool active) {
    for (size_t i = 0; i < n.components_.size(); ++i) {
        Component* c = n.components_[i].get();
        if (!c || c->removed()) continue;
        if (active) {
            // A component that was inactive until now gets its whole creation here, while one
            // created earlier is only enabled again.
            if (!c->created_) {
                componentJoined(*c);
            } else if (c->enabled_) {
                guarded(*c, "Enabling", [&] { c->onEnable(); });
                if (!c->started_ && !c->startQueued_) {
                    c->startQueued_ = true;
                    impl_->startQueue.push_back(c);
                }
            }
        } else if (c->created_) {
            if (c->enabled_) guarded(*c, "Disabling", [&] { c->onDisable(); });
            stopRoutines(*c);
        }
    }
}

Node* Engine::addRoot(std::shared_ptr<Node> node) {
    Node* raw = node.get();
    if (!raw) return nullptr;
    if (raw->parent_) {
        Log::error("Node '" + raw->name_ + "' has a parent and cannot be a scene root.");
        return nullptr;
    }
    if (std::find(roots_.begin(), roots_.end(), node) == roots_.end()) roots_.push_back(node);
    ++structureVersion_;
    // Read before setEngineRecursive overwrites it, so a node that was already live is not created
    // a second time. The engine and the active state must both be set before createTree, which
    // skips inactive nodes.
    bool wasLive = raw->engine_ != nullptr;
    raw->setEngineRecursive(this);
    raw->refreshActive(true);
    if (!wasLive) createTree(*raw);
    return raw;
}

Node* Engine::createNode(std::string name, Node* parent) {
    auto n = Node::make(std::move(name));
    return parent ? parent->addChild(std::move(n)) : addRoot(std::move(n));
}

void Engine::detachFromScene(Node* node) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](const auto& r) { return r.get() == node; });
    if (it != roots_.end()) roots_.erase(it);
}

// ---------- lookups ----------

namespace {
// Depth first, a node before its children, so the first match is the one highest on the earliest
// branch. An inactive node hides its whole subtree.
Node* findByName(const Node& n, std::string_view name) {
    if (!n.activeInHierarchy()) return nullptr;
    if (n.name() == name) return const_cast<Node*>(&n);
    for (const auto& c : n.children())
        if (Node* f = findByName(*c, name)) return f;
    return nullptr;
}
// The first active node with the tag, in the order visit() walks; an inactive subtree holds none.
Node* findByTag(const Node& n, std::string_view tag) {
    if (!n.activeInHierarchy()) return nullptr;
    if (n.tag() == tag) return const_cast<Node*>(&n);
    for (const auto& c : n.children())
        if (Node* f = findByTag(*c, tag)) return f;
    return nullptr;
}
void visit(const Node& n, const std::function<void(Node&)>& fn) {
    fn(const_cast<Node&>(n));
    // Indexed, with the size read each time, because fn may add children while they are walked.
    for (size_t i = 0; i < n.children().size(); ++i)
        visit(*n.children()[i], fn);
}
} // namespace

Node* Engine::findNode(std::string_view nameOrPath) const {
    size_t slash = nameOrPath.find('/');
    if (slash != std::string_view::npos) {
        std::string_view first = nameOrPath.substr(0, slash);
        // A leading slash is dropped, so "/Level/Door" finds the same node as "Level/Door".
        if (first.empty()) return findNode(nameOrPath.substr(1));
        // A path starts at a root, unlike a plain name, which is searched at every depth. Several
        // roots may share the name, so the search goes on until one of them holds the rest of the
        // path.
        for (const auto& r : roots_)
            if (r->name() == first && r->activeInHierarchy())
                if (Node* n = r->find(nameOrPath.substr(slash + 1)); n && n->activeInHierarchy()) return n;
        return nullptr;
    }
    for (const auto& r : roots_)
        if (Node* n = findByName(*r, nameOrPath)) return n;
    return nullptr;
}

Node* Engine::findWithTag(std::string_view tag) const {
    for (const auto& r : roots_)
        if (Node* n = findByTag(*r, tag)) return n;
    return nullptr;
}

std::vector<Node*> Engine::findAllWithTag(std::string_view tag) const {
    std::vector<Node*> out;
    for (const auto& r : roots_)
        visit(*r, [&](Node& n) {
            // visit also enters inactive subtrees, so each node is tested itself.
            if (n.activeInHierarchy() && n.tag() == tag) out.push_back(&n);
        });
    return out;
}

void Engine::forEachNode(const std::function<void(Node&)>& fn) const {
    // The copy keeps the roots alive and the loop steady while fn adds or removes roots. Inactive
    // nodes are passed to fn as well.
    auto snapshot = roots_;
    for (const auto& r : snapshot)
        visit(*r, fn);
}

// ---------- copies ----------

Node* Engine::instantiate(const Node& original, Node* parent) {
    auto copy = original.clone();
    return parent ? parent->addChild(std::move(copy), false) : addRoot(std::move(copy));
}

Node* Engine::instantiate(const Node& original, const Vec3& position, const Quat& rotation, Node* parent) {
    auto copy = original.clone();
    // Placed before it joins the scene, because joining can run onCreate and onEnable, which may
    // read the position.
    copy->setLocalPosition(position);
    copy->setLocalRotation(rotation);
    return parent ? parent->addChild(std::move(copy), true) : addRoot(std::move(copy));
}

// ---------- removal ----------

void Engine::remove(Node* node, float delay) {
    if (!node || node->removed()) return;
    if (delay > 0) {
        // The delay counts scaled time. The weak pointer tells later whether the node still
        // exists, since it may be removed by other means first.
        impl_->delayed.push_back({node->weak_from_this(), node, true, clock_.time + delay});
        return;
    }
    // Keeps a node that is asked for twice from being listed twice.
    if (node->going_) return;
    node->going_ = true;
    impl_->pendingRemovals.push_back(node);
}

void Engine::remove(Component* c, float delay) {
    if (!c || c->removed()) return;
    if (delay > 0) {
        impl_->delayed.push_back({c->weak_from_this(), c, false, clock_.time + delay});
        return;
    }
    if (c->going_) return;
    c->going_ = true;
    impl_->pendingRemovals.push_back(c);
}

// Runs the last hooks, then cuts every tie the engine holds to the component. onRemove runs only
// if onCreate did, and onDisable only if the component is enabled on an active node.
void Engine::disposeComponent(Component& c) {
    if (c.removed()) return;
    ++structureVersion_;
    if (c.created_) {
        if (c.enabled_ && c.node_->activeInHierarchy_) guarded(c, "Disabling", [&] { c.onDisable(); });
        guarded(c, "Removal", [&] { c.onRemove(); });
    }
    c.removed_ = true;
    if (c.startQueued_) {
        // Blanked rather than erased, because runStarts may be walking the queue at this moment.
        for (Component*& q : impl_->startQueue)
            if (q == &c) q = nullptr;
        c.startQueued_ = false;
    }
    // After the hooks, so a routine or call that onDisable or onRemove has started is ended as
    // well.
    stopRoutines(c);
    cancelScheduled(c, {});
    for (int l = 0; l < kHookLists; ++l)
        if (c.slots_[l] >= 0) {
            impl_->lists[l][static_cast<size_t>(c.slots_[l])] = nullptr;
            impl_->listHoles[l] = true;
            c.slots_[l] = -1;
        }
}

void Engine::removeNow(Component* c) {
    if (!c || c->removed()) return;
    Node* n = c->node_;
    disposeComponent(*c);
    auto& v = n->components_;
    for (auto& slot : v)
        if (slot.get() == c) {
            // The component may be the one whose code is running, so its owning pointer moves to
            // the graveyard instead of being released.
            impl_->graveyard.push_back(std::move(slot));
            slot = nullptr;
            break;
        }
    n->hasRemovedComponents_ = true;
    // During a dispatch the empty slot stays in the node's list, and processRemovals compacts it
    // later.
    if (dispatchDepth_ == 0)
        n->compactComponents();
    else
        impl_->nodesToCompact.push_back(n);
}

void Engine::removeNow(Node* node) {
    removeNodeNow(node);
}

void Engine::removeNodeNow(Node* node) {
    if (!node || node->removed()) return;
    // Children first, then this node's own components.
    for (size_t i = node->children_.size(); i-- > 0;) {
        Node* ch = node->children_[i].get();
        std::function<void(Node*)> dispose = [&](Node* n) {
            for (auto& cc : n->children_)
                dispose(cc.get());
            for (auto& comp : n->components_)
                if (comp) disposeComponent(*comp);
            n->removed_ = true;
        };
        dispose(ch);
    }
    for (auto& comp : node->components_)
        if (comp) disposeComponent(*comp);
    node->removed_ = true;
    // Taken before the node is unlinked, because the parent's list or roots_ may hold the last
    // owning pointer.
    std::shared_ptr<Node> self = node->shared();
    if (node->parent_) {
        auto& sib = node->parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), self), sib.end());
        node->parent_ = nullptr;
    } else {
        detachFromScene(node);
    }
    impl_->graveyard.push_back(self);
}

void Engine::processRemovals() {
    // Removals asked for during this pass wait for the next frame's end.
    auto pending = std::move(impl_->pendingRemovals);
    impl_->pendingRemovals.clear();
    for (Object* o : pending) {
        // An object may have gone with its parent earlier in this frame. The graveyard still holds
        // it, so the flag can be read.
        if (o->removed()) continue;
        if (auto* n = dynamic_cast<Node*>(o))
            removeNodeNow(n);
        else if (auto* c = dynamic_cast<Component*>(o))
            removeNow(c);
    }
    auto& d = impl_->delayed;
    for (size_t i = 0; i < d.size();) {
        auto& r = d[i];
        if (r.life.expired() || r.target->removed()) {
            d.erase(d.begin() + static_cast<long>(i));
        } else if (clock_.time >= r.due) {
            Object* t = r.target;
            bool isNode = r.isNode;
            // Erased before the removal runs, with the target copied out first, because removal
            // hooks may add to this list and move its entries.
            d.erase(d.begin() + static_cast<long>(i));
            if (isNode)
                removeNodeNow(static_cast<Node*>(t));
            else
                removeNow(static_cast<Component*>(t));
        } else {
            ++i;
        }
    }
    // Has to come before the graveyard is emptied, since these plain pointers may name nodes that
    // only the graveyard keeps.
    for (Node* n : impl_->nodesToCompact)
        n->compactComponents();
    impl_->nodesToCompact.clear();
    for (int l = 0; l < kHookLists; ++l) {
        if (!impl_->listHoles[l]) continue;
        auto& v = impl_->lists[l];
        // Closes the holes and keeps the order: A, null, B becomes A, B, and the slot of B changes
        // from 2 to 1.
        size_t w = 0;
        for (size_t r = 0; r < v.size(); ++r)
            if (v[r]) {
                v[r]->slots_[l] = static_cast<int>(w);
                v[w++] = v[r];
            }
        v.resize(w);
        impl_->listHoles[l] = false;
    }
    auto& routines = impl_->routines;
    routines.erase(
        std::remove_if(routines.begin(), routines.end(), [](const auto& e) { return e->finished; }),
        routines.end());
    // Last, when the lists above no longer refer to the removed objects.
    impl_->graveyard.clear();
}

void Engine::clearScene() {
    auto snapshot = roots_;
    for (auto& r : snapshot)
        if (!r->persistent()) removeNodeNow(r.get());
    impl_->pendingRemovals.clear();
    // Called now rather than at the frame's end, so the old scene's objects have been let go
    // before the subsystems hear that it is unloaded.
    processRemovals();
    forEachSubsystem(subsystems_, [&](Subsystem& s) { s.sceneUnloaded(); });
}

void Engine::sceneBuilt() {
    forEachSubsystem(subsystems_, [&](Subsystem& s) { s.sceneLoaded(); });
}

// ---------- the app's lifecycle ----------

void Engine::setAppSuspended(bool suspended) {
    // A platform may report the same state twice; only a change is passed on.
    if (suspended == appSuspended_) return;
    appSuspended_ = suspended;
    Log::debug(suspended ? "The app went to the background." : "The app is back in the foreground.");
    // The scene first, so what it does on the way out (a pause screen) is in place before anything stops.
    const auto roots = roots_;
    // A handler may remove a root that comes later in the copied list, so each is checked before
    // it is told.
    for (const auto& r : roots)
        if (!r->removed()) r->broadcast(kAppSuspendedMessage, suspended);
    forEachSubsystem(subsystems_, [&](Subsystem& s) { s.appSuspended(suspended); });
    // A phone may end a background app without another word: what is to be kept is written now.
    if (suspended) prefs_->save();
}

// ---------- routines ----------

RoutineId Engine::startRoutine(Component& owner, Routine routine) {
    if (!routine.valid()) return {};
    if (owner.removed() || !owner.node_->activeInHierarchy_) {
        Log::warning("A routine of '" + owner.className() + "' on '" + owner.node().name() +
                     "' could not start: its node is inactive.");
        return {};
    }
    auto e = std::make_unique<Impl::RoutineEntry>();
    e->owner = &owner;
    e->life = owner.weak_from_this();
    e->id = impl_->nextRoutineId++;
    e->stack.push_back(routine.release());
    // Stays valid when the routine starts others, because the list holds pointers to its entries.
    Impl::RoutineEntry* raw = e.get();
    impl_->routines.push_back(std::move(e));
    RoutineId id{raw->id};
    // A routine runs at once up to its first wait.
    raw->running = true;
    // Resumes the innermost routine until it reaches a real wait. One that ends is popped and its
    // parent continues at once; one that waits for a nested routine has that child pushed and run
    // at once.
    while (!raw->stack.empty() && !raw->finished) {
        auto h = raw->stack.back();
        h.resume();
        // The routine was stopped by code it ran itself. The entry is only marked then, and its
        // frames are destroyed below.
        if (raw->finished) break;
        if (h.done()) {
            h.destroy();
            raw->stack.pop_back();
            continue;
        }
        auto& w = h.promise().wait;
        if (w.kind == WaitKind::Nested) {
            // The handle moves out of the promise, so the stack becomes its one holder.
            raw->stack.push_back(std::exchange(h.promise().child, {}));
            w.kind = WaitKind::None;
            continue;
        }
        break;
    }
    raw->running = false;
    raw->suspendedFrame = clock_.frameCount;
    if (raw->stack.empty()) raw->finished = true;
    if (raw->finished) impl_->destroyEntry(*raw);
    return id;
}

void Engine::resumeRoutines(int phase) {
    auto& list = impl_->routines;
    // Routines started during this pass have already run to their first wait, so they are left for
    // a later pass.
    size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Impl::RoutineEntry* e = list[i].get();
        if (e->finished || e->stack.empty()) continue;
        if (!Impl::alive(e->life, e->owner)) {
            impl_->destroyEntry(*e);
            continue;
        }
        auto& w = e->stack.back().promise().wait;
        bool due = false;
        // A frame-time wait begun in this frame cannot end in it, even if its condition already
        // holds.
        bool earlier = e->suspendedFrame < clock_.frameCount;
        switch (static_cast<WaitKind>(phase)) {
        case WaitKind::Seconds: // the frame pass handles every frame-time wait
            // Frames(3) begun in frame 10 counts down to 2, 1 and 0 in frames 11, 12 and 13, and
            // resumes in 13. An empty predicate counts as met.
            if (w.kind == WaitKind::Seconds)
                due = earlier && clock_.time >= w.until;
            else if (w.kind == WaitKind::Frames && earlier)
                due = --w.frames <= 0;
            else if (w.kind == WaitKind::Until && earlier)
                due = !w.predicate || w.predicate();
            else if (w.kind == WaitKind::None)
                due = earlier;
            break;
        case WaitKind::EndOfFrame:
            // Needs no earlier frame: a wait begun in onUpdate ends at the close of that same
            // frame.
            due = w.kind == WaitKind::EndOfFrame;
            break;
        case WaitKind::FixedStep:
            due = w.kind == WaitKind::FixedStep;
            break;
        default:
            break;
        }
        if (!due) continue;
        e->running = true;
        while (!e->stack.empty() && !e->finished) {
            auto h = e->stack.back();
            h.resume();
            if (e->finished) break;
            if (h.done()) {
                h.destroy();
                e->stack.pop_back();
                continue;
            }
            auto& nw = h.promise().wait;
            if (nw.kind == WaitKind::Nested) {
                e->stack.push_back(std::exchange(h.promise().child, {}));
                nw.kind = WaitKind::None;
                continue;
            }
            break;
        }
        e->running = false;
        e->suspendedFrame = clock_.frameCount;
        if (e->stack.empty() || e->finished) impl_->destroyEntry(*e);
    }
}

void Engine::stopRoutine(Component& owner, RoutineId id) {
    for (auto& e : impl_->routines)
        if (e->owner == &owner && e->id == id.value && !e->finished) {
            // A coroutine frame must not be destroyed while it executes, so the loop that resumed
            // it cleans up afterwards.
            if (e->running)
                e->finished = true; // destroyed once it returns control
            else
                impl_->destroyEntry(*e);
        }
}

void Engine::stopRoutines(const Component& owner) {
    for (auto& e : impl_->routines)
        if (e->owner == &owner && !e->finished) {
            if (e->running)
                e->finished = true;
            else
                impl_->destroyEntry(*e);
        }
}

// ---------- scheduled calls ----------

void Engine::schedule(Component& owner, std::string name, std::function<void()> fn, float delay, float rate) {
    // A negative delay counts as none. A call scheduled in onUpdate without delay still runs in
    // the same frame, as runScheduled comes later.
    impl_->scheduled.push_back({&owner, owner.weak_from_this(), std::move(name), std::move(fn),
                                clock_.time + std::max(0.0f, delay), rate});
}

void Engine::cancelScheduled(const Component& owner, std::string_view name) {
    // An empty name matches all calls of the owner. They are only flagged, because runScheduled
    // may be walking the list.
    for (auto& s : impl_->scheduled)
        if (s.owner == &owner && (name.empty() || s.name == name)) s.cancelled = true;
}

bool Engine::isScheduled(const Component& owner, std::string_view name) const {
    for (const auto& s : impl_->scheduled)
        if (s.owner == &owner && !s.cancelled && (name.empty() || s.name == name)) return true;
    return false;
}

void Engine::runScheduled() {
    auto& list = impl_->scheduled;
    // Calls added during the pass wait for the next frame, which keeps a call that schedules
    // itself again from looping here.
    size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        auto& s = list[i];
        if (s.cancelled || !Impl::alive(s.life, s.owner)) {
            s.cancelled = true;
            continue;
        }
        if (clock_.time < s.due) continue;
        // The next time builds on the planned one, not on the present: due at 1.0 with a rate of
        // 0.5 and run at 1.1, it is next due at 1.5. A late call runs once a frame until it has
        // caught up.
        if (s.rate > 0)
            s.due += s.rate;
        else
            s.cancelled = true;
        auto fn = s.fn; // the call may schedule more and move the list
        Component* owner = s.owner;
        guarded(*owner, "A scheduled call", [&] { fn(); });
    }
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& s) { return s.cancelled; }),
               list.end());
}

// ---------- time facade ----------

namespace {
Clock* clockOrNull() {
    return gCurrent ? &gCurrent->clock() : nullptr;
}
} // namespace

// Gives the step length during a fixed step, so the same movement code works in both kinds of
// hook.
float Time::deltaTime() {
    Clock* c = clockOrNull();
    if (!c) return 0;
    return c->inFixedStep ? c->fixedDeltaTime : c->deltaTime;
}
float Time::unscaledDeltaTime() {
    return clockOrNull() ? clockOrNull()->unscaledDeltaTime : 0;
}
float Time::fixedDeltaTime() {
    return clockOrNull() ? clockOrNull()->fixedDeltaTime : 0.02f;
}
void Time::setFixedDeltaTime(float dt) {
    // Zero, negative, NaN and infinite values are ignored and the old length stays.
    if (Clock* c = clockOrNull(); c && dt > 0 && std::isfinite(dt)) c->fixedDeltaTime = dt;
}
float Time::timeScale() {
    return clockOrNull() ? clockOrNull()->timeScale : 1;
}
void Time::setTimeScale(float s) {
    // Zero is accepted and pauses scaled time. The current frame's delta is already computed, so a
    // new scale shows from the next frame.
    if (Clock* c = clockOrNull(); c && s >= 0 && std::isfinite(s)) c->timeScale = s;
}
float Time::time() {
    Clock* c = clockOrNull();
    if (!c) return 0;
    return static_cast<float>(c->inFixedStep ? c->fixedTime : c->time);
}
float Time::unscaledTime() {
    return clockOrNull() ? static_cast<float>(clockOrNull()->unscaledTime) : 0;
}
// Advanced by the frame's delta, not read from a system clock, so it stays the same throughout a
// frame.
float Time::realtimeSinceStartup() {
    return clockOrNull() ? static_cast<float>(clockOrNull()->realtimeSinceStartup) : 0;
}
int64_t Time::frameCount() {
    return clockOrNull() ? clockOrNull()->frameCount : 0;
}

} // namespace eng
