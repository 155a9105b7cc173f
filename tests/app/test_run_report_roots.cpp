// The run report names the running scene's root nodes, so a script can watch every tank of a scene.
#include "app/run_report.hpp"
#include "tests/test_support.hpp"

using testing_support::EngineTest;

TEST_F(EngineTest, RunReportListsTheRootNodesInSceneOrder) {
    make("Ground");
    eng::Node* tank = make("Tank_A");
    make("MainBody", tank);
    make("Tank_B");
    const eng::Json report = app::buildReport(*engine, {}, {}, {});
    EXPECT_EQ(report["roots"], eng::Json::array({"Ground", "Tank_A", "Tank_B"}));
}
