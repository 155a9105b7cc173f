#include "platform/physics/constraint_solver.hpp"
#include "platform/physics/physics_internal.hpp"
#include <algorithm>
#include <utility>

namespace eng {

btScalar IslandSolver::solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                  int numManifolds, btTypedConstraint** constraints, int numConstraints,
                                  const btContactSolverInfo& info, btIDebugDraw* debugDrawer,
                                  btDispatcher* dispatcher) {
    int iterations = 0;
    for (int i = 0; i < numBodies; ++i)
        if (const ObjectTag* t = tagOf(bodies[i]); t && t->body)
            iterations = std::max(iterations, t->body->solverIterations());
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
    const btScalar r = btSequentialImpulseConstraintSolver::solveGroupCacheFriendlySetup(
        bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
    for (btAlignedObjectArray<int>* order :
         {&m_orderNonContactConstraintPool, &m_orderTmpConstraintPool, &m_orderFrictionConstraintPool})
        for (int j = order->size() - 1; j > 0; --j) // Fisher-Yates
            std::swap((*order)[j], (*order)[btRandInt2(j + 1)]);
    return r;
}

} // namespace eng
