// The free-ride carousel: stepping through its pages with wrapping, the fade into a ride, and
// what happens when the chosen landscape cannot be loaded.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/data/content.h"
#include "engine/ui/image.h"
#include "engine/ui/navigation.h"
#include "game/core/game.h"
#include "game/core/menu_controller.h"
#include "game/farm/house.h"
#include "game/hud/ingame_ui.h"
#include "game/riding/ride_selection_tng.h"
#include "support/test_world.h"

namespace fs = std::filesystem;

namespace {

class RideSelectionTest : public stallora_test::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        StartNewGame("en_US");
        Seconds(1);
    }
    RideSelectionTNG* Open() {
        Game::LoadLevel(Game::rideselectionLevel);
        Seconds(2);
        // The farm's welcome hints.
        for (int i = 0; i < 4 && MenuController::instance->GetPopup(); ++i) {
            MenuController::ClosePopup();
            Seconds(0.5f);
        }
        return dynamic_cast<RideSelectionTNG*>(Game::level.get());
    }
    std::string PageName(RideSelectionTNG* s) { return s->m_FreeRideLevels[size_t(s->m_CurrentLevel)]->name; }
    bool OverlayShown(RideSelectionTNG* s) {
        return s->m_LoadingOverlay && s->m_LoadingOverlay->gameObject()->activeInHierarchy();
    }
    int Loads(const std::string& scene) {
        int n = 0;
        for (const std::string& l : logLines()) n += l.find("load_level_" + scene) != std::string::npos;
        return n;
    }
};

// Both ends wrap, whichever way the player goes; the page shown is the only one switched on
// once the slides are over.
TEST_F(RideSelectionTest, SwipingWrapsAtBothEnds) {
    RideSelectionTNG* s = Open();
    ASSERT_NE(s, nullptr);
    const int n = static_cast<int>(s->m_FreeRideLevels.size());
    ASSERT_EQ(n, 7) << "one page for every free ride, the event's only while it runs";
    struct Case {
        int steps;
        int expect;
    };
    for (Case c : {Case{-1, n - 1}, Case{+1, 0}, Case{+1, 1}, Case{-2, n - 1}, Case{+n, n - 1}}) {
        for (int i = 0; i < std::abs(c.steps); ++i) c.steps > 0 ? s->SwipeNext() : s->SwipePrev();
        EXPECT_EQ(s->m_CurrentLevel, c.expect) << c.steps;
    }
    Seconds(1);
    int shown = 0;
    for (auto& p : s->m_FreeRideLevels) shown += p->activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(s->m_FreeRideLevels[size_t(n - 1)]->activeSelf());
}

// The chosen ride fades to black and loads once, however often it is chosen during the fade.
TEST_F(RideSelectionTest, AChosenRideFadesAndLoadsOnce) {
    RideSelectionTNG* s = Open();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(PageName(s), "Page Freeride");
    ClearLog();
    s->OnSelectRide();
    Seconds(0.5f);
    EXPECT_TRUE(OverlayShown(s));
    s->OnSelectRide();
    s->SwipeNext();
    EXPECT_EQ(PageName(s), "Page Freeride") << "no stepping away while the ride loads";
    Seconds(1);
    EXPECT_EQ(Loads("Freeride"), 1);
    EXPECT_NE(dynamic_cast<RideSelectionTNG*>(Game::level.get()), s);
}

// Fault: a HUD button that kept the focus from the farm took Enter and the pad's A, so choosing a
// ride opened the trophies instead. With no dialog up the press is the carousel's.
TEST_F(RideSelectionTest, EnterChoosesTheRideEvenWhenTheFarmLeftAHudButtonFocused) {
    for (int i = 0; i < 4 && MenuController::instance->GetPopup(); ++i) {
        MenuController::ClosePopup();
        Seconds(0.5f);
    }
    Key("Tab");
    Frames(2);
    ASSERT_NE(engine::Navigation::selected(), nullptr) << "the farm's focus ring is on the HUD";
    RideSelectionTNG* s = Open();
    ASSERT_NE(s, nullptr);
    ClearLog();
    Key("Return");
    Seconds(1.5f);
    EXPECT_EQ(Loads("Freeride"), 1);
    EXPECT_FALSE(Logged("open popup: PopupAchievements"));
}

// Fault: a page whose landscape is not there faded to black and stayed black with the choice
// forgotten. Now it is refused before the fade; and a ride that goes missing during the fade
// gives the carousel back, light and ready for another choice.
TEST_F(RideSelectionTest, AMissingLandscapeIsRefusedAndTheScreenStaysLight) {
    RideSelectionTNG* s = Open();
    ASSERT_NE(s, nullptr);
    s->SwipeNext();
    s->SwipeNext();
    s->SwipeNext();
    Seconds(0.5f);
    House* house = s->m_FreeRideLevels[size_t(s->m_CurrentLevel)]->GetComponent<House>();
    ASSERT_NE(house, nullptr);
    house->levelName = "NoSuchLandscape";
    ClearLog();
    s->OnSelectRide();
    EXPECT_FALSE(s->m_LevelSelected);
    Seconds(1.5f);
    EXPECT_FALSE(OverlayShown(s));
    EXPECT_EQ(Game::level.get(), s);
    EXPECT_TRUE(Logged("the ride NoSuchLandscape is not there yet"));

    // Chosen while there, gone before the screen is black.
    house->levelName = "Freeride";
    s->OnSelectRide();
    ASSERT_TRUE(s->m_LevelSelected);
    Seconds(0.4f);
    house->levelName = "NoSuchLandscape";
    s->m_LoadLevel = "NoSuchLandscape";
    Seconds(1);
    EXPECT_FALSE(s->m_LevelSelected);
    EXPECT_FALSE(OverlayShown(s));
    EXPECT_EQ(Game::level.get(), s);
    house->levelName = "Freeride";
    s->OnSelectRide();
    EXPECT_TRUE(s->m_LevelSelected) << "the carousel takes a new choice";
}

// The event's night ride joins the carousel only while the event runs.
TEST_F(RideSelectionTest, TheEventsRideHasAPageOnlyWhileItRuns) {
    IngameUI::isEventActive = [] { return true; };
    RideSelectionTNG* s = Open();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->m_FreeRideLevels.size(), 8u);
    EXPECT_EQ(s->m_FreeRideLevels.back()->GetComponent<House>()->levelName, "_lvl_halloween");
}

// A carousel without a page is a content error, not a screen of nothing.
TEST_F(RideSelectionTest, ACarouselWithoutPagesIsAContentError) {
    stallora_test::TempDir dir;
    fs::create_directories(dir.path() / "scenes");
    const fs::path before = engine::Content::root();
    engine::Content::SetRoot(dir.path());
    const std::string page = R"({"name": "Page", "components": [{"type": "House", "levelName": "Freeride"}]})";
    for (auto [pages, ok] : {std::pair{std::string(), false}, {page, true}}) {
        std::ofstream(dir.path() / "scenes" / "carousel.json")
            << R"({"objects": [{"name": "Sel", "components": [{"type": "RideSelectionTNG", "m_FreeRideLevelParent": "/Pages"}]},
                               {"name": "Pages", "children": [)" + pages + "]}]}";
        engine::Content::ClearCache();
        std::vector<std::string> errors;
        EXPECT_EQ(engine::Content::CheckScene(world(), "carousel", errors), ok);
        if (!ok) {
            ASSERT_FALSE(errors.empty());
            EXPECT_NE(errors[0].find("no pages"), std::string::npos) << errors[0];
        }
    }
    engine::Content::SetRoot(before);
    engine::Content::ClearCache();
}

} // namespace
