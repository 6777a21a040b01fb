// The achievements: goals read from the save, announced once, collected once, and the game's list.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/data/content.h"
#include "engine/render/texture.h"
#include "game/achievements/achievement_kinds.h"
#include "game/achievements/achievement_read_counter.h"
#include "game/achievements/achievement_system.h"
#include "game/core/game.h"
#include "game/core/menu_controller.h"
#include "game/loca/loca_manager.h"
#include "game/menus/info_text_popup.h"
#include "game/save/challenge_facts.h"
#include "game/save/save_data.h"
#include "support/test_world.h"

namespace fs = std::filesystem;

namespace {

// Runs an update as a ride's results would, so a test can watch it end.
class UpdateHost : public engine::Behaviour {
public:
    bool done = false;
    // `done` is set only after the awaited update has returned, so it stays false for as long as
    // the update is still spread over frames. The argument `true` asks for the delayed form; the
    // other tests call the update plainly and read its result on the next line.
    engine::Routine Run() {
        co_await AchievementSystem::GetInstance()->UpdateAchievements(true);
        done = true;
    }
};

// Each test starts on a fresh en_US farm with the opening popups closed and a fixed challenge
// catalogue, then writes straight into the live save and asks the goals or the system what they
// make of it. The helpers look up the save and the system at each call, so they still give the
// current ones after a restart.
class Achievements : public stallora_test::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        StartNewGame("en_US");
        Seconds(2);
        // Closing one popup may bring up another, so the loop asks again after half a second until
        // none is left. The component is used unchecked: a popup of another kind at this point
        // would crash the setup.
        while (Popup* p = MenuController::instance->GetPopup()) {
            p->gameObject()->GetComponent<InfoTextPopup>()->OnCloseSelf();
            Seconds(0.5f);
        }
        // A catalogue of six hall challenges (ids 0-5, medal time 60 s) and two trails (6, 7).
        ChallengeFactsLookup::Set([](int id, ChallengeFacts& out) {
            // Returning false marks an id as unknown. The tests use id 99 for a ride record whose
            // challenge is not in the catalogue.
            if (id < 0 || id > 7) return false;
            out.group = id < 6 ? ChallengeGroup::Ridinghall : ChallengeGroup::Outdoor;
            out.targetTime = 60;
            return true;
        });
    }
    AchievementSystem& System() { return *AchievementSystem::GetInstance(); }
    SaveData& Save() { return *Game::GetSaveData(); }
    std::vector<int>& Counts() { return Save().achievementData->strokeGameCounts; }
    template <class K> K* Make() { return engine::GameObject::Create("Goal")->AddComponent<K>(); }
    // Overwrites the current horse's record for this challenge instead of adding to it, so a
    // second call with the same id replaces the first.
    void Ride(int id, int played, float laptime, int completed, int failed) {
        RidingChallengeInfo& r = Save().GetChallengeInfoForCurrentHorse(id);
        r.numPlayed = played;
        r.best = {laptime, completed, failed};
    }
    static bool Has(const std::vector<int>& v, int id) { return std::find(v.begin(), v.end(), id) != v.end(); }
};

TEST_F(Achievements, AGoalIsAnnouncedOnceCountedUntilCollectedAndPaysOnce) {
    ASSERT_NE(AchievementSystem::GetInstance(), nullptr);
    EXPECT_TRUE(System().pendingIds.empty()) << "a new farm has nothing to announce";
    Counts()[static_cast<int>(MinigameType::Comb)] = 10; // "Grooming star I" (id 0): ten grooming games
    System().UpdateAchievements();
    EXPECT_EQ(System().pendingIds, std::vector<int>{0});
    System().UpdateAchievements();
    EXPECT_EQ(System().pendingIds, std::vector<int>{0}) << "a second update with the same save adds nothing";
    // Emptying the list stands for the announcement having been shown. The next update must not
    // refill it although goal 0 is still met, so what was announced has to be remembered apart
    // from this list.
    System().ClearPendingIds();
    System().UpdateAchievements();
    EXPECT_TRUE(System().pendingIds.empty()) << "announced once";
    EXPECT_TRUE(Has(System().fulfilledIds, 0)) << "met and not collected, the badge still counts it";

    auto* badge = Make<AchievementReadCounter>();
    EXPECT_EQ(badge->GetCount(), 1);

    // Both numbers are read before any claim, so the later checks can show that exactly one reward
    // was paid, even after refused and repeated claims.
    const int coins = Save().GetMoney();
    const int reward = System().GetAchievement(0)->reward;
    EXPECT_FALSE(System().Claim(1)) << "a goal not met pays nothing";
    EXPECT_TRUE(System().Claim(0));
    EXPECT_EQ(Save().GetMoney(), coins + reward);
    EXPECT_EQ(badge->GetCount(), 0) << "the badge drops at once";
    EXPECT_FALSE(System().Claim(0)) << "a second claim pays nothing";
    EXPECT_FALSE(System().Claim(999));
    EXPECT_EQ(Save().GetMoney(), coins + reward);
    EXPECT_EQ(System().GetAchievement(0)->CalculateCurrentState(), AchievementState::Completed);

    // The claim was saved with the reward: still collected after the game is opened again.
    Restart();
    LoadScene("_main");
    Frames(2);
    // The test itself never calls Save after claiming, so the coins and the collected id can only
    // be in this file if the claim wrote them.
    Game::LoadSaveGame("savegame1.xml");
    Game::StartPlaying();
    Frames(2);
    ASSERT_NE(Game::GetSaveData(), nullptr);
    EXPECT_EQ(Save().GetMoney(), coins + reward);
    EXPECT_TRUE(Has(Save().achievementData->completedAchievements, 0));
    EXPECT_EQ(System().GetAchievement(0)->CalculateCurrentState(), AchievementState::Completed);
    EXPECT_TRUE(System().pendingIds.empty());
    EXPECT_FALSE(System().Claim(0));
}

TEST_F(Achievements, GoalsMetBeforeAStartAreCountedButNotAnnounced) {
    Counts()[static_cast<int>(MinigameType::Stroke)] = 10;
    // No update runs between raising the counter and starting, so it is the start that finds the
    // goal met. It must land in `fulfilledIds` for the badge but stay out of `pendingIds`.
    Game::Save();
    Game::StartPlaying();
    EXPECT_TRUE(System().pendingIds.empty());
    EXPECT_FALSE(System().fulfilledIds.empty());
}

TEST_F(Achievements, EachKindReadsItsGoalFromTheSave) {
    auto* travel = Make<TravelFreerideAchievement>();
    travel->Init();
    Save().achievementData->travelledDistanceFreeride = 50000;
    EXPECT_FALSE(travel->IsFulfilled()) << "more than 50 km, not exactly";
    // Half a metre over is enough: 50000.5 is exact in a float, so the comparison does not round
    // back to the limit.
    Save().achievementData->travelledDistanceFreeride = 50000.5f;
    EXPECT_TRUE(travel->IsFulfilled());

    // Needs three different challenges with at least 20 rides each. Sixty rides of id 0 equal 3 x
    // 20 in total but count as one challenge; id 1 makes two, id 99 is skipped, and id 2 with 25
    // rides makes three.
    auto* devoted = Make<RideCountAchievement>();
    devoted->rideCount = 20;
    devoted->challengeCount = 3;
    devoted->Init();
    EXPECT_EQ(devoted->NameLocaId(), "AC_RIDE_20");
    Ride(0, 60, 1e9f, 0, 0);
    EXPECT_FALSE(devoted->IsFulfilled()) << "sixty rides of one challenge";
    Ride(1, 20, 1e9f, 0, 0);
    Ride(99, 20, 1e9f, 0, 0); // a challenge this version does not have
    EXPECT_FALSE(devoted->IsFulfilled());
    Ride(2, 25, 1e9f, 0, 0);
    EXPECT_TRUE(devoted->IsFulfilled());

    // A medal needs a time within the 60 s target and no failed gate. Of these rides only id 3 (55
    // s) counts at first; id 6 (59 s) is the second, which also shows that trails count towards
    // medals. The records of ids 0 to 2 from the block above stay out through their huge lap
    // times.
    auto* medals = Make<RideStarsAchievement>();
    medals->requireMedal = true;
    medals->challengeCount = 2;
    medals->Init();
    EXPECT_EQ(medals->DescriptionLocaId(), "ACD_RIDE_MEDAL");
    Ride(3, 1, 55, 8, 0);
    Ride(4, 1, 61, 8, 0);  // too slow
    Ride(5, 1, 40, 7, 1);  // a gate failed
    Ride(99, 1, 10, 8, 0); // unknown: skipped
    EXPECT_FALSE(medals->IsFulfilled());
    Ride(6, 1, 59, 5, 0);
    EXPECT_TRUE(medals->IsFulfilled());

    // This block relies on the ride of trail 6 made for the medals, which leaves one trail to go.
    // Trail 7 then counts at 200 s, far over the medal time, because completing a trail asks for
    // no medal.
    auto* trails = Make<CompleteChallengeGroupAchievement>();
    trails->challengeCount = 2;
    trails->Init();
    EXPECT_EQ(trails->NameLocaId(), "AC_OUTDOOR_COMPLETE");
    EXPECT_FALSE(trails->IsFulfilled()) << "hall challenges do not count for the trails";
    Ride(7, 1, 200, 3, 0);
    EXPECT_TRUE(trails->IsFulfilled());

    auto* muck = Make<MinigameCountAchievement>();
    // With Clean listed twice the counters 4 and 5 must give 9, below 10; counting the repeat
    // would give 13 and pass wrongly. Raising Clean2 to 6 reaches exactly 10, which is enough.
    muck->minigameTypes = {MinigameType::Clean, MinigameType::Clean2, MinigameType::Clean};
    muck->playCount = 10;
    muck->Init();
    EXPECT_EQ(muck->NameLocaId(), "AC_MINIGAME_CLEAN");
    EXPECT_EQ(muck->DescriptionLocaId(), "ACD_MINIGAME_CLEAN");
    Counts()[static_cast<int>(MinigameType::Clean)] = 4;
    Counts()[static_cast<int>(MinigameType::Clean2)] = 5;
    EXPECT_FALSE(muck->IsFulfilled()) << "a type listed twice counts once";
    Counts()[static_cast<int>(MinigameType::Clean2)] = 6;
    EXPECT_TRUE(muck->IsFulfilled());
    muck->pony = true;
    muck->Init();
    EXPECT_EQ(muck->NameLocaId(), "AC_MINIGAME_CLEAN_PONY");
    EXPECT_FALSE(muck->IsFulfilled()) << "the pony keeps counters of its own";

    auto* gear = Make<BuyPimpItemAchievement>();
    gear->locaId = "AC_GEAR_CROWN";
    gear->decoId = 1; // a default item: never bought
    gear->Init();
    EXPECT_EQ(gear->DescriptionLocaId(), "ACD_GEAR_CROWN");
    EXPECT_FALSE(gear->IsFulfilled());
    Save().purchasedDecoIds->push_back(46);
    // No second Init here: the item id is read when the goal is asked, not stored at Init.
    gear->decoId = 46;
    EXPECT_TRUE(gear->IsFulfilled());

    auto* gates = Make<RideCorrectGatesAchievement>();
    gates->numGates = 50;
    gates->Init();
    EXPECT_EQ(gates->GetDescription(), FillNumber(LocaManager::GetString("ACD_CORRECT_GATES"), 50));
    EXPECT_EQ(gates->GetDescription().find("%s"), std::string::npos);

    // Milestones 4 and 7 add a Roman numeral to the name. 0 adds nothing, and neither do 8 and -1,
    // which lie outside the numbered range.
    for (auto [milestone, suffix] : {std::pair{0, ""}, {4, " IV"}, {7, " VII"}, {8, ""}, {-1, ""}}) {
        gates->milestone = milestone;
        EXPECT_EQ(gates->GetName(), LocaManager::GetString("AC_CORRECT_GATES") + suffix) << milestone;
    }
}

TEST_F(Achievements, BrokenGoalsCountNothingAndNeverIndexPastTheCounters) {
    auto* odd = Make<MinigameCountAchievement>();
    odd->minigameTypes = {static_cast<MinigameType>(25), MinigameType::NONE};
    // With a play count of 0 a plain "sum at least 0" would be true, so these checks show that a
    // goal without a usable care game is refused before the comparison.
    odd->playCount = 0;
    odd->Init();
    EXPECT_FALSE(odd->IsFulfilled());
    odd->minigameTypes.clear();
    odd->Init();
    EXPECT_FALSE(odd->IsFulfilled()) << "no care game named: never met";
    Save().achievementData->strokeGameCounts.resize(3); // a damaged record
    odd->minigameTypes = {MinigameType::Stroke};
    odd->playCount = 1;
    EXPECT_FALSE(odd->IsFulfilled());

    auto* shortId = Make<BuyPimpItemAchievement>();
    shortId->locaId = "AC";
    shortId->Init();
    EXPECT_EQ(shortId->GetDescription(), "");
    EXPECT_TRUE(Logged("too short for a description"));
}

TEST_F(Achievements, TheDelayedUpdateEndsWhileAPopupPausesTheGame) {
    Counts()[static_cast<int>(MinigameType::Feed)] = 10;
    auto* host = engine::GameObject::Create("Host")->AddComponent<UpdateHost>();
    engine::Time::timeScale = 0;
    host->StartCoroutine(host->Run());
    // One frame must not be enough, and 120 is a generous upper bound. With the time scale at 0,
    // an update that waited on scaled time would never finish.
    Frames(1);
    EXPECT_FALSE(host->done) << "the update spreads over frames";
    Frames(120);
    EXPECT_TRUE(host->done);
    EXPECT_FALSE(System().pendingIds.empty());
    // The time scale is static and outlives this test's objects, so it is put back.
    engine::Time::timeScale = 1;
}

class AchievementContent : public stallora_test::TestWorld {};

TEST_F(AchievementContent, BrokenGoalsAreRefusedWhenTheirFileLoads) {
    stallora_test::TempDir dir;
    fs::create_directories(dir.path() / "scenes");
    std::ofstream(dir.path() / "scenes" / "goals.json") << R"({"objects": [{"name": "Goals", "components": [
        {"type": "MinigameCountAchievement", "id": 1, "minigameTypes": []},
        {"type": "BuyPimpItemAchievement", "id": 2, "locaId": "AC"}]}]})";
    const fs::path before = engine::Content::root();
    engine::Content::SetRoot(dir.path());
    // The content root and cache are shared by the whole process. The cache is cleared after each
    // change of root so that nothing loaded from one folder is served for the other.
    engine::Content::ClearCache();
    std::vector<std::string> errors;
    // EXPECT rather than ASSERT: an early return here would skip restoring the root below.
    EXPECT_FALSE(engine::Content::CheckScene(world(), "goals", errors));
    engine::Content::SetRoot(before);
    engine::Content::ClearCache();
    std::string all;
    for (auto& e : errors) all += e + "\n";
    // Both field names must appear, so the check has to go on past the first broken goal and
    // report the second too.
    EXPECT_NE(all.find("minigameTypes"), std::string::npos) << all;
    EXPECT_NE(all.find("locaId"), std::string::npos) << all;
}

TEST_F(Achievements, TheShippedGoalsHaveDenseIdsTextsInBothLanguagesAndPictures) {
    const auto& list = System().achievements();
    // ASSERT, because the first and last ids are dereferenced below and an empty list has neither.
    ASSERT_GE(list.size(), 40u);
    std::set<int> ids;
    for (const auto& a : list) ids.insert(a->id);
    EXPECT_EQ(ids.size(), list.size()) << "ids are unique";
    EXPECT_EQ(*ids.begin(), 0);
    // Unique ids from 0 to size - 1 leave no room for a gap: 40 different ids with lowest 0 and
    // highest 39 must be exactly 0 to 39.
    EXPECT_EQ(*ids.rbegin(), static_cast<int>(list.size()) - 1) << "no gaps";
    for (const char* locale : {"en", "de"}) {
        LocaManager::SetLocale(locale);
        for (const auto& a : list) {
            a->Init();
            SCOPED_TRACE(a->id);
            EXPECT_TRUE(LocaManager::Exists(a->NameLocaId())) << locale << " " << a->NameLocaId();
            EXPECT_TRUE(LocaManager::Exists(a->DescriptionLocaId())) << locale << " " << a->DescriptionLocaId();
            EXPECT_NE(a->icon, nullptr);
            EXPECT_GT(a->reward, 0);
        }
    }
}

} // namespace
