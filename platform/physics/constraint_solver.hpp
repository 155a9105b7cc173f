// The world's constraint solver: Bullet's sequential impulses, with two changes.
// - Each group of islands is solved with the iterations its own bodies ask for (the largest among them),
//   rather than the largest count anywhere in the world: loose blocks do not pay for a tank's belts.
// - The rows are taken from a fresh start, forwards or backwards, every step (from the solver's own seed,
//   so runs repeat). In a fixed order one side of a tank is always solved before the other; the small lead
//   it gets each step adds up, and a tank driving straight veers.
#pragma once
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>

namespace eng {

class IslandSolver : public btSequentialImpulseConstraintSolver {
public:
    btScalar solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                        int numManifolds, btTypedConstraint** constraints, int numConstraints,
                        const btContactSolverInfo& info, btIDebugDraw* debugDrawer,
                        btDispatcher* dispatcher) override;

protected:
    btScalar solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies,
                                          btPersistentManifold** manifolds, int numManifolds,
                                          btTypedConstraint** constraints, int numConstraints,
                                          const btContactSolverInfo& info,
                                          btIDebugDraw* debugDrawer) override;
};

} // namespace eng
