// A paddock scene's content: horses need at least four plain waypoints to wander between.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/data/content.h"
#include "support/test_world.h"

namespace fs = std::filesystem;

namespace {

// Writes a small scene file into a temporary content folder and runs the content check on it, once
// just below the limit of plain waypoints and once at it.
class PaddockContent : public stallora_test::TestWorld {};

TEST_F(PaddockContent, FewerThanFourPlainWaypointsAreAContentError) {
    stallora_test::TempDir dir;
    fs::create_directories(dir.path() / "scenes");
    auto scene = [](int plain) {
        std::string wps;
        // Each entry may end in a comma because the rack entry always follows it.
        for (int i = 0; i < plain; ++i) wps += R"({"name": "wp)" + std::to_string(i) + R"(", "components": [{"type": "PaddockWP"}]},)";
        // A hay-rack place is no plain waypoint.
        wps += R"({"name": "rack", "components": [{"type": "PaddockWP", "m_PlayAnimationOnReach": "hayrack"}]})";
        return R"({"objects": [{"name": "Paddock", "components": [{"type": "Paddock", "m_WaypointParent": "/Waypoints"}]},
                               {"name": "Waypoints", "children": [)" + wps + "]}]}";
    };
    const fs::path before = engine::Content::root();
    engine::Content::SetRoot(dir.path());
    // With 3 plain ones the rack makes four PaddockWP in all, yet the check must still fail; 4
    // plain ones pass.
    for (auto [plain, ok] : {std::pair{3, false}, {4, true}}) {
        std::ofstream(dir.path() / "scenes" / "meadow.json") << scene(plain);
        // Both rounds reuse the name "meadow", so a cached first scene could hide the second.
        engine::Content::ClearCache();
        std::vector<std::string> errors;
        EXPECT_EQ(engine::Content::CheckScene(world(), "meadow", errors), ok) << plain;
        if (!ok) {
            ASSERT_FALSE(errors.empty());
            EXPECT_NE(errors[0].find("plain waypoints"), std::string::npos) << errors[0];
        }
    }
    // The root is static and would outlast this test.
    engine::Content::SetRoot(before);
    engine::Content::ClearCache();
}

} // namespace
