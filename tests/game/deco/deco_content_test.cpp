// The gear catalogue's content check: ids are what saves hold, prices what the player pays.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/data/content.h"
#include "support/test_world.h"

namespace {

class DecoContent : public stallora_test::TestWorld {
protected:
    stallora_test::TempDir dir;
    // Writes one scene whose DecoManager has the given items as children and returns what the
    // content check says about it. The stream is a temporary, so the file is closed before it is
    // read. Each call writes the same s.json, so without clearing the cache a later case could get
    // an earlier scene.
    std::vector<std::string> Check(const std::string& items) {
        engine::Content::SetRoot(dir.path());
        std::filesystem::create_directories(dir.path() / "scenes");
        std::ofstream(dir.path() / "scenes" / "s.json")
            << R"({"objects": [{"name": "DecoManager", "components": [{"type": "DecoManager"}], "children": [)"
            << items << "]}]}";
        engine::Content::ClearCache();
        std::vector<std::string> errors;
        engine::Content::CheckScene(world(), "s", errors);
        return errors;
    }
    // Item(2, 12) is an object named i2_12 with id 2 and price 12. With the price in the name, two
    // items that share an id still have different names.
    static std::string Item(int id, int price) {
        return R"({"name": "i)" + std::to_string(id) + "_" + std::to_string(price) +
               R"(", "components": [{"type": "DecoItem", "id": )" + std::to_string(id) + R"(, "price": )" +
               std::to_string(price) + "}]}";
    }
};

// A price of 0 is allowed, as the clean case shows.
TEST_F(DecoContent, DuplicateIdsIdsOfNothingAndNegativePricesAreRejected) {
    struct Case {
        std::string items;
        const char* error; // none: loads cleanly
    } cases[] = {
        {Item(1, 0) + "," + Item(2, 12), nullptr},
        {Item(1, 0) + "," + Item(2, 12) + "," + Item(2, 5), "two gear items have the id 2"},
        {Item(0, 3), "needs an id above 0"},
        {Item(-1, 3), "needs an id above 0"},
        {Item(4, -10), "a price below 0"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> errors = Check(c.items);
        if (!c.error) {
            EXPECT_TRUE(errors.empty()) << c.items << ": " << errors.front();
            continue;
        }
        // Each bad case breaks one rule and must give one error; this check also guards the access
        // to errors[0].
        ASSERT_EQ(errors.size(), 1u) << c.items;
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    }
}

} // namespace
