/*
 * Bullet calls solveGroup() for each group of bodies, which picks the iteration count and hands
 * over to the stock solver. That solver calls back into solveGroupCacheFriendlySetup() before it
 * iterates, where the finished rows get a new visiting order.
 */
#include "platform/physics/constraint_solver.hpp"
#include "platform/physics/physics_internal.hpp"
#include <algorithm>

namespace eng {

btScalar IslandSolver::solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                  int numManifolds, btTypedConstraint** constraints, int numConstraints,
                                  const btContactSolverInfo& info, btIDebugDraw* debugDrawer,
                                  btDispatcher* dispatcher) {
    int iterations = 0;
    // Objects without a tag or a body, such as static colliders, have no say. Bodies asking for 6
    // and 10 give 10.
    for (int i = 0; i < numBodies; ++i)
        if (const ObjectTag* t = tagOf(bodies[i]); t && t->body)
            iterations = std::max(iterations, t->body->solverIterations());
    // The caller's info is const, so the count goes into a copy; when no body asks for one, the
    // caller's count stays.
    btContactSolverInfo own = info;
    if (iterations > 0) own.m_numIterations = iterations;
    return btSequentialImpulseConstraintSolver::solveGroup(bodies, numBodies, manifolds, numManifolds,
                                                           constraints, numConstraints, own, debugDrawer,
                                                           dispatcher);
}

btScalar IslandSolver::solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies,
                                                    btPersistentManifold** manifolds, int numManifolds,
                                                    btTypedConstraint** constraints, int numConstraints,
                                                    const btContactSolverInfo& info,
                                                    btIDebugDraw* debugDrawer) {
    // The base setup has to run first, since it sizes and fills the order arrays rewritten below.
    const btScalar r = btSequentialImpulseConstraintSolver::solveGroupCacheFriendlySetup(
        bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
    // A random start and direction through the rows: no side leads for long, and the rows are still read
    // one after another (a full shuffle costs the solver a tenth of its time in cache misses).
    for (btAlignedObjectArray<int>* order :
         {&m_orderNonContactConstraintPool, &m_orderTmpConstraintPool, &m_orderFrictionConstraintPool}) {
        const int n = order->size();
        if (n < 2) continue;
        const int start = btRandInt2(n);
        // A step of n - 1 modulo n is one step back. With n = 5 and start 3 the order is 3, 4, 0,
        // 1, 2 or 3, 2, 1, 0, 4. Either way each row appears exactly once, which must hold or a
        // constraint would be skipped.
        const int stride = btRandInt2(2) ? 1 : n - 1;
        for (int j = 0, row = start; j < n; ++j, row = (row + stride) % n)
            (*order)[j] = row;
    }
    return r;
}

} // namespace eng
