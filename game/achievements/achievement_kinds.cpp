/*
 * Works out, for each kind of goal, which texts it shows, whether it is met and how far the player
 * has come. Init picks the loca ids from the goal's fields, and GetDescription looks up the id it
 * left, so Init has to run first. IsFulfilled and GetProgress count again on each call and store
 * nothing in the goal, which keeps the result in step with the save. A missing save or counter
 * block reads as no progress, not as an error. The reflect blocks tie the fields to their names in
 * content data, and two of them also check the values.
 */
#include "game/achievements/achievement_kinds.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "engine/data/reflect.h"
#include "engine/platform/log.h"
#include "game/core/game.h"
#include "game/loca/loca_manager.h"
#include "game/save/xp.h"

STALLORA_REFLECT(BuyPimpItemAchievement) {
    t.Base<Achievement>();
    t.Field("decoId", &BuyPimpItemAchievement::decoId);
    t.Field("locaId", &BuyPimpItemAchievement::locaId);
    // Init cuts the first three characters off to build the description id, so four is the
    // shortest length that leaves a name.
    t.Check([](const BuyPimpItemAchievement& a, engine::ContentCheck& c) {
        if (a.locaId.size() < 4) c.Error("locaId", "needs a prefix of three characters and a name");
    });
}
STALLORA_REFLECT(ClickScreenAchievement) {
    t.Base<Achievement>();
    t.Field("numClicks", &ClickScreenAchievement::numClicks);
}
STALLORA_REFLECT(CollectMoneyAchievement) {
    t.Base<Achievement>();
    t.Field("numCollected", &CollectMoneyAchievement::numCollected);
}
STALLORA_REFLECT(RideStarsAchievement) {
    t.Base<Achievement>();
    t.Field("challengeCount", &RideStarsAchievement::challengeCount);
    t.Field("numStars", &RideStarsAchievement::numStars);
    t.Field("requireMedal", &RideStarsAchievement::requireMedal);
    t.Field("pony", &RideStarsAchievement::pony);
}
// The base here is RideStarsAchievement, so the star, medal and count fields can be set for a
// group goal too.
STALLORA_REFLECT(CompleteChallengeGroupAchievement) {
    t.Base<RideStarsAchievement>();
    t.Field("challengeGroup", &CompleteChallengeGroupAchievement::challengeGroup);
    t.Field("locaName", &CompleteChallengeGroupAchievement::locaName);
    t.Field("locaDescr", &CompleteChallengeGroupAchievement::locaDescr);
}
STALLORA_REFLECT(MinigameCountAchievement) {
    t.Base<Achievement>();
    t.Field("minigameTypes", &MinigameCountAchievement::minigameTypes);
    t.Field("playCount", &MinigameCountAchievement::playCount);
    t.Field("pony", &MinigameCountAchievement::pony);
    t.Check([](const MinigameCountAchievement& a, engine::ContentCheck& c) {
        // An empty list makes a goal that can never be met, because IsFulfilled asks for at least
        // one valid type.
        if (a.minigameTypes.empty()) c.Error("minigameTypes", "names no care game");
        // Each value must lie from 0 to kMinigameTypeCount - 1, the same range ValidType tests at
        // run time before a value is used as an index.
        for (MinigameType type : a.minigameTypes)
            if (static_cast<int>(type) < 0 || static_cast<int>(type) >= kMinigameTypeCount)
                c.Error("minigameTypes", "holds a value that is no care game");
    });
}
STALLORA_REFLECT(RideCorrectGatesAchievement) {
    t.Base<Achievement>();
    t.Field("numGates", &RideCorrectGatesAchievement::numGates);
    t.Field("pony", &RideCorrectGatesAchievement::pony);
}
STALLORA_REFLECT(RideCountAchievement) {
    t.Base<Achievement>();
    t.Field("rideCount", &RideCountAchievement::rideCount);
    t.Field("challengeCount", &RideCountAchievement::challengeCount);
    t.Field("pony", &RideCountAchievement::pony);
}
STALLORA_REFLECT(TravelFreerideAchievement) {
    t.Base<Achievement>();
    t.Field("kilometers", &TravelFreerideAchievement::kilometers);
    t.Field("pony", &TravelFreerideAchievement::pony);
}

namespace {
SaveData* Save() {
    return Game::GetSaveData();
}
// Null stands for both no save and a save without this block; callers take either as zero. The
// pointer leads into the save's own data, so use it at once and don't keep it.
const AchievementData* MainData() {
    SaveData* s = Save();
    return s && s->achievementData ? &*s->achievementData : nullptr;
}
// The pony's own counters, or everyone else's.
const BaseAchievementData* DataFor(bool pony) {
    // There is no fallback from one block to the other: a pony goal without pony data gets null,
    // even if the main counters exist.
    SaveData* s = Save();
    if (!s) return nullptr;
    if (pony) return s->ponyAchievementData ? &*s->ponyAchievementData : nullptr;
    return s->achievementData ? static_cast<const BaseAchievementData*>(&*s->achievementData) : nullptr;
}
// Turns "AC_RIDE_STARS" into "AC_RIDE_STARS_PONY" for a pony goal, so each such text needs a
// second loca entry.
std::string Pony(std::string id, bool pony) {
    return pony ? id + "_PONY" : id;
}
std::string Upper(std::string_view s) {
    std::string out(s);
    // toupper is undefined for negative values, which a plain char can hold; hence the cast to
    // unsigned char first.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}
bool ValidType(MinigameType type) {
    return static_cast<int>(type) >= 0 && static_cast<int>(type) < kMinigameTypeCount;
}
} // namespace

// The search goes on behind the number just inserted, so it ends after the last placeholder: "%s
// of %s" with 20 gives "20 of 20". A text without a placeholder comes back unchanged.
std::string FillNumber(const std::string& text, long long number) {
    const std::string value = std::to_string(number);
    std::string out = text;
    for (size_t at = out.find("%s"); at != std::string::npos; at = out.find("%s", at + value.size()))
        out.replace(at, 2, value);
    return out;
}

// ---------------------------------------------------------------- gear

void BuyPimpItemAchievement::Init() {
    nameLocaId = locaId;
    // substr throws when its start lies past the end, so short ids must leave before it is called.
    // Clearing the description id makes GetDescription return an empty text instead of looking one
    // up.
    if (locaId.size() < 4) {
        engine::Log::Warningf("achievement {}: the gear loca id '{}' is too short for a description", id, locaId);
        descriptionLocaId.clear();
        return;
    }
    // Swaps the three-character prefix for the description prefix: "AC_HAT" becomes "ACD_HAT".
    descriptionLocaId = "ACD_" + locaId.substr(3);
}

// A save without a purchase list counts as nothing bought. The goal is a plain yes or no, so this
// kind has no GetProgress of its own.
bool BuyPimpItemAchievement::IsFulfilled() {
    SaveData* s = Save();
    if (!s || !s->purchasedDecoIds) return false;
    const std::vector<int>& ids = *s->purchasedDecoIds;
    return std::find(ids.begin(), ids.end(), decoId) != ids.end();
}

std::string BuyPimpItemAchievement::GetDescription() {
    return descriptionLocaId.empty() ? std::string() : LocaManager::GetString(descriptionLocaId);
}

// ---------------------------------------------------------------- taps and coins

void ClickScreenAchievement::Init() {
    nameLocaId = "AC_CLICK_TEST";
    descriptionLocaId = "ACD_CLICK_TEST";
}

bool ClickScreenAchievement::IsFulfilled() {
    const AchievementData* d = MainData();
    return d && d->numClickedAchievementButton >= numClicks;
}

std::string ClickScreenAchievement::GetDescription() {
    return FillNumber(LocaManager::GetString(descriptionLocaId), numClicks);
}

// Without save data this reports 0 of the goal. The current value is not capped, so 25 taps
// towards a goal of 20 are passed on as 25 and 20.
bool ClickScreenAchievement::GetProgress(double& current, double& goal) {
    const AchievementData* d = MainData();
    current = d ? d->numClickedAchievementButton : 0;
    goal = numClicks;
    return true;
}

void CollectMoneyAchievement::Init() {
    nameLocaId = "AC_MONEY_COLLECT";
    descriptionLocaId = "ACD_MONEY_COLLECT";
}

// Reaching the number exactly is enough, but without save data the goal stays unmet whatever the
// number.
bool CollectMoneyAchievement::IsFulfilled() {
    const AchievementData* d = MainData();
    return d && d->numCollectedCoins >= numCollected;
}

std::string CollectMoneyAchievement::GetDescription() {
    return FillNumber(LocaManager::GetString(descriptionLocaId), numCollected);
}

bool CollectMoneyAchievement::GetProgress(double& current, double& goal) {
    const AchievementData* d = MainData();
    current = d ? d->numCollectedCoins : 0;
    goal = numCollected;
    return true;
}

// ---------------------------------------------------------------- stars and medals

void RideStarsAchievement::Init() {
    nameLocaId = Pony(requireMedal ? "AC_RIDE_MEDAL" : "AC_RIDE_STARS", pony);
    descriptionLocaId = Pony(requireMedal ? "ACD_RIDE_MEDAL" : "ACD_RIDE_STARS", pony);
}

// Takes each challenge that has facts. CountMet calls this virtually, so a subclass can narrow the
// set and still use the inherited IsFulfilled and GetProgress.
bool RideStarsAchievement::Counts(const ChallengeFacts* facts) const {
    return facts != nullptr;
}

// Adds one for each riding record that passes all the tests, judged by its best ride. With
// numStars at 3, records worth 3, 3 and 2 stars give 2.
int RideStarsAchievement::CountMet() const {
    SaveData* s = Save();
    if (!s) return 0;
    int count = 0;
    for (const RidingChallengeInfo& record : s->riding) {
        ChallengeFacts facts;
        if (!ChallengeFactsLookup::Find(record.id, facts)) continue; // a challenge this version lacks
        if (!Counts(&facts)) continue;
        if (XP::CalculateStars(record.best) < numStars) continue;
        // The medal depends on the challenge's target time, which comes from the looked-up facts
        // and not from the save record.
        if (requireMedal && !XP::HasMedal(record.best, facts.targetTime)) continue;
        ++count;
    }
    return count;
}

bool RideStarsAchievement::IsFulfilled() {
    const int count = CountMet();
    engine::Log::Infof("stars or medal achievement: {} of {}", count, challengeCount);
    return count >= challengeCount;
}

// Only challengeCount is filled in; the number of stars asked for is not passed to the text.
std::string RideStarsAchievement::GetDescription() {
    return FillNumber(LocaManager::GetString(descriptionLocaId), challengeCount);
}

bool RideStarsAchievement::GetProgress(double& current, double& goal) {
    current = CountMet();
    goal = challengeCount;
    return true;
}

// Replaces the naming of the base class: both ids come straight from the data, with no suffix
// added.
void CompleteChallengeGroupAchievement::Init() {
    nameLocaId = locaName;
    descriptionLocaId = locaDescr;
}

bool CompleteChallengeGroupAchievement::Counts(const ChallengeFacts* facts) const {
    return facts && facts->group == challengeGroup;
}

// ---------------------------------------------------------------- care games

void MinigameCountAchievement::Init() {
    // The first listed type alone names the goal, so the order of the list matters for the texts
    // though not for the sum. The range test comes before MinigameTypeName, so that no invalid
    // value is passed to it.
    std::string first = minigameTypes.empty() || !ValidType(minigameTypes.front())
                            ? std::string()
                            : Upper(MinigameTypeName(minigameTypes.front()));
    if (first.empty()) engine::Log::Warningf("achievement {}: no care game to name it after", id);
    nameLocaId = Pony("AC_MINIGAME_" + first, pony);
    descriptionLocaId = Pony("ACD_MINIGAME_" + first, pony);
}

// Adds up the play counts of the distinct valid types. A list of types 0, 2, 2 with saved counts
// 5, 9, 4 gives 5 + 4 = 9, as the repeated 2 is counted once.
int MinigameCountAchievement::Sum() const {
    const BaseAchievementData* d = DataFor(pony);
    if (!d) return 0;
    std::set<int> seen;
    long long sum = 0;
    for (MinigameType type : minigameTypes) {
        const int i = static_cast<int>(type);
        if (!ValidType(type)) {
            engine::Log::Warningf("achievement {}: {} is no care game, not counted", id, i);
            continue;
        }
        // The insert reports false for a type already seen. A type beyond the end of the saved
        // counts has no plays on record and adds nothing.
        if (!seen.insert(i).second || static_cast<size_t>(i) >= d->strokeGameCounts.size()) continue;
        // A negative saved count is taken as 0, so it can't eat into the plays of another type.
        sum += std::max(0, d->strokeGameCounts[static_cast<size_t>(i)]);
    }
    // The sum is kept in a wider type and capped at 2,000,000,000, below the largest 32-bit int,
    // so the cast can't wrap to a negative number.
    return static_cast<int>(std::min<long long>(sum, 2'000'000'000));
}

bool MinigameCountAchievement::IsFulfilled() {
    const int sum = Sum();
    engine::Log::Infof("total minigame play count: {} / {}", sum, playCount);
    // A goal that names no care game of this version is never met.
    const bool any = std::any_of(minigameTypes.begin(), minigameTypes.end(), ValidType);
    // The extra test matters for a playCount of 0, which the sum of an empty list would already
    // reach.
    return any && sum >= playCount;
}

std::string MinigameCountAchievement::GetDescription() {
    return FillNumber(LocaManager::GetString(descriptionLocaId), playCount);
}

bool MinigameCountAchievement::GetProgress(double& current, double& goal) {
    current = Sum();
    goal = playCount;
    return true;
}

// ---------------------------------------------------------------- gates, rides, distance

void RideCorrectGatesAchievement::Init() {
    nameLocaId = Pony("AC_CORRECT_GATES", pony);
    descriptionLocaId = Pony("ACD_CORRECT_GATES", pony);
}

bool RideCorrectGatesAchievement::IsFulfilled() {
    const BaseAchievementData* d = DataFor(pony);
    return d && d->numCorrectGates >= numGates;
}

std::string RideCorrectGatesAchievement::GetDescription() {
    return FillNumber(LocaManager::GetString(descriptionLocaId), numGates);
}

// Reads the same counter block as IsFulfilled, so the progress shown and the decision rest on one
// number.
bool RideCorrectGatesAchievement::GetProgress(double& current, double& goal) {
    const BaseAchievementData* d = DataFor(pony);
    current = d ? d->numCorrectGates : 0;
    goal = numGates;
    return true;
}

// rideCount becomes part of the id: 20 gives "AC_RIDE_20", or "AC_RIDE_20_PONY" for a pony goal. A
// new rideCount in the data therefore needs loca entries of its own.
void RideCountAchievement::Init() {
    nameLocaId = Pony("AC_RIDE_" + std::to_string(rideCount), pony);
    descriptionLocaId = Pony("ACD_RIDE_" + std::to_string(rideCount), pony);
}

// Counts challenges, not rides: with rideCount at 20, records played 25, 20 and 7 times give 2.
// The facts are looked up only to skip records whose challenge is not found.
int RideCountAchievement::CountMet() const {
    SaveData* s = Save();
    if (!s) return 0;
    int count = 0;
    for (const RidingChallengeInfo& record : s->riding) {
        ChallengeFacts facts;
        if (!ChallengeFactsLookup::Find(record.id, facts)) continue;
        if (record.numPlayed >= rideCount) ++count;
    }
    return count;
}

bool RideCountAchievement::IsFulfilled() {
    return CountMet() >= challengeCount;
}

std::string RideCountAchievement::GetDescription() {
    return FillNumber(LocaManager::GetString(descriptionLocaId), challengeCount);
}

bool RideCountAchievement::GetProgress(double& current, double& goal) {
    current = CountMet();
    goal = challengeCount;
    return true;
}

void TravelFreerideAchievement::Init() {
    nameLocaId = Pony("AC_TRAVEL_FREERIDE", pony);
    descriptionLocaId = Pony("ACD_TRAVEL_FREERIDE", pony);
}

bool TravelFreerideAchievement::IsFulfilled() {
    const BaseAchievementData* d = DataFor(pony);
    if (!d) return false;
    const double km = d->travelledDistanceFreeride / 1000.0;
    engine::Log::Infof("travelled freeride distance: {} / {}", km, kilometers);
    // The comparison is strict, unlike the other kinds: with a goal of 50, a saved distance of
    // 50000 is exactly 50.0 and not enough, while 50001 is.
    return km > kilometers;
}

std::string TravelFreerideAchievement::GetDescription() {
    return FillNumber(LocaManager::GetString(descriptionLocaId), kilometers);
}

// Converts to kilometres as IsFulfilled does and keeps the fraction, so 1500 is reported as 1.5.
bool TravelFreerideAchievement::GetProgress(double& current, double& goal) {
    const BaseAchievementData* d = DataFor(pony);
    current = d ? d->travelledDistanceFreeride / 1000.0 : 0;
    goal = kilometers;
    return true;
}
