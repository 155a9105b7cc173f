// Bullet's dynamics world, with one change: the motion of a step is predicted for awake bodies only.
// Bullet predicts every dynamic body, asleep or not; a sleeping body has no velocity, and before it moves
// again it is woken and predicted anew (integration predicts once more itself). A city of parked tanks
// and resting props then costs nothing here.
#pragma once
#include <btBulletDynamicsCommon.h>

namespace eng {

class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    void predictUnconstraintMotion(btScalar timeStep) override;
};

} // namespace eng
