// Bullet's pair cache, indexed by object as well. Bullet finds the pairs of one object by scanning every
// pair in the world: when the object is removed, refreshed or reshaped. With many bodies that makes
// spawning and removing them quadratic; the index makes each of those cost what the object's own pairs do.
#pragma once
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <unordered_map>
#include <vector>

namespace eng {

class IndexedPairCache : public btHashedOverlappingPairCache {
public:
    IndexedPairCache();

    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setInternalGhostPairCallback(btOverlappingPairCallback* callback) override;

    // The proxies that share a pair with this one.
    const std::vector<btBroadphaseProxy*>& partnersOf(const btBroadphaseProxy* proxy) const;

private:
    // Told of every pair made and removed (Bullet's hook for ghost objects, passed on to one set later).
    struct Index final : btOverlappingPairCallback {
        std::unordered_map<const btBroadphaseProxy*, std::vector<btBroadphaseProxy*>> partners;
        btOverlappingPairCallback* next = nullptr;

        btBroadphasePair* addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override;
        void* removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher* d) override;
        void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* d) override;
        void link(btBroadphaseProxy* from, btBroadphaseProxy* to);
        void unlink(const btBroadphaseProxy* from, const btBroadphaseProxy* to);
    };
    Index index_;
};

} // namespace eng
