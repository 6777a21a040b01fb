/*
 * Exercises text formatting, object tree helpers, a behaviour that holds its object inactive,
 * finger tracking and logged file access. The text cases need no engine world and are plain tests;
 * the others run on the shared world fixture, which supplies objects, frames, the log and a data
 * directory. Input cases feed an event, run a frame and only then ask the helper to sample the
 * position, because the helper stores its result instead of reading it live.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "game/core/marbis_utils.h"
#include "game/core/scene_behaviours.h"
#include "game/save/file_wrapper.h"
#include "support/test_world.h"

namespace {

using Utilities = stallora_test::TestWorld;

TEST(MarbisUtilsText, TimesAndArrays) {
    // The fraction is cut to milliseconds, not rounded: 59.9999 stays 0:59.999 instead of rolling
    // over to 1:00.000.
    struct Case {
        float seconds;
        const char* text;
    } cases[] = {{65.5f, "1:05.500"},
                 {0, "0:00.000"},
                 {600, "10:00.000"},
                 {59.9999f, "0:59.999"},
                 {1.0005f, "0:01.000"}};
    for (auto c : cases)
        EXPECT_EQ(MarbisUtils::GetFormattedTime(c.seconds), c.text) << c.seconds;
    EXPECT_EQ(MarbisUtils::IntArrayToString({3, 1, 2}), "int[3,1,2]");
    EXPECT_EQ(MarbisUtils::IntArrayToString({}), "int[]");
    std::string a = "a", b = "b";
    // The two pointer formats differ on null: ListToString writes the word, ArrayToString leaves
    // the place empty but keeps the separator.
    EXPECT_EQ(MarbisUtils::ListToString({&a, nullptr, &b}), "[a, null, b]");
    EXPECT_EQ(MarbisUtils::ArrayToString({&a, nullptr}), "[a, ]");
    EXPECT_EQ(MarbisUtils::ArrayToString({}), "[]");
}

TEST_F(Utilities, TreesAreSwitchedSortedAndSearched) {
    auto* root = engine::GameObject::Create("root");
    auto* cherry = engine::GameObject::Create("cherry");
    auto* apple = engine::GameObject::Create("apple");
    auto* banana = engine::GameObject::Create("Banana");
    cherry->transform().SetParent(&root->transform());
    apple->transform().SetParent(&cherry->transform());
    banana->transform().SetParent(&root->transform());
    apple->SetActive(false);

    EXPECT_EQ(MarbisUtils::FindTransformInChildren(root, "apple"), apple); // inactive ones count
    // The search begins with the root itself, not with its children.
    EXPECT_EQ(MarbisUtils::FindTransformInChildren(root, "root"), root);
    EXPECT_EQ(MarbisUtils::FindTransformInChildren(root, "durian"), nullptr);

    std::vector<engine::GameObject*> fruit = {cherry, banana, apple};
    // In byte order the capital B would come first; Banana landing between apple and cherry shows
    // that case is ignored.
    MarbisUtils::SortArrayByNames(fruit);
    EXPECT_EQ(fruit, (std::vector<engine::GameObject*>{apple, banana, cherry}));

    MarbisUtils::SetActiveRecursively(root, true);
    // One check two levels down is enough here, since apple is active in the hierarchy only if
    // cherry and root are active too.
    EXPECT_TRUE(apple->activeInHierarchy());
    MarbisUtils::SetActiveRecursively(root, false);
    // Looks at the own flag of each object, because switching off the root alone would already
    // make the rest inactive in the hierarchy.
    EXPECT_FALSE(root->activeSelf() || cherry->activeSelf() || apple->activeSelf() || banana->activeSelf());
}

TEST_F(Utilities, StayInactiveHoldsItsObjectBackWhenTheParentSwitchesOn) {
    auto* panel = engine::GameObject::Create("panel");
    auto* hint = engine::GameObject::Create("hint");
    hint->transform().SetParent(&panel->transform());
    auto* stay = hint->AddComponent<StayInactive>();
    // Adding the component is enough to switch the object off; no frame has run yet.
    EXPECT_FALSE(hint->activeSelf());
    MarbisUtils::SetActiveRecursively(panel, true);
    EXPECT_FALSE(hint->activeSelf());
    // Unlike the recursive switch above, this call gets past the hold.
    stay->SetReallyActive(true);
    EXPECT_TRUE(hint->activeInHierarchy());
}

TEST_F(Utilities, FingerPositionFollowsTheFirstTouchElseTheMouse) {
    auto* game = engine::GameObject::Create("g");
    (void)game;
    engine::Input::FeedMouseMove({100, 200});
    Frames(1);
    MarbisUtils::UpdateFingerPos();
    EXPECT_EQ(MarbisUtils::fingerPos, engine::Vector2(100, 200));
    // The mouse still rests at 100, 200, so reading 5, 6 afterwards means the touch took
    // precedence.
    engine::Input::FeedTouch(0, engine::TouchPhase::Began, {5, 6});
    Frames(1);
    MarbisUtils::UpdateFingerPos();
    EXPECT_EQ(MarbisUtils::fingerPos, engine::Vector2(5, 6));
}

TEST_F(Utilities, FileWrapperLogsWhatItDoes) {
    std::string file = (dataDir() / "x.bin").string();
    EXPECT_FALSE(FileWrapper::Exists(file));
    EXPECT_TRUE(Logged("Does not exists: .*x.bin"));
    // The explicit length of 3 keeps the zero byte in the middle; a plain literal would end after
    // the a.
    ASSERT_TRUE(FileWrapper::WriteAllBytes(file, std::string("a\0b", 3)));
    EXPECT_EQ(FileWrapper::ReadAllBytes(file), std::string("a\0b", 3));
    EXPECT_TRUE(FileWrapper::Exists(file));
    FileWrapper::Delete(file);
    EXPECT_TRUE(Logged("Delete: .*x.bin"));
    EXPECT_FALSE(FileWrapper::Exists(file));
}

} // namespace
