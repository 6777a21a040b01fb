// The stable and its care games on the shipped content: boxes, the camera-driven states, every
// care action rubbed to its reward, chains, cooldowns, buttons, back, the paddock limit.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/data/content.h"
#include "engine/platform/device.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/navigation.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/game.h"
#include "game/core/menu_controller.h"
#include "game/core/save_game_helper.h"
#include "game/framework/camera_control.h"
#include "game/framework/camera_target.h"
#include "game/framework/click_ray_cast.h"
#include "game/horses/horse_manager.h"
#include "game/hud/ingame_ui.h"
#include "game/loca/loca_manager.h"
#include "game/menus/info_text_popup.h"
#include "game/save/save_data.h"
#include "game/save/save_game_slot.h"
#include "game/save/xp.h"
#include "game/stable/minigame_button.h"
#include "game/stable/stable.h"
#include "game/stable/stroke_minigame.h"
#include "game/stable/stroke_popup.h"
#include "game/ui/event_listener.h"
#include "game/ui/nui_progress_bar.h"
#include "support/test_world.h"

namespace {

// Fixture for a fresh English game. SetUp takes the save, and a test may change it before calling
// EnterStable, which loads the level and fills stable and cc; the helpers that use those two need
// it to have run first.
class StableTest : public stallora_test::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        StartNewGame("en_US");
        Seconds(1);
        save = Game::GetSaveData();
        ASSERT_NE(save, nullptr);
    }
    void EnterStable() {
        Game::LoadLevel("_lvl_stable");
        Seconds(1.5f);
        stable = Stable::Running();
        ASSERT_NE(stable, nullptr);
        cc = CameraControl::GetInstance();
        CloseInfoPopups();
    }
    // Closes information popups one after another, at most four, and stops at the first popup of
    // another kind or when none is open. The pause after each one gives it time to go before the
    // next look.
    void CloseInfoPopups() {
        for (int i = 0; i < 4; ++i) {
            Popup* top = MenuController::instance ? MenuController::instance->GetPopup() : nullptr;
            if (!top || (top->type != PopupType::InfoText && top->type != PopupType::InfoImage)) return;
            // As the player does: the explanation's own button lets the game go on.
            if (!TapObject("ContinueButton")) MenuController::ClosePopup();
            Seconds(0.6f);
        }
    }
    // Finds a breed's place in the fixed row, which is also its index in stable->boxes; -1 when
    // the row has no box for it.
    int BoxOf(HorseType type) const {
        for (int i = 0; i < Stable::maxBoxes; ++i)
            if (Stable::kBoxHorseTypes[static_cast<size_t>(i)] == type) return i;
        return -1;
    }
    // Sends the camera to the box and waits out its travel. The stable's state follows the camera,
    // so tests check for AtBox only after this.
    void GoToBox(int n) {
        cc->SetTarget(stable->boxes[static_cast<size_t>(n)].get());
        Seconds(2.5f);
    }
    // Several buttons may exist in the scene, so one that is hidden, itself or through a parent,
    // does not count. Null when no visible button has this type.
    MinigameButton* Button(MinigameType type) {
        for (MinigameButton* b : world().FindObjectsOfType<MinigameButton>())
            if (b->minigameType == type && b->gameObject()->activeInHierarchy()) return b;
        return nullptr;
    }
    // Calls the stable's handler directly, with the button's own listener as the caller, just as
    // an event would name it. No pointer is involved, so neither a covering widget nor the
    // button's interactable flag can stop the press.
    void Press(MinigameType type) {
        MinigameButton* button = Button(type);
        ASSERT_NE(button, nullptr) << MinigameTypeName(type);
        EventInfo info;
        info.caller = button->gameObject()->GetComponent<EventListener>();
        stable->OnStartStroking(info);
    }
    // The longest row of screen points over the running game's zones, as its two ends.
    bool FindZoneRow(float& x0, float& x1, float& y) {
        float best = 0;
        // Samples a grid, rows 60 to 660 in steps of 20 and columns in steps of 10, so a zone that
        // falls between the samples is not found.
        for (float row = 60; row < 680; row += 20) {
            float start = -1;
            for (float x = 10; x <= 1280; x += 10) {
                // The columns from 1270 on count as empty without a ray cast. That closes a run
                // reaching the right edge: a zone from 300 to the edge ends at 1260 and measures
                // 960.
                engine::GameObject* under = x < 1270 ? ClickRayCast::GetObjectUnderPoint(x, row) : nullptr;
                // A point counts when the ray meets the running game's own zone and no widget lies
                // over it.
                const bool on = under && under == stable->strokeGame->hitboxParent.get() &&
                                !engine::EventSystem::IsPointerOverWidget({x, row});
                if (on && start < 0) start = x;
                if (!on && start >= 0) {
                    // At the first empty column the run ended one step earlier: on from 300 to 500
                    // and off at 510 gives 510 - 10 - 300 = 200. A single point measures 0 and
                    // cannot win, and of equal runs the topmost stays.
                    if (x - 10 - start > best) best = x - 10 - start, x0 = start, x1 = x - 10, y = row;
                    start = -1;
                }
            }
        }
        return best > 0;
    }
    // Rubs the running game to its end; false when it does not end.
    bool RubToTheEnd() {
        // Kept as a plain pointer to tell this game from its successor: the game has ended once
        // strokeGame is empty or holds another one.
        StrokeMinigame* game = stable->strokeGame.get();
        if (!game) return false;
        Seconds(1.5f); // the camera moves close
        CloseInfoPopups();
        float x0 = 0, x1 = 0, y = 0;
        if (!FindZoneRow(x0, x1, y)) {
            ADD_FAILURE() << "no zone on screen";
            return false;
        }
        // Strokes back and forth along the row, each drag starting where the last one ended. The
        // limit of 400 keeps a game that cannot be won from hanging the test.
        for (int i = 0; i < 400 && stable->strokeGame.get() == game; ++i) {
            if (i % 2 == 0) Drag(x0, y, x1, y, 12);
            else Drag(x1, y, x0, y, 12);
            Frames(2);
        }
        // Here the pointer is still the running game, so its distance can be read for the message.
        if (stable->strokeGame.get() == game)
            ADD_FAILURE() << "rubbed " << game->strokeDistance << " along " << x0 << ".." << x1 << " at " << y;
        Frames(30); // the achievement step
        return stable->strokeGame.get() != game;
    }
    // The care record of the active horse, by reference, so that a test can also write to it, as
    // the cooldown test does. Selecting another horse changes which record this returns.
    MinigameInfo& Info(MinigameType type) { return *MinigameInfo::GetMinigameInfo(type, *HorseManager::GetHorse()); }

    SaveData* save = nullptr;
    Stable* stable = nullptr;
    CameraControl* cc = nullptr;
};

TEST_F(StableTest, TheRowHasABoxForEveryBreedAndOpensBeforeTheActiveHorse) {
    // Chosen before the level loads, since the overview's first camera position depends on the
    // active horse.
    HorseManager::SelectHorseByType(HorseType::PremiumPony);
    EnterStable();
    ASSERT_EQ(stable->boxes.size(), 13u);
    EXPECT_EQ(stable->state, StableState::RoomOverview);
    EXPECT_FLOAT_EQ(stable->startCamera->transform().position().z, 15);
    for (size_t i = 0; i < stable->boxes.size(); ++i) {
        EXPECT_EQ(stable->boxes[i]->name, "box_" + std::to_string(i));
        // Owned breeds stand in their boxes; the others show their placeholder.
        const bool owned = HorseManager::IsHorseOwned(Stable::kBoxHorseTypes[i]);
        EXPECT_EQ(stable->StableModelOf(static_cast<int>(i)) != nullptr, owned) << i;
    }
    EXPECT_TRUE(save->hasSeenStable);

    // The overview pans between the first and the last box and no further.
    for (auto [from, to, end] : {std::tuple{1180.0f, 100.0f, 60.0f}, std::tuple{100.0f, 1180.0f, 0.0f}}) {
        // Thirty drags of 1080 pixels in one direction push on past the last box, so the limit
        // decides where the camera stops and not the length of the drags. Dragging left ends at
        // 60, dragging right at 0.
        for (int i = 0; i < 30; ++i) Drag(from, 500, to, 500, 4);
        Frames(2);
        EXPECT_FLOAT_EQ(stable->startCamera->transform().position().z, end);
    }
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(errorLines().empty()) << errorLines().front();
}

TEST_F(StableTest, BoxNumbersAreTakenFromTargetNamesOnlyInsideTheRow) {
    EnterStable();
    // 12 is the last box and 13 the first number outside. A missing number, letters, a minus sign,
    // a number too large for an int and a name without the prefix must all give -1, too.
    const std::pair<const char*, int> cases[] = {
        {"box_0", 0}, {"box_12", 12}, {"box_13", -1}, {"box_", -1}, {"box_x", -1}, {"box_-1", -1},
        {"box_99999999999999999999", -1}, {"boxes", -1},
    };
    for (auto [name, n] : cases) EXPECT_EQ(stable->BoxNumberOf(name), n) << name;
    // 13 is one past the end of the row and has to give None instead of reading beyond the table.
    EXPECT_EQ(stable->BoxHorseType(13), HorseType::None);

    // A camera resting on a box target that is no box of the row leaves the state undetermined.
    engine::GameObject* stray = engine::GameObject::Create("box_42");
    stray->transform().SetPosition({0, 2, 30});
    stray->AddComponent<CameraTarget>();
    cc->SetTarget(stray);
    Seconds(2.5f);
    // The name has the form of a box name, but 42 lies past box 12, so the stable may not report
    // AtBox for it.
    EXPECT_EQ(stable->state, StableState::None);
    EXPECT_TRUE(Logged("cannot determine state for cameratarget=box_42"));
}

// Leaving by the HUD's Home button is normal play: the camera reset under the black is no state
// of the stable, and nothing is logged as an error.
TEST_F(StableTest, GoingHomeLogsNoError) {
    EnterStable();
    ClearLog();
    ASSERT_TRUE(TapObject("HomeButton"));
    Seconds(2);
    EXPECT_EQ(world().activeScene(), "_lvl_mainmenu");
    for (const std::string& e : errorLines()) ADD_FAILURE() << e;
}

// Every care action with a button, each stage of its chain rubbed to the goal: energy and
// experience grow by the stages' rewards, every stage is counted, the chain's head rests.
TEST_F(StableTest, EveryCareActionIsPlayedThroughItsChainToItsReward) {
    save->m_xp = 5000;
    // Marks the full-energy message as seen, as its popup would otherwise come up in the middle of
    // the rounds once a reward fills the horse's energy.
    save->hasSeenEnergyFullMessage = true;
    EnterStable();
    const int box = BoxOf(HorseManager::GetHorse()->horseType);
    GoToBox(box);
    ASSERT_EQ(stable->state, StableState::AtBox);
    StrokeMinigame* games = stable->MinigameTemplate();
    ASSERT_NE(games, nullptr);

    std::vector<MinigameType> heads;
    // The types are copied out first, so the loop below holds no button pointers while games start
    // and end.
    for (MinigameButton* b : world().FindObjectsOfType<MinigameButton>()) heads.push_back(b->minigameType);
    ASSERT_FALSE(heads.empty());
    for (MinigameType head : heads) {
        SCOPED_TRACE(MinigameTypeName(head));
        Horse* horse = HorseManager::GetHorse();
        // From zero, the energy after the chain is just the sum of its rewards, up to the cap of
        // 100: two stages of 60 would read 100, not 120.
        horse->SetEnergy(0);
        const int xpBefore = save->m_xp;
        const std::vector<MinigameType> chain = games->Chain(head);
        // The expected totals come from the records themselves, so changed rewards in the content
        // do not break the test.
        int energy = 0, xp = 0;
        for (MinigameType t : chain) {
            energy += games->FindVariation(t)->rewardEnergy;
            xp += games->FindVariation(t)->rewardXP;
        }
        ASSERT_EQ(stable->state, StableState::AtBox);
        // Only the head is pressed. The later stages have to start on their own, which the loop
        // below waits for.
        Press(head);
        for (MinigameType t : chain) {
            // Waits up to 180 frames for this very stage. Looking at the type matters, because any
            // other game in strokeGame must not be rubbed in its place.
            for (int i = 0; i < 180 && !(stable->strokeGame && stable->strokeGame->CurrentMinigameType() == t); ++i)
                Frames(1);
            ASSERT_TRUE(stable->strokeGame) << MinigameTypeName(t) << " did not start";
            ASSERT_TRUE(RubToTheEnd()) << MinigameTypeName(t) << " did not end";
            // Exactly one, as the new game starts from zero; a stage that belonged to two chains
            // would read 2 on the second round.
            EXPECT_EQ(Info(t).numPlayed, 1) << MinigameTypeName(t);
        }
        // Time for the camera to go back, and for a follow-up that should not exist to show
        // itself.
        Seconds(2.5f);
        EXPECT_FALSE(stable->strokeGame);
        EXPECT_FLOAT_EQ(horse->energy(), static_cast<float>(std::min(energy, 100)));
        EXPECT_EQ(save->m_xp, xpBefore + xp);
        // The rest has been running down since the last stage was won.
        const float rest = games->FindVariation(chain.back())->cooldownSeconds;
        // The head rests for as long as the last stage's record says. With a rest of 120, a value
        // above 110 and up to 120 passes; the ten seconds leave room for the frames and the wait
        // since the win.
        EXPECT_GT(Info(head).cooldownSeconds, rest - 10);
        EXPECT_LE(Info(head).cooldownSeconds, rest);
        // The later stages carry no rest of their own: the head's rest covers the whole chain.
        for (size_t i = 1; i < chain.size(); ++i) EXPECT_EQ(Info(chain[i]).cooldownSeconds, 0) << i;
        CloseInfoPopups();
        // Back at the box; the button rests with its bar showing.
        if (stable->state != StableState::AtBox) GoToBox(box);
        ASSERT_EQ(stable->state, StableState::AtBox);
        Frames(2);
        EXPECT_EQ(Button(head)->look(), MinigameButton::Look::CoolingDown);
        EXPECT_FALSE(Button(head)->gameObject()->GetComponent<engine::Button>()->interactable);
    }
    for (const std::string& e : errorLines()) ADD_FAILURE() << e;
}

TEST_F(StableTest, ButtonsOpenWithExperienceAndRestAfterTheirGame) {
    EnterStable();
    GoToBox(BoxOf(HorseManager::GetHorse()->horseType));
    ASSERT_EQ(stable->state, StableState::AtBox);
    const MinigameVariation* wash = stable->MinigameTemplate()->FindVariation(MinigameType::Wash);
    ASSERT_GT(wash->requiredXP, 0);
    // The tiles read in the order of the level that opens them.
    std::vector<MinigameButton*> tiles;
    std::vector<engine::Rect> rects;
    for (MinigameButton* b : world().FindObjectsOfType<MinigameButton>())
        if (b->gameObject()->activeInHierarchy()) {
            tiles.push_back(b);
            rects.push_back(b->gameObject()->GetComponent<engine::RectTransform>()->screenRect());
        }
    ASSERT_EQ(tiles.size(), 12u);
    int lastXp = -1;
    for (size_t i : engine::Navigation::ReadingOrder(rects)) {
        const int xp = stable->MinigameTemplate()->FindVariation(tiles[i]->minigameType)->requiredXP;
        EXPECT_GE(xp, lastXp) << MinigameTypeName(tiles[i]->minigameType);
        lastXp = xp;
    }
    MinigameButton* button = Button(MinigameType::Wash);
    auto* ui = button->gameObject()->GetComponent<engine::Button>();
    Frames(1);
    EXPECT_EQ(button->look(), MinigameButton::Look::Locked);
    EXPECT_FALSE(ui->interactable);
    // The padlock names the level that opens the action.
    EXPECT_NE(button->lockText->text.find(std::to_string(XP::GetLevelFromXp(wash->requiredXP))), std::string::npos)
        << button->lockText->text;

    save->m_xp = wash->requiredXP; // a level-up
    Frames(1);
    EXPECT_EQ(button->look(), MinigameButton::Look::Ready);
    EXPECT_TRUE(ui->interactable);

    Info(MinigameType::Wash).cooldownSeconds = wash->cooldownSeconds / 2;
    Frames(2);
    EXPECT_EQ(button->look(), MinigameButton::Look::CoolingDown);
    auto* bar = button->gameObject()->GetComponentInChildren<NUI_ProgressBar>(true);
    EXPECT_TRUE(bar->gameObject()->activeInHierarchy());
    EXPECT_NEAR(bar->GetProgress(), 0.5f, 0.02f);
    // The active horse's rest runs out with the game's time.
    Seconds(wash->cooldownSeconds / 2 + 1);
    EXPECT_EQ(button->look(), MinigameButton::Look::Ready);
    EXPECT_EQ(Info(MinigameType::Wash).cooldownSeconds, 0);
}

TEST_F(StableTest, BackAbandonsARunningGameAndCancelsAPendingFollowUp) {
    save->m_xp = 5000;
    EnterStable();
    const int box = BoxOf(HorseManager::GetHorse()->horseType);
    GoToBox(box);
    const float energy = HorseManager::GetHorse()->energy();

    // Abandoned: no reward, no count, no rest, back at the box.
    Press(MinigameType::Stroke);
    Seconds(1.5f);
    CloseInfoPopups();
    ASSERT_TRUE(stable->strokeGame);
    stable->OnBack();
    EXPECT_TRUE(Logged("stop stroking by back button"));
    EXPECT_FALSE(stable->strokeGame);
    Seconds(2.5f);
    EXPECT_EQ(stable->state, StableState::AtBox);
    EXPECT_EQ(Info(MinigameType::Stroke).numPlayed, 0);
    EXPECT_EQ(Info(MinigameType::Stroke).cooldownSeconds, 0);
    EXPECT_FLOAT_EQ(HorseManager::GetHorse()->energy(), energy);

    // Won the first hoof, then back during the wait: the second hoof never starts, and the hoof
    // pick rests as after the whole chain (it cannot be won again at once).
    Press(MinigameType::ScratchFeet);
    ASSERT_TRUE(RubToTheEnd());
    EXPECT_EQ(Info(MinigameType::ScratchFeet).numPlayed, 1);
    CloseInfoPopups();
    stable->OnBack();
    Seconds(3);
    EXPECT_FALSE(stable->strokeGame);
    EXPECT_EQ(Info(MinigameType::ScratchFeet2).numPlayed, 0);
    EXPECT_EQ(stable->state, StableState::RoomOverview);
    EXPECT_GT(Info(MinigameType::ScratchFeet).cooldownSeconds, 290);

    // Back during a later stage rests the chain's head too.
    GoToBox(box);
    Press(MinigameType::FatFeet);
    ASSERT_TRUE(RubToTheEnd());
    for (int i = 0; i < 180 && !(stable->strokeGame && stable->strokeGame->CurrentMinigameType() == MinigameType::FatFeet2); ++i)
        Frames(1);
    ASSERT_TRUE(stable->strokeGame);
    EXPECT_EQ(Info(MinigameType::FatFeet).cooldownSeconds, 0) << "the chain is still being played";
    stable->OnBack();
    EXPECT_FALSE(stable->strokeGame);
    EXPECT_GT(Info(MinigameType::FatFeet).cooldownSeconds, 350);
    EXPECT_EQ(Info(MinigameType::FatFeet2).numPlayed, 0);
    Seconds(2.5f);
    ASSERT_EQ(stable->state, StableState::AtBox);
    EXPECT_EQ(Button(MinigameType::FatFeet)->look(), MinigameButton::Look::CoolingDown);
}

// Escape and the controller's B close what lies on top of the stable (the help picture, the
// options) instead of being swallowed, and the care game under the help picture goes on.
TEST_F(StableTest, BackClosesTheStablesOtherDialogsAndTheHelpPictureLetsTheGameGoOn) {
    save->m_xp = 5000;
    EnterStable();
    GoToBox(BoxOf(HorseManager::GetHorse()->horseType));
    Press(MinigameType::Groom);
    Seconds(1.5f);
    CloseInfoPopups();
    ASSERT_TRUE(stable->strokeGame);
    StrokeMinigame* game = stable->strokeGame.get();
    for (const char* press : {"Escape", "B", "close"}) {
        SCOPED_TRACE(press);
        StrokePopup::ShowHelpPicture();
        Frames(2);
        ASSERT_EQ(MenuController::instance->GetPopup()->type, PopupType::InfoImage);
        EXPECT_FALSE(game->enabled());
        if (std::string(press) == "Escape") Key("Escape");
        else if (std::string(press) == "B") driver().Pad("B");
        else MenuController::ClosePopup();
        Frames(2);
        ASSERT_EQ(stable->strokeGame.get(), game) << "the game is not abandoned";
        EXPECT_EQ(MenuController::instance->GetPopup()->type, PopupType::Strokegame);
        EXPECT_TRUE(game->enabled()) << "rubbing works again";
    }
    ASSERT_TRUE(RubToTheEnd());
}

TEST_F(StableTest, TheOptionsOverTheStableCloseWithEscapeAndB) {
    EnterStable();
    // Over the overview, then over a box: the press closes the options, the next one is the
    // stable's own back.
    for (const char* press : {"Escape", "B"}) {
        SCOPED_TRACE(press);
        ASSERT_NE(MenuController::instance->ShowPopup(PopupType::Options), nullptr);
        Seconds(0.5f);
        if (std::string(press) == "Escape") Key("Escape");
        else driver().Pad("B");
        Seconds(0.5f);
        EXPECT_EQ(MenuController::instance->GetPopup(), nullptr);
        EXPECT_EQ(stable->state, StableState::RoomOverview);
    }
    GoToBox(BoxOf(HorseManager::GetHorse()->horseType));
    ASSERT_EQ(stable->state, StableState::AtBox);
    ASSERT_NE(MenuController::instance->ShowPopup(PopupType::Options), nullptr);
    Seconds(0.5f);
    Key("Escape");
    Seconds(0.5f);
    EXPECT_EQ(MenuController::instance->GetPopup()->type, PopupType::MinigameSelection);
    Key("Escape");
    Seconds(2.5f);
    EXPECT_EQ(stable->state, StableState::RoomOverview);
}

TEST_F(StableTest, AnActionWithoutRecordIsNotPlayedAndEarnsNothing) {
    EnterStable();
    GoToBox(BoxOf(HorseManager::GetHorse()->horseType));
    // A reference and not a copy: erasing here takes the record away from the stable's own
    // template. The button stays in the scene, so it can still be pressed.
    auto& records = stable->MinigameTemplate()->gameVariations;
    std::erase_if(records, [](const MinigameVariation& v) { return v.minigameType == MinigameType::Feed; });
    const float energy = HorseManager::GetHorse()->energy();
    const int xp = save->m_xp;
    Press(MinigameType::Feed);
    Seconds(2.5f);
    EXPECT_TRUE(Logged("minigame type not found: Feed"));
    EXPECT_FALSE(stable->strokeGame);
    EXPECT_EQ(stable->state, StableState::AtBox);
    EXPECT_FLOAT_EQ(HorseManager::GetHorse()->energy(), energy);
    EXPECT_EQ(save->m_xp, xp);
    EXPECT_EQ(Info(MinigameType::Feed).numPlayed, 0);
}

TEST_F(StableTest, TheFirstFullEnergyTellsOfTheRidingHall) {
    save->hasSeenEnergyFullMessage = false;
    EnterStable();
    GoToBox(BoxOf(HorseManager::GetHorse()->horseType));
    HorseManager::GetHorse()->SetEnergy(99);
    Press(MinigameType::Stroke);
    ASSERT_TRUE(RubToTheEnd());
    EXPECT_FLOAT_EQ(HorseManager::GetHorse()->energy(), 100);
    EXPECT_TRUE(save->hasSeenEnergyFullMessage);
    Popup* top = MenuController::instance->GetPopup();
    ASSERT_TRUE(top && top->type == PopupType::InfoText);
    EXPECT_EQ(top->gameObject()->GetComponent<InfoTextPopup>()->text->text, LocaManager::GetString("NPC_Start_RidingHall"));
    // The game's overlay went with the game, though the hint lay over it.
    for (const auto& p : MenuController::instance->popups)
        EXPECT_FALSE(p && p->type == PopupType::Strokegame);
    CloseInfoPopups();
    Seconds(2.5f);
    for (const auto& p : MenuController::instance->popups)
        EXPECT_FALSE(p && p->type == PopupType::Strokegame);
    EXPECT_EQ(MenuController::instance->GetPopup()->type, PopupType::MinigameSelection) << "back at the box";
}

// A won care game is praised over the scene, and a new level says what it opens; neither
// stops play (no popup opens for them).
TEST_F(StableTest, AWinAndALevelUpAreCheeredWithoutStoppingPlay) {
    save->m_xp = 156; // the cuddle's 4 reach level 4, which opens the hoof pick
    save->hasSeenEnergyFullMessage = true;
    EnterStable();
    GoToBox(BoxOf(HorseManager::GetHorse()->horseType));
    HorseManager::GetHorse()->SetEnergy(0);
    Press(MinigameType::Stroke);
    ASSERT_TRUE(RubToTheEnd());
    EXPECT_TRUE(Logged("cheer: .+ \\| \\+4 experience, \\+10 energy"));
    EXPECT_TRUE(Logged("cheer: Level 4! \\| Now open: Pick hooves"));
    IngameUI* hud = IngameUI::instance.get();
    ASSERT_NE(hud, nullptr);
    Frames(2);
    EXPECT_TRUE(hud->cheerPanel->activeInHierarchy());
    for (const auto& p : MenuController::instance->popups)
        EXPECT_TRUE(!p || p->type == PopupType::MinigameSelection || p->type == PopupType::Strokegame)
            << PopupTypeName(p->type);
    // The two cheers follow each other and go.
    Seconds(7);
    EXPECT_FALSE(hud->cheerPanel->activeSelf());
    // A level that opens nothing here says only the level.
    EXPECT_EQ(stable->CareActionsOpenedAt(10), "");
    EXPECT_EQ(stable->CareActionsOpenedAt(2), "Now open: Water");
}

// The paddock note belongs to its box: moving to another box closes it, and the next box's
// dialog acts on the next box's horse.
TEST_F(StableTest, ThePaddockNoteClosesWhenTheCameraMovesToAnotherBox) {
    const int out = BoxOf(HorseType::Tinker);
    HorseManager::GetHorseByType(HorseType::Tinker)->m_IsOnPaddock = true;
    EnterStable();
    GoToBox(out);
    ASSERT_EQ(MenuController::instance->GetPopup()->type, PopupType::HorseOnPaddock);
    cc->SetTarget(stable->boxes[static_cast<size_t>(out + 1)].get());
    Frames(3);
    EXPECT_EQ(stable->state, StableState::Moving);
    Popup* top = MenuController::instance->GetPopup();
    EXPECT_FALSE(top && top->type == PopupType::HorseOnPaddock);
    Seconds(2.5f);
    ASSERT_EQ(stable->state, StableState::AtBox);
    EXPECT_EQ(MenuController::instance->GetPopup()->type, PopupType::MinigameSelection);
    EXPECT_EQ(MenuController::instance->popupCount(), 1);
    stable->OnBringBackFromPaddock({});
    EXPECT_TRUE(HorseManager::GetHorseByType(HorseType::Tinker)->m_IsOnPaddock) << "only the box's own horse";
}

// Keyboard only: the focus starts on the stable, not on the HUD; Enter opens the box in view,
// a care game is played with the arrow keys, Escape goes back, and the focus is on the stable
// again when its dialogs close.
TEST_F(StableTest, TheKeyboardWalksTheAisleOpensTheBoxInViewAndPlaysACareGame) {
    EnterStable();
    ASSERT_EQ(stable->state, StableState::RoomOverview);
    Frames(2);
    EXPECT_TRUE(engine::Navigation::sceneHasFocus());
    const int start = stable->BoxInView();
    Key("Right", 60); // a second: six metres, past the next box
    Frames(2);
    EXPECT_EQ(stable->BoxInView(), start + 1);
    Key("Return");
    EXPECT_TRUE(Logged("open the box in view: " + std::to_string(start + 1)));
    EXPECT_FALSE(Logged("back to main menu clicked"));
    Seconds(2.5f);
    ASSERT_EQ(stable->state, StableState::AtBox);
    EXPECT_EQ(stable->currentBoxNum, start + 1);
    ASSERT_EQ(MenuController::instance->GetPopup()->type, PopupType::MinigameSelection);

    // The dialog has the focus; Enter on a care button starts its game.
    Key("Tab");
    for (int i = 0; i < 12 && !(engine::Navigation::selected() && engine::Navigation::selected()->name == "ButtonStroke"); ++i)
        Key("Tab");
    ASSERT_TRUE(engine::Navigation::selected() && engine::Navigation::selected()->name == "ButtonStroke");
    Key("Return");
    Frames(3);
    ASSERT_TRUE(stable->strokeGame);
    Seconds(1.5f);
    CloseInfoPopups();
    StrokeMinigame* game = stable->strokeGame.get();
    for (int i = 0; i < 40 && stable->strokeGame.get() == game; ++i) Key(i % 2 ? "Left" : "Right", 20);
    EXPECT_NE(stable->strokeGame.get(), game) << "rubbed " << game->strokeDistance;
    EXPECT_EQ(Info(MinigameType::Stroke).numPlayed, 1);
    Seconds(3);
    ASSERT_EQ(MenuController::instance->GetPopup()->type, PopupType::MinigameSelection);
    Key("Escape");
    Seconds(2.5f);
    EXPECT_EQ(stable->state, StableState::RoomOverview);
    EXPECT_EQ(MenuController::instance->GetPopup(), nullptr);
    EXPECT_TRUE(engine::Navigation::sceneHasFocus());
    // Tab reaches the HUD, and past its last button the stable again.
    Key("Tab");
    EXPECT_FALSE(engine::Navigation::sceneHasFocus());
    for (int i = 0; i < 12 && !engine::Navigation::sceneHasFocus(); ++i) Key("Tab");
    EXPECT_TRUE(engine::Navigation::sceneHasFocus());
    for (const std::string& e : errorLines()) ADD_FAILURE() << e;
}

TEST_F(StableTest, NoHorseJoinsAFullPaddockButASaveWithMoreKeepsThem) {
    constexpr int kPaddockHolds = 4; // the stable scene's m_PaddockMaxHorses
    Horse* active = HorseManager::GetHorse();
    // A paddock just full, and a save with one more out than it holds (an older or edited save).
    for (int out : {kPaddockHolds, kPaddockHolds + 1}) {
        SCOPED_TRACE(out);
        int marked = 0;
        for (Horse& h : *save->horses) {
            h.m_IsOnPaddock = &h != active && marked < out;
            marked += h.m_IsOnPaddock ? 1 : 0;
        }
        ASSERT_EQ(marked, out);
        ClearLog();
        EnterStable();
        ASSERT_EQ(stable->m_PaddockMaxHorses, kPaddockHolds);
        EXPECT_EQ(stable->HorsesOnPaddock(), out);
        GoToBox(BoxOf(active->horseType));
        ASSERT_EQ(stable->state, StableState::AtBox);
        stable->OnGoToPaddock({});
        EXPECT_FALSE(active->m_IsOnPaddock);
        EXPECT_TRUE(Logged("the paddock is full"));
        EXPECT_EQ(stable->HorsesOnPaddock(), out);
        // A horse that is out leaves its box empty.
        int empty = 0;
        for (size_t i = 0; i < stable->boxes.size(); ++i) {
            if (HorseManager::IsHorseOwned(Stable::kBoxHorseTypes[i]) &&
                stable->IsHorseOnPaddock(Stable::kBoxHorseTypes[i])) {
                EXPECT_EQ(stable->StableModelOf(static_cast<int>(i)), nullptr) << i;
                ++empty;
            }
        }
        EXPECT_EQ(empty, out);
    }
}

TEST_F(StableTest, AGameEnabledBeforeItStartsWaitsForItsOverlay) {
    EnterStable();
    engine::GameObject* g = engine::GameObject::Create("Game");
    // The order sets up the case: the component is added and disabled while its object is
    // inactive, so activating the object does not enable it yet and the later SetEnabled does.
    g->SetActive(false);
    auto* game = g->AddComponent<StrokeMinigame>();
    game->SetEnabled(false);
    g->SetActive(true);
    game->SetEnabled(true); // OnEnable before any Start
    EXPECT_FALSE(game->progressBar);
    Frames(1);
    world().DestroyImmediate(g);
}

// The care records are checked when the content loads: no cycles, no missing follow-ups.
class CareRecordContent : public stallora_test::TestWorld {
protected:
    // Stands in as the content root, so the check reads the small scene written here and not the
    // shipped one.
    stallora_test::TempDir dir;
    // Wraps the records in a scene with a single StrokeMinigame and returns the errors its check
    // reports; an empty list means the records are accepted.
    std::vector<std::string> Check(const std::string& records) {
        engine::Content::SetRoot(dir.path());
        std::filesystem::create_directories(dir.path() / "scenes");
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete on disk before CheckScene reads it.
        std::ofstream(dir.path() / "scenes" / "s.json")
            << R"({"objects": [{"name": "Game", "components": [{"type": "StrokeMinigame", "gameVariations": [)" << records
            << "]}]}]}";
        // Each call writes the same scene name, so without this a scene cached from the case
        // before could be checked again.
        engine::Content::ClearCache();
        std::vector<std::string> errors;
        engine::Content::CheckScene(world(), "s", errors);
        return errors;
    }
};

// Covers a sound chain, a cycle over two records, a record that follows itself, a follow-up
// without a record and a type recorded twice.
TEST_F(CareRecordContent, ChainsMustEndAndNameRecordedActions) {
    struct Case {
        const char* records;
        const char* error; // none: loads cleanly
    } cases[] = {
        {R"({"minigameType": "Clean", "followUp": true, "followUpType": "Clean2"}, {"minigameType": "Clean2"})", nullptr},
        {R"({"minigameType": "Clean", "followUp": true, "followUpType": "Clean2"},
            {"minigameType": "Clean2", "followUp": true, "followUpType": "Clean"})",
         "comes back to Clean"},
        {R"({"minigameType": "Clean", "followUp": true, "followUpType": "Clean"})", "comes back to Clean"},
        {R"({"minigameType": "Clean", "followUp": true, "followUpType": "Clean2"})", "Clean2 follows up but has no record"},
        {R"({"minigameType": "Feed"}, {"minigameType": "Feed"})", "two records for Feed"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> errors = Check(c.records);
        if (!c.error) {
            EXPECT_TRUE(errors.empty()) << c.records << ": " << errors.front();
            continue;
        }
        ASSERT_FALSE(errors.empty()) << c.records;
        // Compares the first error only and only a part of its text, so a case may report more
        // errors after it.
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    }
}

} // namespace
