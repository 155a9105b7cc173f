/*
 * Keeps, for each broadphase proxy, a list of the proxies paired with it. Bullet's hashed cache
 * reports pairs it makes and removes to its ghost-pair callback; the index sits in that slot and
 * files each pair under both proxies. The overrides then walk one proxy's list instead of the
 * whole cache.
 */
#include "platform/physics/pair_cache.hpp"
#include <algorithm>

namespace eng {

IndexedPairCache::IndexedPairCache() {
    m_ghostPairCallback = &index_;
}

void IndexedPairCache::setInternalGhostPairCallback(btOverlappingPairCallback* callback) {
    // The index must stay in Bullet's slot, so a callback set later is chained behind it.
    index_.next = callback;
}

const std::vector<btBroadphaseProxy*>& IndexedPairCache::partnersOf(const btBroadphaseProxy* proxy) const {
    // Shared empty list, so a proxy without pairs still yields a valid reference.
    static const std::vector<btBroadphaseProxy*> kNone;
    auto it = index_.partners.find(proxy);
    return it == index_.partners.end() ? kNone : it->second;
}

void IndexedPairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy,
                                                             btDispatcher* dispatcher) {
    // Each removal edits the list; work from a copy.
    const std::vector<btBroadphaseProxy*> partners = partnersOf(proxy);
    for (btBroadphaseProxy* other : partners)
        removeOverlappingPair(proxy, other, dispatcher);
    index_.partners.erase(proxy); // it is going away (lists of live proxies keep their capacity)
}

void IndexedPairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    // Cleaning frees a pair's collision algorithm but keeps the pair, so the list can be walked
    // without a copy.
    for (btBroadphaseProxy* other : partnersOf(proxy))
        if (btBroadphasePair* pair = findPair(proxy, other)) cleanOverlappingPair(*pair, dispatcher);
}

void IndexedPairCache::Index::link(btBroadphaseProxy* from, btBroadphaseProxy* to) {
    partners[from].push_back(to);
}

// Fills the gap with the last entry, so order is not kept: removing B from A, B, C, D leaves A, D,
// C.
void IndexedPairCache::Index::unlink(const btBroadphaseProxy* from, const btBroadphaseProxy* to) {
    auto it = partners.find(from);
    if (it == partners.end()) return;
    std::vector<btBroadphaseProxy*>& list = it->second;
    auto at = std::find(list.begin(), list.end(), to);
    if (at != list.end()) {
        *at = list.back();
        list.pop_back();
    }
}

btBroadphasePair* IndexedPairCache::Index::addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) {
    link(a, b);
    link(b, a);
    return next ? next->addOverlappingPair(a, b) : nullptr;
}

void* IndexedPairCache::Index::removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b,
                                                     btDispatcher* d) {
    unlink(a, b);
    unlink(b, a);
    return next ? next->removeOverlappingPair(a, b, d) : nullptr;
}

void IndexedPairCache::Index::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy,
                                                                    btDispatcher* d) {
    if (next) next->removeOverlappingPairsContainingProxy(proxy, d);
}

} // namespace eng
