// A button's listener that would call an operation its target does not have is a load error.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/data/content.h"
#include "support/test_world.h"

namespace {

class ListenerContent : public stallora_test::TestWorld {
protected:
    stallora_test::TempDir dir;
    void SetUp() override {
        TestWorld::SetUp();
        engine::Content::SetRoot(dir.path());
        std::filesystem::create_directories(dir.path() / "scenes");
    }
    // Errors of a scene whose second object is a button with this listener.
    std::vector<std::string> Check(const std::string& listener) {
        std::ofstream(dir.path() / "scenes" / "s.json")
            << R"({"objects": [{"name": "Screen", "components": [{"type": "Options"}]},
                              {"name": "Button", "components": [{"type": "EventListener", )"
            << listener << "}]}]}";
        engine::Content::ClearCache();
        std::vector<std::string> errors;
        engine::Content::CheckScene(world(), "s", errors);
        return errors;
    }
};

TEST_F(ListenerContent, CallbacksAreCheckedAgainstTheirTargetWhenTheContentLoads) {
    struct Case {
        const char* listener;
        const char* error; // none: loads cleanly
    } cases[] = {
        {R"("target": "/Screen", "callback": "ToggleMusic")", nullptr},
        {R"("target": "/Screen", "callback": "ToggleMusik")",
         R"(/objects/1/components/0/callback: no component of "Screen" has an operation "ToggleMusik")"},
        {R"("targetByUniqueName": "Screen", "callback": "Nope")",
         R"(no component of "Screen" has an operation "Nope")"},
        // An object of another file (a persistent one): the operation must exist on some type.
        {R"("targetByUniqueName": "MenuController", "callback": "OnUpdateMenu")", nullptr},
        {R"("targetByUniqueName": "MenuController", "callback": "OnUpdateMenus")",
         R"(no component type has an operation "OnUpdateMenus")"},
        {R"("target": "/Screen")", "/objects/1/components/0/callback: the listener names no operation"},
        {R"("callback": "ToggleMusic")", "/objects/1/components/0/target: the listener has no target"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> errors = Check(c.listener);
        if (!c.error) {
            EXPECT_TRUE(errors.empty()) << c.listener << ": " << errors.front();
            continue;
        }
        ASSERT_EQ(errors.size(), 1u) << c.listener;
        EXPECT_NE(errors[0].find("s.json: "), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    }
}

} // namespace
