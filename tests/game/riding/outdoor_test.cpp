// The outdoor trails on the shipped content: their part of the catalogue, every trail scene with
// its courses standing on the land and the horse on the ground, the outdoor selection's cards and
// back key, and the free-ride icon grid's latch.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/data/content.h"
#include "engine/data/resources.h"
#include "engine/render/terrain.h"
#include "engine/ui/image.h"
#include "game/core/game.h"
#include "game/core/menu_controller.h"
#include "game/farm/house.h"
#include "game/farm/outdoor_select_button.h"
#include "game/farm/outdoor_selection.h"
#include "game/horses/horse_manager.h"
#include "game/riding/gate.h"
#include "game/riding/gate_challenge.h"
#include "game/riding/ride_selection.h"
#include "game/riding/riding_hall.h"
#include "game/riding/riding_horse.h"
#include "game/save/save_data.h"
#include "support/test_world.h"

using engine::GameObject;
using engine::Vector3;

namespace {

struct Trail {
    const char* scene;
    ChallengeGroup group;
    int firstId, lastId;
};
const Trail kTrails[] = {
    {"_lvl_ride_meadow", ChallengeGroup::Outdoor, 24, 28},
    {"_lvl_ride_forest", ChallengeGroup::Outdoor_iApp01, 29, 33},
    {"_lvl_ride_lake", ChallengeGroup::Outdoor_iApp02, 34, 37},
    {"_lvl_ride_hills", ChallengeGroup::Outdoor_Free, 38, 41},
};

class OutdoorTest : public stallora_test::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        StartNewGame("en_US");
        // The farm's welcome hints are read first, as a player does.
        for (int quiet = 0; quiet < 4; ++quiet) {
            Seconds(0.5f);
            if (MenuController::instance->GetPopup()) {
                MenuController::ClosePopup();
                quiet = 0;
            }
        }
        save = Game::GetSaveData();
        ASSERT_NE(save, nullptr);
        HorseManager::GetHorse()->SetEnergyRaw(100);
        save->hasSeenRiding.assign(save->hasSeenRiding.size(), true);
    }
    int Loads(const std::string& scene) const {
        int n = 0;
        for (const std::string& l : logLines()) n += l.find("load_level_" + scene) != std::string::npos;
        return n;
    }
    static float GroundUnder(const Vector3& p) {
        for (engine::Terrain* t : engine::World::current()->FindObjectsOfType<engine::Terrain>())
            if (t->Contains(p)) return t->SampleHeight(p);
        return NAN;
    }
    SaveData* save = nullptr;
};

// Ids 24-41 are the trails': each in its trail's group, the first of a trail open and each
// opening the next of the same trail, with a medal time, an energy cost, a tutorial and a plan;
// rewards grow along a trail.
TEST_F(OutdoorTest, TheTrailsFillTheirIdsOfTheCatalogueInChains) {
    for (const Trail& t : kTrails)
        for (int id = t.firstId; id <= t.lastId; ++id) {
            SCOPED_TRACE(testing::Message() << "course " << id);
            GateChallenge* c = RidingHall::GetChallenge(id);
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c->challengeGroup, t.group);
            EXPECT_EQ(c->needsUnlock, id != t.firstId);
            EXPECT_EQ(c->unlockId, id < t.lastId ? id + 1 : -1);
            EXPECT_GT(c->targetTimeSeconds, 10);
            EXPECT_GT(c->energyCost, 0);
            EXPECT_FALSE(c->tutorialLocaId.empty());
            EXPECT_NE(c->overviewImage, nullptr);
            if (id > t.firstId) {
                EXPECT_GT(c->rewardXP, RidingHall::GetChallenge(id - 1)->rewardXP);
            }
        }
}

// Every trail lists its own courses; a course's markers and jumps stand on the land, the horse
// starts on the ground and stays on it riding over the hills and past a knocked natural jump.
TEST_F(OutdoorTest, EveryTrailsCoursesStandOnTheLandAndTheHorseStaysOnTheGround) {
    for (const Trail& t : kTrails) {
        SCOPED_TRACE(t.scene);
        Game::LoadLevel(t.scene);
        Seconds(2.5f);
        RidingHall* hall = RidingHall::Running();
        ASSERT_NE(hall, nullptr);
        EXPECT_EQ(hall->challengeGroup, t.group);
        MenuController::ClosePopup();
        save->UnlockChallenge(t.lastId);
        hall->StartChallenge(t.lastId);
        Frames(2);
        while (MenuController::instance->GetPopup()) {
            MenuController::ClosePopup();
            Frames(2);
        }
        GateChallenge* course = hall->GetChallange();
        ASSERT_NE(course, nullptr);
        int gates = 0;
        for (engine::Transform* g : course->transform().children()) {
            if (!g->gameObject()->GetComponent<Gate>()) continue;
            ++gates;
            EXPECT_NEAR(g->position().y, GroundUnder(g->position()), 0.05f) << g->gameObject()->name;
        }
        EXPECT_GE(gates, 8);
        RidingHorse* horse = hall->horse.get();
        ASSERT_NE(horse, nullptr);
        // Ride on in canter for a while: whatever the land does, the horse neither sinks nor flies;
        // the natural jump it does not jump stops it until it counts as knocked, then lets it on.
        ClearLog();
        for (int i = 0; i < 3; ++i) {
            Key("W");
            Frames(3);
        }
        float worst = 0;
        for (int i = 0; i < 240; ++i) {
            Frames(1);
            const Vector3 p = horse->transform().position();
            const float ground = GroundUnder(p);
            ASSERT_TRUE(std::isfinite(ground));
            if (!horse->IsJumping()) worst = std::max(worst, std::abs(p.y - ground));
        }
        EXPECT_LT(worst, 0.35f);
        EXPECT_GT(horse->travelledDistance, 20);
        EXPECT_TRUE(Logged("passed without jumping: gate03"));
        EXPECT_GT(horse->transform().position().z, course->transform().Find("gate03")->position().z + 1);
        hall->RemoveChallenge();
    }
}

// The cards show their ride's picture and load their trail; two quick taps load only the first,
// and the free-ride sign goes on to the free rides (or, while that scene is missing, is refused
// and leaves the choice open).
TEST_F(OutdoorTest, TheCardsLoadTheirTrailOnceAndTheSignLeadsToTheFreeRides) {
    Game::LoadLevel(Game::outdoorselectionLevel);
    Seconds(2);
    auto* selection = dynamic_cast<OutdoorSelection*>(Game::level.get());
    ASSERT_NE(selection, nullptr);
    std::set<std::string> scenes;
    for (const char* card : {"RideMeadow", "RideForest", "RideLake", "RideHills"}) {
        GameObject* o = world().FindObject(card);
        ASSERT_NE(o, nullptr) << card;
        auto* button = o->GetComponent<OutdoorSelectButton>();
        ASSERT_NE(button, nullptr) << card;
        ASSERT_NE(button->m_Image.get(), nullptr) << card;
        EXPECT_NE(button->textureAvailable, nullptr) << card;
        EXPECT_EQ(button->m_Image->texture, button->textureAvailable) << card;
        const std::string& level = o->GetComponent<House>()->levelName;
        EXPECT_TRUE(engine::Content::SceneExists(level)) << card;
        scenes.insert(level);
    }
    EXPECT_EQ(scenes.size(), 4u);

    auto* sign = world().FindObject("FreerideSign")->GetComponent<EventListener>();
    ASSERT_NE(sign, nullptr);
    const bool freeRides = engine::Content::SceneExists(Game::rideselectionLevel);
    ClearLog();
    selection->OnFreerideClicked(EventInfo{sign, {}});
    EXPECT_EQ(OutdoorSelection::m_LevelSelected, freeRides);
    if (!freeRides) {
        EXPECT_TRUE(Logged("cannot load level _lvl_rideselection"));
        MenuController::ClosePopup();
        Frames(2);
        auto icon = [&](const char* name) { return world().FindObject(name)->GetComponent<EventListener>(); };
        ClearLog();
        selection->OnIconClicked(EventInfo{icon("RideForest"), {}});
        selection->OnIconClicked(EventInfo{icon("RideLake"), {}});
        Frames(1);
        EXPECT_EQ(Loads("_lvl_ride_forest"), 1);
        EXPECT_EQ(Loads("_lvl_ride_lake"), 0);
        Seconds(3);
        EXPECT_EQ(world().activeScene(), "_lvl_ride_forest");
    }
}

// One press of the back key in a selection leaves for the farm once, and so do two presses
// while the picture fades out.
TEST_F(OutdoorTest, OneEscapePressGivesOneFarmLoad) {
    for (int presses : {1, 2}) {
        SCOPED_TRACE(testing::Message() << presses << " presses");
        Game::LoadLevel(Game::outdoorselectionLevel);
        Seconds(2);
        ASSERT_NE(dynamic_cast<OutdoorSelection*>(Game::level.get()), nullptr);
        ClearLog();
        for (int i = 0; i < presses; ++i) Key("Escape");
        Seconds(2);
        EXPECT_EQ(Loads("_lvl_farm"), 1);
        EXPECT_EQ(world().activeScene(), "_lvl_farm");
    }
}

// The free rides' icon grid latches on every accepted tap, whether or not the icon is marked as
// a ride link: two quick taps load only the first; an icon without a House does nothing.
TEST_F(OutdoorTest, TheRideGridLatchesEveryAcceptedTap) {
    GameObject* root = GameObject::Create("Grid");
    auto* grid = root->AddComponent<RideSelection>();
    auto icon = [&](const char* name, const std::string& level, bool link) {
        GameObject* o = GameObject::Create(name);
        if (!level.empty()) o->AddComponent<House>()->levelName = level;
        if (link) o->AddComponent<InAppConnection>()->inAppType = InAppType::Ride;
        return o->AddComponent<EventListener>();
    };
    EventListener* bare = icon("Bare", "", false);
    EventListener* first = icon("First", "_lvl_ride_meadow", false);
    EventListener* second = icon("Second", "_lvl_ride_hills", true);
    Frames(2);
    RideSelection::levelSelected = false;
    ClearLog();
    grid->OnIconClicked(EventInfo{bare, {}});
    EXPECT_FALSE(RideSelection::levelSelected);
    grid->OnIconClicked(EventInfo{first, {}});
    grid->OnIconClicked(EventInfo{second, {}});
    Frames(1);
    EXPECT_TRUE(RideSelection::levelSelected);
    EXPECT_TRUE(Logged("load level: _lvl_ride_meadow"));
    EXPECT_EQ(Loads("_lvl_ride_meadow"), 1);
    EXPECT_EQ(Loads("_lvl_ride_hills"), 0);
}

} // namespace
