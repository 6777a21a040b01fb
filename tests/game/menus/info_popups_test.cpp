// The info popups: explaining a running care minigame, its help picture, achievement notices.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/data/reflect.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/game.h"
#include "game/core/menu_controller.h"
#include "game/loca/loca_manager.h"
#include "game/menus/achievement_notices.h"
#include "game/menus/helped_minigame.h"
#include "game/menus/info_image_popup.h"
#include "game/menus/info_text_popup.h"
#include "game/save/save_data.h"
#include "support/test_world.h"

namespace {

// A care minigame as the info popups meet it.
class FakeMinigame : public HelpedMinigame {
public:
    // The tests compare texture pointers, so the size and colour don't matter.
    std::shared_ptr<engine::Texture> picture = std::make_shared<engine::Texture>(4, 4, engine::Color{1, 0, 0, 1});
    // The type selects the message: Groom leads to the text NPC_MinigameGroom.
    MinigameType CurrentMinigameType() const override { return MinigameType::Groom; }
    std::shared_ptr<engine::Texture> CurrentInfoImage() const override { return picture; }
};
STALLORA_REFLECT(FakeMinigame) {}

// The achievement system as the info popup meets it.
class FakeNotices : public AchievementNotices {
public:
    std::vector<int> pending;
    // Records each row with the id it was set up for, in the order shown.
    std::vector<std::pair<engine::GameObject*, int>> rows;
    std::vector<int> PendingIds() const override { return pending; }
    void ClearPendingIds() override { pending.clear(); }
    void SetupElement(engine::GameObject* row, int id) override { rows.emplace_back(row, id); }
};

// Starts each test on a new farm with no popup open. Tests that install a FakeNotices keep it as a
// local and point the static AchievementNotices::current at it, so the fixture has to reset that
// pointer afterwards.
class InfoPopups : public stallora_test::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        StartNewGame("en_US");
        Seconds(2);
        while (Popup* p = Menu().GetPopup()) {
            // Closed through its own continue, as a player would. Each popup met here must be an
            // info text popup, since the component is used unchecked.
            p->gameObject()->GetComponent<InfoTextPopup>()->OnCloseSelf();
            Seconds(0.5f);
        }
    }
    void TearDown() override {
        // By now the test body has returned and its local notices are gone, so the pointer is
        // cleared before the world is taken down.
        AchievementNotices::current = nullptr;
        TestWorld::TearDown();
    }
    MenuController& Menu() { return *MenuController::instance; }
    InfoTextPopup* TopInfo() {
        Popup* top = Menu().GetPopup();
        // Null both when nothing is open and when the popup on top is of another kind.
        return top ? top->gameObject()->GetComponent<InfoTextPopup>() : nullptr;
    }
};

TEST_F(InfoPopups, TheMinigameMessagePausesTheRunningMinigameUntilContinue) {
    EXPECT_EQ(InfoTextPopup::ShowMinigameMessage(), nullptr);
    EXPECT_TRUE(Logged("no care minigame runs"));
    EXPECT_EQ(Menu().GetPopup(), nullptr) << "nothing to explain, nothing opens";

    auto* game = engine::GameObject::Create("Minigame")->AddComponent<FakeMinigame>();
    InfoTextPopup* info = InfoTextPopup::ShowMinigameMessage();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->text->text, LocaManager::GetString("NPC_MinigameGroom"));
    EXPECT_EQ(info->portrait->texture, info->portraitStable);
    // Pausing means that the minigame component is disabled; continue enables it again.
    EXPECT_FALSE(game->enabled());
    info->OnCloseSelf();
    EXPECT_TRUE(game->enabled());
    // The popup isn't expected to be gone at once, so two frames pass before the check.
    Frames(2);
    EXPECT_EQ(Menu().GetPopup(), nullptr);

    // With a continuation it stays open for the continuation to close; the game goes on anyway.
    info = InfoTextPopup::ShowMinigameMessage();
    int continued = 0;
    // Setting a callback changes what continue does: it runs the callback and leaves the popup
    // open, but the minigame resumes either way.
    info->callback = [&] { ++continued; };
    info->OnCloseSelf();
    EXPECT_EQ(continued, 1);
    EXPECT_TRUE(game->enabled());
    EXPECT_EQ(TopInfo(), info);
}

TEST_F(InfoPopups, TheHelpPictureShowsTheMinigamesOwnOrTheGeneralHelp) {
    // The pass without a minigame comes first, while the world doesn't hold one yet.
    for (bool running : {false, true}) {
        SCOPED_TRACE(running);
        FakeMinigame* game = running ? engine::GameObject::Create("Minigame")->AddComponent<FakeMinigame>() : nullptr;
        Popup* p = Menu().ShowPopup(PopupType::InfoImage);
        ASSERT_NE(p, nullptr);
        Frames(1);
        auto* help = p->gameObject()->GetComponent<InfoImagePopup>();
        ASSERT_NE(help, nullptr);
        if (running) {
            // The same texture object, not a copy, must be on show.
            EXPECT_EQ(help->image->texture, game->picture);
            EXPECT_FALSE(game->enabled());
        } else {
            EXPECT_TRUE(Logged("showing the general help"));
        }
        help->OnCloseSelf();
        // Only the second pass has a game to resume; in the first the pointer is null.
        if (game) {
            EXPECT_TRUE(game->enabled());
        }
        Frames(2);
        EXPECT_EQ(Menu().GetPopup(), nullptr);
    }
}

TEST_F(InfoPopups, AchievementNoticesUseTheInfoPopupAndWaitForAnotherDialog) {
    // No achievement system is installed yet, which counts as having nothing new.
    InfoTextPopup::ShowAchievementsIfRequired();
    EXPECT_TRUE(Logged("no new achievements - popup is not necessary"));
    EXPECT_EQ(Menu().GetPopup(), nullptr);

    FakeNotices notices;
    AchievementNotices::current = &notices;
    notices.pending = {7, 9};
    Menu().Notify("something else");
    InfoTextPopup::ShowAchievementsIfRequired();
    EXPECT_EQ(Menu().GetPopup()->type, PopupType::Notify);
    // The ids may only be taken out of pending once a popup can show them; clearing them behind
    // another dialog would lose them.
    EXPECT_EQ(notices.pending.size(), 2u) << "kept for a later notice";
    MenuController::ClosePopup();
    Frames(2);

    // The first notice of a farm is the tutorial one; the row comes a frame later even though
    // the popup pauses the game.
    InfoTextPopup::ShowAchievementsIfRequired();
    InfoTextPopup* info = TopInfo();
    ASSERT_NE(info, nullptr);
    // Time stands still while the popup is open, so the row below must depend on frames, not on
    // game time.
    EXPECT_EQ(engine::Time::timeScale, 0);
    EXPECT_TRUE(Logged("first achievement"));
    EXPECT_EQ(info->text->text, LocaManager::GetString("ACHIEVEMENT_TUTORIAL"));
    // The popup has taken over both ids, though it shows only one at a time.
    EXPECT_TRUE(notices.pending.empty());
    engine::GameObject* rowTemplate = engine::GameObject::Create("Row");
    // There is still time to set the template, because the row is built a frame after the popup
    // opens.
    info->elementTemplate = rowTemplate;
    Frames(2);
    // Two ids were pending but just the first, 7, gets a row; 9 would follow on continue.
    ASSERT_EQ(notices.rows.size(), 1u);
    EXPECT_EQ(notices.rows[0].second, 7);
    EXPECT_EQ(notices.rows[0].first->transform().parent(), &info->achievementContainer->transform());

    // Later notices say so in the popup on top.
    Game::GetSaveData()->achievementData->completedAchievements = {7};
    notices.pending = {9};
    InfoTextPopup::ShowAchievementsIfRequired();
    // The popup already open is used again instead of a second one stacked on it.
    EXPECT_EQ(TopInfo(), info);
    EXPECT_EQ(info->text->text, LocaManager::GetString("ACHIEVEMENT_NOTIFY"));
}

} // namespace

namespace {

// Goals met together are announced one after another, each by its own continue, none dropped;
// the ones a closed popup did not show come with the next notice.
TEST_F(InfoPopups, AchievementsMetTogetherAreShownOneAfterAnother) {
    FakeNotices notices;
    AchievementNotices::current = &notices;
    SaveData* save = Game::GetSaveData();
    if (!save->achievementData) save->achievementData.emplace();
    // One completed achievement makes these later notices, so the normal text is expected
    // throughout.
    save->achievementData->completedAchievements = {1};
    notices.pending = {3, 5, 8};
    InfoTextPopup::ShowAchievementsIfRequired();
    InfoTextPopup* info = TopInfo();
    ASSERT_NE(info, nullptr);
    info->elementTemplate = engine::GameObject::Create("Row");
    EXPECT_TRUE(notices.pending.empty());
    std::vector<int> shown;
    // Continue moves the same popup on to the next id and closes it after the last. Three passes
    // are expected; the limit of five stops the loop if it never closes.
    for (int i = 0; i < 5 && TopInfo() == info; ++i) {
        Frames(2);
        ASSERT_FALSE(notices.rows.empty());
        // The newest row belongs to the notice now on show, which gives 3, then 5, then 8.
        shown.push_back(notices.rows.back().second);
        EXPECT_EQ(info->text->text, LocaManager::GetString("ACHIEVEMENT_NOTIFY"));
        info->OnCloseSelf();
    }
    EXPECT_EQ(shown, (std::vector<int>{3, 5, 8}));
    Frames(2);
    EXPECT_EQ(Menu().GetPopup(), nullptr);

    // Closed another way halfway: the rest waits for the next notice.
    notices.pending = {11, 12};
    InfoTextPopup::ShowAchievementsIfRequired();
    TopInfo()->elementTemplate = engine::GameObject::Create("Row");
    Frames(2);
    // Closed from outside while 11 is on show, so continue never ran and 12 hasn't been seen.
    MenuController::ClosePopup();
    Frames(2);
    // Nothing was added to pending by the test, so this notice can only come from the id left
    // over.
    InfoTextPopup::ShowAchievementsIfRequired();
    ASSERT_NE(TopInfo(), nullptr);
    // This is a newly opened popup, so it needs its own template before its row is built.
    TopInfo()->elementTemplate = engine::GameObject::Create("Row");
    Frames(2);
    // The last row is for 12: the unseen notice was kept, and 11 wasn't shown again in its place.
    EXPECT_EQ(notices.rows.back().second, 12);
}

} // namespace
