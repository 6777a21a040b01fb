// The paddock on the shipped content: horses out of the save on their waypoints, wandering one
// walk at a time, selection and the horse menu's actions with their energy, the way back to the
// stable and the farm, and the faults that once stopped the wandering or gave energy twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/device.h"
#include "engine/render/camera.h"
#include "engine/ui/text.h"
#include "game/core/game.h"
#include "game/core/menu_controller.h"
#include "game/framework/camera_control.h"
#include "game/horses/horse_manager.h"
#include "game/horses/horse_template.h"
#include "game/hud/ingame_ui.h"
#include "game/paddock/paddock.h"
#include "game/paddock/paddock_horse.h"
#include "game/paddock/paddock_wp.h"
#include "game/save/save_data.h"
#include "game/stable/stable.h"
#include "support/test_world.h"

namespace {

class PaddockTest : public stallora_test::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        StartNewGame("en_US");
        Seconds(1);
        save = Game::GetSaveData();
        ASSERT_NE(save, nullptr);
        // The tutorials are seen; tests that look at them clear these.
        save->hasSeenPaddockInteractMessage = save->hasSeenPaddockReturnMessage = true;
    }
    // Marks the first `n` horse records as out on the paddock.
    void SendOut(int n) {
        for (Horse& h : *save->horses) {
            h.m_IsOnPaddock = n > 0;
            --n;
        }
    }
    void EnterPaddock() {
        Game::LoadLevel("_lvl_paddock");
        Seconds(1.6f);
        paddock = Paddock::Running();
        ASSERT_NE(paddock, nullptr);
        CloseInfoPopups();
    }
    void CloseInfoPopups() {
        for (int i = 0; i < 3; ++i) {
            Popup* top = MenuController::instance ? MenuController::instance->GetPopup() : nullptr;
            if (!top) return;
            if (!TapObject("ContinueButton")) MenuController::ClosePopup();
            Seconds(0.6f);
        }
    }
    PaddockHorse* HorseAt(size_t i) const { return paddock->m_Horses.at(i).get(); }
    Horse* RecordOf(PaddockHorse* h) const { return HorseManager::GetHorseByType(h->m_HorseTemplate->horseType); }
    // Selects a horse and waits for it to stand.
    void Select(PaddockHorse* h) {
        paddock->HorseSelected(h);
        Seconds(0.5f);
    }

    SaveData* save = nullptr;
    Paddock* paddock = nullptr;
};

TEST_F(PaddockTest, TheFirstFourHorsesOutComeOutOnTheirOwnWaypointsAndTheHudCountsThem) {
    SendOut(5);
    EnterPaddock();
    ASSERT_EQ(paddock->m_Horses.size(), 4u);
    // In save order; the fifth stays out of sight but marked.
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(HorseAt(i)->m_HorseTemplate->horseType, (*save->horses)[i].horseType);
    EXPECT_TRUE((*save->horses)[4].m_IsOnPaddock);
    std::vector<PaddockWP*> starts;
    for (size_t i = 0; i < 4; ++i) {
        PaddockWP* wp = HorseAt(i)->GetCurrentWP();
        ASSERT_NE(wp, nullptr);
        EXPECT_TRUE(wp->m_PlayAnimationOnReach.empty());
        EXPECT_EQ(std::count(starts.begin(), starts.end(), wp), 0);
        starts.push_back(wp);
    }
    ASSERT_TRUE(IngameUI::instance && IngameUI::instance->txtPaddock);
    EXPECT_EQ(IngameUI::instance->txtPaddock->text, "4 / 4");
    // The count shown at the start is of the horses placed; later requests recount the save.
    EXPECT_EQ(Paddock::GetHorsesOnPaddock(), -1);
    Paddock::UpdateHorseNum();
    EXPECT_EQ(Paddock::GetHorsesOnPaddock(), 5);
}

TEST_F(PaddockTest, AnEmptyPaddockShowsNoHintAndStartsNoWalk) {
    SendOut(0);
    save->hasSeenPaddockInteractMessage = false;
    EnterPaddock();
    EXPECT_TRUE(paddock->m_Horses.empty());
    EXPECT_FALSE(save->hasSeenPaddockInteractMessage);
    Seconds(8);
    EXPECT_EQ(paddock->m_Waiting, 0);
}

TEST_F(PaddockTest, HorsesWanderOneWalkAtATimeAndNeverShareAWaypoint) {
    SendOut(4);
    EnterPaddock();
    int walks = 0;
    bool wasMoving = false;
    for (int f = 0; f < 60 * 60; ++f) {
        Frames(1);
        int moving = 0;
        std::vector<PaddockWP*> taken;
        for (const auto& h : paddock->m_Horses) {
            moving += h->IsMoving() ? 1 : 0;
            PaddockWP* wp = h->IsMoving() ? h->m_TargetWp.get() : h->GetCurrentWP();
            ASSERT_NE(wp, nullptr);
            ASSERT_EQ(std::count(taken.begin(), taken.end(), wp), 0) << "two horses on " << wp->gameObject()->name;
            taken.push_back(wp);
        }
        ASSERT_LE(moving, 1);
        if (moving && !wasMoving) ++walks;
        wasMoving = moving > 0;
    }
    // A walk of a few seconds and a pause of 2 to 6: several in a minute.
    EXPECT_GE(walks, 4);
}

TEST_F(PaddockTest, SelectingStopsTheHorseAndMakesItActiveAndASecondTapDoesNothing) {
    SendOut(2);
    EnterPaddock();
    PaddockHorse* a = HorseAt(0);
    PaddockHorse* b = HorseAt(1);
    Select(a);
    EXPECT_EQ(paddock->m_SelectedHorse.get(), a);
    EXPECT_TRUE(a->m_Pause);
    EXPECT_EQ(HorseManager::GetHorse()->horseType, a->m_HorseTemplate->horseType);
    EXPECT_TRUE(engine::World::current()->FindObject("HorseMenu")->activeInHierarchy());
    b->OnMouseUp();
    EXPECT_EQ(paddock->m_SelectedHorse.get(), a);
    EXPECT_FALSE(b->m_Pause);
}

TEST_F(PaddockTest, EachFinishedActionGivesEnergyAndSaves) {
    SendOut(1);
    EnterPaddock();
    PaddockHorse* h = HorseAt(0);
    Select(h);
    Horse* record = RecordOf(h);
    record->SetEnergyRaw(10);
    paddock->StartHorseAction("roll");
    Seconds(3);
    EXPECT_FLOAT_EQ(record->energy(), 10);
    Seconds(12);
    EXPECT_FLOAT_EQ(record->energy(), 35);
    EXPECT_TRUE(Logged("paddock action done: roll"));
    // The hay rack: the horse walks there and eats.
    paddock->StartHorseAction("hayrack");
    Seconds(25);
    EXPECT_FLOAT_EQ(record->energy(), 60);
    ASSERT_NE(h->GetCurrentWP(), nullptr);
    EXPECT_EQ(h->GetCurrentWP()->m_PlayAnimationOnReach, "hayrack");
}

TEST_F(PaddockTest, TheAppleFeedsOnlyWhenDraggedToTheMiddle) {
    SendOut(1);
    EnterPaddock();
    PaddockHorse* h = HorseAt(0);
    Select(h);
    Horse* record = RecordOf(h);
    record->SetEnergyRaw(0);
    paddock->StartHorseAction("apple");
    Seconds(1.5f);
    ASSERT_TRUE(paddock->appleShown());
    // The apple starts at its screen point, at its depth before the apple's camera.
    engine::Camera* cam = engine::Camera::main();
    const float w = static_cast<float>(engine::Device::screenWidth()), hgt = static_cast<float>(engine::Device::screenHeight());
    const engine::Vector3 s = cam->WorldToScreenPoint(paddock->m_Apple->transform().position());
    EXPECT_NEAR(s.x, paddock->m_ApplePos.x * w, 2);
    EXPECT_NEAR(s.y, paddock->m_ApplePos.y * hgt, 2);
    EXPECT_NEAR(s.z, paddock->m_ApplePos.z, 0.01);
    // Dropped at the side: it stays where the finger left it, the action runs on.
    Drag(0.22f * w, 0.24f * hgt, 0.85f * w, 0.3f * hgt, 12);
    Seconds(0.5f);
    EXPECT_TRUE(paddock->appleShown());
    EXPECT_EQ(paddock->m_HorseAction, "apple");
    EXPECT_NEAR(cam->WorldToScreenPoint(paddock->m_Apple->transform().position()).x, 0.85f * w, 3);
    // To the middle: eaten.
    Drag(0.85f * w, 0.3f * hgt, 0.5f * w, 0.5f * hgt, 12);
    EXPECT_FALSE(paddock->appleShown());
    Seconds(6);
    EXPECT_FLOAT_EQ(record->energy(), 25);
    EXPECT_TRUE(paddock->m_HorseAction.empty());
}

TEST_F(PaddockTest, TheArrowKeysCarryTheAppleToo) {
    SendOut(1);
    EnterPaddock();
    Select(HorseAt(0));
    paddock->StartHorseAction("apple");
    Seconds(1.5f);
    engine::Input::FeedKey(engine::KeyCode::Right, true);
    engine::Input::FeedKey(engine::KeyCode::Up, true);
    Seconds(0.4f);
    EXPECT_TRUE(paddock->appleShown());
    engine::Input::FeedKey(engine::KeyCode::Up, false);
    Seconds(0.3f);
    engine::Input::FeedKey(engine::KeyCode::Right, false);
    EXPECT_FALSE(paddock->appleShown());
    Seconds(6);
    EXPECT_TRUE(Logged("paddock action done: apple"));
}

TEST_F(PaddockTest, StrokingCountsOnlyAMovingFingerInTheMiddleAndAddsUpOverStrokes) {
    SendOut(1);
    EnterPaddock();
    PaddockHorse* h = HorseAt(0);
    Select(h);
    paddock->StartHorseAction("stroke");
    Seconds(1.5f);
    const float w = static_cast<float>(engine::Device::screenWidth()), hgt = static_cast<float>(engine::Device::screenHeight());
    // Away from the middle: nothing.
    Drag(0.1f * w, 0.2f * hgt, 0.2f * w, 0.25f * hgt, 30);
    EXPECT_FLOAT_EQ(h->m_CurrentCurrentStroke, 0);
    // Short strokes in the middle add up; the game is done only after the finger is lifted.
    Drag(0.45f * w, 0.5f * hgt, 0.55f * w, 0.52f * hgt, 40);
    const float first = h->m_CurrentCurrentStroke;
    EXPECT_GT(first, 0.3f);
    EXPECT_LT(first, 1.0f);
    EXPECT_EQ(h->m_StrokeState, 0);
    Drag(0.55f * w, 0.52f * hgt, 0.45f * w, 0.5f * hgt, 40);
    Drag(0.45f * w, 0.5f * hgt, 0.55f * w, 0.52f * hgt, 40);
    Drag(0.55f * w, 0.52f * hgt, 0.45f * w, 0.5f * hgt, 40);
    EXPECT_GT(h->m_CurrentCurrentStroke, first);
    EXPECT_EQ(h->m_StrokeState, 2);
    Seconds(3);
    EXPECT_TRUE(Logged("paddock action done: stroke"));
}

// Fault: the end of a roll cancelled by closing the menu ended the next horse's action early,
// with its energy.
TEST_F(PaddockTest, ClosingTheMenuCancelsTheRunningActionsEnd) {
    SendOut(2);
    EnterPaddock();
    PaddockHorse* a = HorseAt(0);
    PaddockHorse* b = HorseAt(1);
    Select(a);
    RecordOf(a)->SetEnergyRaw(0);
    RecordOf(b)->SetEnergyRaw(0);
    paddock->StartHorseAction("roll");
    Seconds(1);
    paddock->CloseHorseMenu();
    Seconds(0.5f);
    Select(b);
    paddock->StartHorseAction("apple");
    Seconds(15);
    EXPECT_FLOAT_EQ(RecordOf(a)->energy(), 0);
    EXPECT_FLOAT_EQ(RecordOf(b)->energy(), 0);
    EXPECT_EQ(paddock->m_HorseAction, "apple");
    // And a late end from a horse that is not acting is ignored outright.
    paddock->EndHorseAction(a);
    EXPECT_EQ(paddock->m_HorseAction, "apple");
}

// Fault: the back key was handled by the paddock and by the menu controller at once.
TEST_F(PaddockTest, OneBackKeyClosesTheMenuTheNextLeavesForTheFarm) {
    SendOut(1);
    EnterPaddock();
    Select(HorseAt(0));
    Key("Escape");
    EXPECT_EQ(paddock->m_SelectedHorse.get(), nullptr);
    EXPECT_FALSE(paddock->m_FadeToBlack);
    Seconds(1);
    Key("Escape");
    EXPECT_TRUE(paddock->m_FadeToBlack);
    Seconds(2);
    EXPECT_EQ(Level::RunningKind(), LevelKind::Farm);
}

TEST_F(PaddockTest, BackToTheStablePutsTheHorseInItsBoxAgain) {
    SendOut(2);
    EnterPaddock();
    PaddockHorse* h = HorseAt(0);
    const HorseType type = h->m_HorseTemplate->horseType;
    Select(h);
    paddock->StartHorseAction("stable");
    EXPECT_FALSE(HorseManager::GetHorseByType(type)->m_IsOnPaddock);
    Seconds(2.5f);
    Stable* stable = Stable::Running();
    ASSERT_NE(stable, nullptr);
    EXPECT_FALSE(stable->IsHorseOnPaddock(type));
    EXPECT_EQ(stable->HorsesOnPaddock(), 1);
    for (int i = 0; i < Stable::maxBoxes; ++i)
        if (Stable::kBoxHorseTypes[static_cast<size_t>(i)] == type) {
            EXPECT_NE(stable->StableModelOf(i), nullptr);
        }
}

// Fault: more horses than plain waypoints overran the shuffled list of starting places.
TEST_F(PaddockTest, NoMoreHorsesComeOutThanThereArePlainWaypoints) {
    SendOut(4);
    Game::LoadLevel("_lvl_paddock");
    engine::GameObject* wps = nullptr;
    for (int f = 0; f < 30 && !wps; ++f) {
        Frames(1);
        wps = world().FindObject("Waypoints");
    }
    ASSERT_NE(wps, nullptr);
    ASSERT_EQ(Paddock::Running(), nullptr) << "the paddock started before its waypoints could be cut";
    // Keep two plain waypoints (and the special ones).
    int plain = 0;
    for (PaddockWP* wp : wps->GetComponentsInChildren<PaddockWP>(true))
        if (wp->m_PlayAnimationOnReach.empty() && ++plain > 2) world().DestroyImmediate(wp->gameObject());
    Seconds(1.6f);
    paddock = Paddock::Running();
    ASSERT_NE(paddock, nullptr);
    EXPECT_EQ(paddock->m_Horses.size(), 2u);
    EXPECT_TRUE(Logged("the paddock has 2 places for horses"));
    EXPECT_TRUE(errorLines().empty());
}

// Fault: a breed without its template stopped the others coming out.
TEST_F(PaddockTest, AHorseWithoutItsTemplateStaysInWithAnErrorTheOthersComeOut) {
    SendOut(3);
    auto& templates = HorseManager::horseTemplates();
    const HorseType missing = (*save->horses)[0].horseType;
    std::erase_if(templates, [&](const auto& t) { return t && t->horseType == missing; });
    EnterPaddock();
    EXPECT_TRUE(Logged("horse prefab not found!"));
    ASSERT_EQ(paddock->m_Horses.size(), 2u);
    for (const auto& h : paddock->m_Horses) EXPECT_NE(h->m_HorseTemplate->horseType, missing);
}

// Fault: with the turning rate and the stop radius of the walk, a target about one metre behind
// the horse was circled for ever.
TEST_F(PaddockTest, ATargetRightBehindTheHorseIsReached) {
    SendOut(1);
    EnterPaddock();
    PaddockHorse* h = HorseAt(0);
    paddock->m_MinActionTime = paddock->m_MaxActionTime = 1000; // no walks of the paddock's own
    Seconds(8);
    ASSERT_FALSE(h->IsMoving());
    engine::GameObject* spot = world().CreateObject("Behind");
    auto* wp = spot->AddComponent<PaddockWP>();
    const engine::Vector3 back = h->transform().position() - h->transform().forward() * 1.0f;
    spot->transform().SetPosition(back);
    bool reported = false;
    h->MoveTo(wp, [&] { reported = true; });
    Seconds(10);
    EXPECT_TRUE(reported);
    EXPECT_FALSE(h->IsMoving());
}

// Fault: a lost arrival report, or a resume that dropped it, stopped the wandering for good.
TEST_F(PaddockTest, WanderingGoesOnAfterALostReportAndAfterAResumeWithNowhereElseToGo) {
    SendOut(4);
    EnterPaddock();
    // A report that never comes.
    Seconds(0.2f);
    for (const auto& h : paddock->m_Horses)
        if (h->IsMoving()) Seconds(10);
    paddock->m_Waiting = 1;
    Seconds(paddock->m_StallTimeout + 8);
    bool walked = false;
    for (int f = 0; f < 60 * 15 && !walked; ++f) {
        Frames(1);
        for (const auto& h : paddock->m_Horses) walked = walked || h->IsMoving();
    }
    EXPECT_TRUE(walked);
    EXPECT_TRUE(Logged("wandering goes on"));
    // A walking horse selected while every other place is taken walks on to its old target on
    // resuming, and the paddock hears of its arrival.
    PaddockHorse* walker = nullptr;
    for (const auto& h : paddock->m_Horses)
        if (h->IsMoving()) walker = h.get();
    ASSERT_NE(walker, nullptr);
    Select(walker);
    for (const auto& wp : PaddockWP::Connections())
        if (!wp->IsOccupied()) wp->SetOccupied(HorseAt(walker == HorseAt(0) ? 1 : 0));
    paddock->m_MinActionTime = paddock->m_MaxActionTime = 1000; // the report is what counts
    paddock->CloseHorseMenu();
    Seconds(12);
    EXPECT_FALSE(walker->IsMoving());
    EXPECT_EQ(paddock->m_Waiting, 0);
    EXPECT_GT(paddock->m_NextActionTimer, 900);
}

// Fault: the waypoints were kept class-wide, so a second visit walked to the first one's.
TEST_F(PaddockTest, ASecondVisitKnowsOnlyItsOwnWaypoints) {
    SendOut(2);
    EnterPaddock();
    const size_t count = PaddockWP::Connections().size();
    EXPECT_EQ(count, 14u);
    Game::ShowFarmOverview();
    Seconds(2);
    EXPECT_TRUE(PaddockWP::Connections().empty());
    EnterPaddock();
    ASSERT_EQ(PaddockWP::Connections().size(), count);
    for (const auto& wp : PaddockWP::Connections()) EXPECT_TRUE(wp);
    Seconds(20);
    EXPECT_TRUE(errorLines().empty());
}

} // namespace
