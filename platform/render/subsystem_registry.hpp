// Per-engine lists of the components a subsystem serves (the render system's cameras and renderers, the
// interface's canvases), kept in that subsystem. An engine without it, as when a test assembles parts with
// no renderer, keeps the lists detached; the subsystem takes them over the first time they are asked for
// after it is added, and a detached set is dropped when its last component leaves.
#pragma once
#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

namespace eng {

class Engine;

// `Registry` derives from SubsystemRegistry<Registry> and offers empty(), takeOver(Registry& older) (which
// puts the older entries first) and a static kept(engine): the lists its subsystem keeps, or null.
template <class Registry> class SubsystemRegistry {
public:
    // The engine's lists, made on first use.
    static Registry& of(const Engine* engine) {
        if (Registry* r = find(engine)) return *r;
        auto& slot = detached()[engine];
        slot = std::make_unique<Registry>();
        return *slot;
    }
    // The engine's lists for reading; empty ones when it has none.
    static const Registry& view(const Engine* engine) {
        static const Registry none;
        const Registry* r = find(engine);
        return r ? *r : none;
    }

    template <class T> static void join(const Engine* engine, std::vector<T*> Registry::*list, T* item) {
        auto& v = of(engine).*list;
        if (std::find(v.begin(), v.end(), item) == v.end()) v.push_back(item);
    }
    template <class T> static void leave(const Engine* engine, std::vector<T*> Registry::*list, T* item) {
        Registry* r = find(engine);
        if (!r) return;
        auto& v = r->*list;
        v.erase(std::remove(v.begin(), v.end(), item), v.end());
        if (!r->empty()) return;
        if (auto it = detached().find(engine); it != detached().end() && it->second.get() == r)
            detached().erase(it);
    }

protected:
    // Puts the entries of `older` (which joined first) ahead of those of `list`, and empties `older`.
    template <class T> static void prepend(std::vector<T*>& list, std::vector<T*>& older) {
        older.insert(older.end(), list.begin(), list.end());
        list.swap(older);
        older.clear();
    }

private:
    static Registry* find(const Engine* engine) {
        auto& spare = detached();
        auto it = spare.empty() ? spare.end() : spare.find(engine);
        Registry* own = Registry::kept(engine);
        if (!own) return it == spare.end() ? nullptr : it->second.get();
        if (it != spare.end()) {
            own->takeOver(*it->second);
            spare.erase(it);
        }
        return own;
    }
    static std::unordered_map<const Engine*, std::unique_ptr<Registry>>& detached() {
        static std::unordered_map<const Engine*, std::unique_ptr<Registry>> sets;
        return sets;
    }
};

} // namespace eng
