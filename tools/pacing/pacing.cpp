/*
 * Simulates a person playing the game, working directly on the running game's save data, and turns
 * the run into figures, text and a list of missed targets. No frames are run: a counter of play
 * seconds moves on by an assumed duration for each action. Play switches autosaving off and hands
 * the profile to a Player, which reads the courses, care games, shop and paddock once and then
 * takes one action after another until the days are over. Each action passes time, changes the
 * save and then looks for what has newly opened. The functions at the end work on the finished
 * report, so a farm must have been started before Play but is not touched by them.
 */
#include "tools/pacing/pacing.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <set>

#include "engine/data/content.h"
#include "engine/data/resources.h"
#include "engine/platform/log.h"
#include "game/achievements/achievement.h"
#include "game/achievements/achievement_system.h"
#include "game/core/game.h"
#include "game/deco/deco_item.h"
#include "game/deco/deco_manager.h"
#include "game/horses/horse_manager.h"
#include "game/riding/gate.h"
#include "game/riding/gate_challenge.h"
#include "game/riding/riding_hall.h"
#include "game/save/gains.h"
#include "game/save/save_data.h"
#include "game/save/xp.h"
#include "game/stable/minigame_variation.h"
#include "game/stable/stroke_minigame.h"

namespace pacing {
namespace {

// How long things take a player, in seconds of play. Rubbing: about half a screen diagonal a
// second, plus finding the spot.
constexpr double kPickCare = 3, kRubPerStroke = 2.2, kRubStart = 2, kFollowUp = 1;
// Charged before the care on the other horse, which then costs its own time.
constexpr double kSwitchHorse = 6;
// To the hall, picking the course, the start; the results with their stars.
constexpr double kRideBefore = 8, kRideAfter = 7;
// To the paddock and back, one coin, one apple (the horse let out first).
constexpr double kPaddockVisit = 20, kPickCoin = 3, kApple = 7;
// Claiming costs this once per round, however many goals are ready; buying costs it for each item.
constexpr double kClaim = 6, kBuy = 15;
// Tries at a course before a player moves on without mastering it.
constexpr int kTries = 3;
// A beginner's lap against the medal time, the share of gates missed, the share of coins found.
constexpr double kBeginnerSlowest = 1.7, kBeginnerFastest = 1.25, kBeginnerMiss = 0.12, kBeginnerCoins = 0.5;
// A good rider is close to the medal time, either side of it, and seldom misses a gate.
constexpr double kGoodSlowest = 1.1, kGoodFastest = 0.88, kGoodMiss = 0.03;

// A course together with the counts taken from its template. The challenge belongs to the template
// and is only pointed to here.
struct Course {
    int id = 0;
    GateChallenge* challenge = nullptr;
    int gates = 0;
    int coinPlaces = 0;
};

// Left at zero, these values mean that the player makes no paddock visit at all.
struct PaddockCoins {
    int perDay = 0;
    int value = 0;
};

// The paddock's coins of the day as its scene sets them up (the number shown is limited by the
// coin objects there).
PaddockCoins ReadPaddockCoins() {
    // A scene that cannot be opened or parsed leaves the zeros in place, and the run goes on
    // without paddock coins.
    PaddockCoins out;
    std::ifstream in(engine::Content::ScenePath("_lvl_paddock"));
    if (!in) return out;
    // The arguments after the stream: no callback, no exceptions (a parse error gives a discarded
    // value instead), and comments in the JSON are skipped.
    nlohmann::json scene = nlohmann::json::parse(in, nullptr, false, true);
    if (scene.is_discarded()) return out;
    // A std::function rather than a plain lambda, because the visitor has to call itself by name
    // for nested objects.
    std::function<void(const nlohmann::json&)> visit = [&](const nlohmann::json& o) {
        if (o.contains("components"))
            for (const auto& c : o["components"])
                if (c.value("type", "") == "CoinDrop") {
                    int coins = 0;
                    std::function<void(const nlohmann::json&)> count = [&](const nlohmann::json& n) {
                        if (n.contains("components"))
                            for (const auto& k : n["components"])
                                if (k.value("type", "") == "Coin") ++coins;
                        // Coins can also be placed as instances of a template, which then carry no
                        // Coin component of their own in the scene; they are recognised by the
                        // template's name.
                        if (n.contains("template") &&
                            n["template"].get<std::string>().find("Coin") != std::string::npos)
                            ++coins;
                        if (n.contains("children"))
                            for (const auto& ch : n["children"])
                                count(ch);
                    };
                    if (o.contains("children"))
                        for (const auto& ch : o["children"])
                            count(ch);
                    // The smaller number wins: with no setting in the scene (3 by default) and two
                    // coin objects, the day brings 2 coins.
                    out.perDay = std::min(c.value("m_DailyCoinsToDrop", 3), coins);
                    out.value = c.value("m_CoinValue", 1);
                }
        // The scene's top level lists its objects under "objects" and an object lists its own
        // under "children"; trying both lets one visitor walk the whole tree.
        for (const char* key : {"objects", "children"})
            if (o.contains(key))
                for (const auto& ch : o[key])
                    visit(ch);
    };
    visit(scene);
    return out;
}

// Lists the courses by rising id. The order matters: ChooseCourse takes the first one not mastered
// yet, so it is also the order in which a player works through them.
std::vector<Course> ReadCourses() {
    RidingHall::FindChallenges();
    std::vector<Course> out;
    for (int id = 0; id < RidingHall::GetNumChallenges(); ++id) {
        engine::GameObject* t = RidingHall::GetChallengeTemplate(id);
        GateChallenge* c = t ? t->GetComponent<GateChallenge>() : nullptr;
        // The event's night ride is the event's own; free rides have no gates to judge.
        if (!c || c->challengeGroup == ChallengeGroup::Halloween_Event) continue;
        Course course{id, c, 0, static_cast<int>(c->coins.size())};
        // Only direct children of the template are counted; a gate nested deeper would not be
        // seen.
        for (engine::Transform* child : t->transform().children())
            if (child->gameObject()->GetComponent<Gate>() || child->gameObject()->GetComponent<GateWrapper>())
                ++course.gates;
        if (course.gates > 0) out.push_back(course);
    }
    return out;
}

// Null when the template or its component is missing, in which case Run refuses to play.
const StrokeMinigame* CareGame() {
    engine::GameObject* t = engine::Resources::Load("stable/StrokeGame");
    return t ? t->GetComponent<StrokeMinigame>() : nullptr;
}

// The normal shop items, cheapest first. BuyGear stops at the first item it cannot pay and Record
// takes the first one not owned as the next goal, so both depend on this order. The stable sort
// keeps items of equal price in the catalogue's order, and with it the figures repeatable.
std::vector<DecoItem*> ShopItems() {
    std::vector<DecoItem*> out;
    for (auto& ref : DecoManager::decoItems())
        if (DecoItem* item = ref.get(); item && item->decoType == DecoItem::DecoType::NormalItem)
            out.push_back(item);
    std::stable_sort(out.begin(), out.end(), [](DecoItem* a, DecoItem* b) { return a->price < b->price; });
    return out;
}

// One run of one profile. It keeps plain pointers into the game's save, templates and items, so
// the game has to stay loaded for as long as the object lives. Its random numbers come from one
// generator seeded by the profile: adding, removing or reordering a draw changes what follows in
// the run.
class Player {
public:
    Player(const Profile& p) : m_p(p), m_rng(p.seed) {
        m_report.profile = p;
        m_courses = ReadCourses();
        m_care = CareGame();
        m_shop = ShopItems();
        m_paddock = ReadPaddockCoins();
        m_save = Game::GetSaveData();
        m_report.gearItems = static_cast<int>(m_shop.size());
        // Types that follow another one are remembered as later stages. They are reached through
        // their chain only and are never offered as a care game to start.
        if (m_care)
            for (const MinigameVariation& v : m_care->gameVariations)
                if (v.followUp) m_stages.insert(v.followUpType);
    }

    // Plays day by day and samples the state at the end of each. A run that cannot start returns
    // the report without any samples.
    Report Run() {
        if (!m_save || !m_save->horses || m_save->horses->empty() || !m_care) {
            engine::Log::Error("pacing: no running game to play");
            return m_report;
        }
        // What is open from the beginning is remembered without an event, so that the timeline
        // shows only what the player gains by playing.
        Snapshot(true);
        for (m_day = 1; m_day <= m_p.days; ++m_day) {
            // The day's end is counted from where the clock stands now. With 30 minutes a day, an
            // action that runs on until 1805 s moves the next day's end to 3605 s. It is set
            // before the paddock visit, which therefore uses up part of the day.
            const double end = m_clock + m_p.minutesPerDay * 60;
            PaddockCoinsOfTheDay();
            // Ends because whatever Step chooses passes some time; an action added there must do
            // so too.
            while (m_clock < end)
                Step();
            Record(m_report.days);
            if (m_p.stopWhenCatalogueOwned && m_report.catalogueOwnedDay > 0) break;
        }
        m_report.playSeconds = m_clock;
        Quiet();
        return m_report;
    }

private:
    // ---------------------------------------------------------------- time and records
    void Pass(double seconds) {
        // Only the active horse's rests run down, and only while the game runs.
        if (Horse* h = m_save->GetActiveHorse())
            for (MinigameInfo& m : h->minigames)
                m.cooldownSeconds = std::max(0.0f, m.cooldownSeconds - float(seconds));
        // Takes one sample for each full minute crossed. From 50 s to 130 s that is two, for 60 s
        // and 120 s, both showing the state at 130 s. Starting exactly at 60 s, the next one is
        // due at 120 s, so no minute is sampled twice. Entry i of the list thus stands for minute
        // i + 1, which Quiet and Timeline build on.
        const double before = m_clock;
        m_clock += seconds;
        for (double minute = std::floor(before / 60) + 1; minute * 60 <= m_clock; ++minute)
            Record(m_report.minutes);
        // Nothing draws the HUD here: the gains are not kept.
        Gains::Clear();
    }

    // Adds a sample of the present state to the given list, either the minutes or the days.
    void Record(std::vector<Sample>& into) {
        Sample s;
        s.playSeconds = m_clock;
        s.day = m_day;
        s.coins = m_save->GetMoney();
        s.xp = m_save->GetXp();
        s.level = XP::GetLevelFromXp(s.xp);
        s.energy = m_save->GetActiveHorse() ? m_save->GetActiveHorse()->energy() : 0;
        s.gearOwned = m_report.gearOwned;
        // The list is sorted by price, so the first item not owned is the cheapest one left.
        for (DecoItem* item : m_shop)
            if (!DecoManager::OwnsDeco(*item)) {
                s.nextPrice = item->price;
                break;
            }
        // Income from all four sources, without regard to spending: a purchase lowers the coins
        // but not this sum, so it can serve as a rate of earning.
        s.earned = m_report.coinsFromRides + m_report.coinsFromPaddock + m_report.coinsFromLevels +
                   m_report.coinsFromGoals;
        into.push_back(s);
    }

    // Stamped with the present clock, so events are stored in the order of time. Quiet measures
    // the gaps between neighbours and needs that.
    void Note(const std::string& kind, const std::string& what) {
        m_report.events.push_back({m_clock, m_day, kind, what});
    }

    // What opened since the last look: care actions, courses, levels, gear within reach, goals.
    void Snapshot(bool first = false) {
        // The sets keep what was already seen, and insert reports true only for something new, so
        // each thing is noted once however often this runs.
        const int xp = m_save->GetXp();
        // The test of `first` comes after the insert on purpose: at the start the entry must still
        // go into the set, or it would be reported as new at the next look.
        for (const MinigameVariation& v : m_care->gameVariations)
            if (!m_stages.count(v.minigameType) && v.requiredXP <= xp &&
                m_openCare.insert(v.minigameType).second && !first)
                Note("care", std::string(MinigameTypeName(v.minigameType)));
        for (const Course& c : m_courses)
            if (Unlocked(c) && m_openCourses.insert(c.id).second && !first)
                Note("course", fmt::format("{}", c.id));
        // A gain that skips a level gives one event with the level reached: from 2 to 4 notes only
        // 4.
        const int level = XP::GetLevelFromXp(xp);
        if (level > m_level) {
            if (!first) Note("level", fmt::format("{}", level));
            m_level = level;
        }
        // Unlike the others, this is noted on the first look too, so gear within reach of the
        // starting coins counts as affordable from 0 s.
        for (DecoItem* item : m_shop)
            if (!DecoManager::OwnsDeco(*item) && item->price <= m_save->GetMoney() &&
                m_affordable.insert(item->id).second) {
                Note("affordable", fmt::format("{} ({} coins)", item->id, item->price));
                if (m_report.firstGearAffordable < 0) m_report.firstGearAffordable = m_clock;
            }
        if (AchievementSystem* system = AchievementSystem::GetInstance()) {
            system->UpdateAchievements();
            system->pendingIds.clear();
            for (int id : system->fulfilledIds)
                if (m_goals.insert(id).second && !first) Note("goal", fmt::format("{}", id));
        }
    }

    bool Unlocked(const Course& c) const {
        return m_save->IsChallengeUnlocked(c.id, c.challenge->needsUnlock);
    }

    // ---------------------------------------------------------------- the policy
    void Step() {
        // Goals are claimed before shopping, so their coins can be spent in the same step. Neither
        // ends the step; one of the actions below still follows.
        ClaimGoals();
        BuyGear();
        if (m_p.cares && CareOnActiveHorse()) return;
        if (RideSomething()) return;
        // The switch alone fills this step. The care itself follows in the next one, when the new
        // horse is the active one.
        if (m_p.cares && SwitchToHorseWithCare()) return;
        // Nothing ready and too little energy for any course: apples in the paddock.
        if (m_p.cares) m_report.energyBlockedSeconds += kApple;
        // Only profiles that care for their horses book this time as blocked, 7 s an apple, and a
        // single apple is enough for Misses to report it. For the others, apples are the ordinary
        // way to regain energy.
        Apple();
    }

    // Null for a type without a variation, which ends the chain in PlayCareChain.
    const MinigameVariation* Variation(MinigameType type) const {
        for (const MinigameVariation& v : m_care->gameVariations)
            if (v.minigameType == type) return &v;
        return nullptr;
    }

    // The care games that can start now: not a later stage, enough experience, and no rest left.
    // It looks at the horse it is given, not the active one, so other horses can be checked before
    // switching.
    std::vector<MinigameType> ReadyCare(Horse& horse) const {
        std::vector<MinigameType> out;
        for (const MinigameVariation& v : m_care->gameVariations) {
            if (m_stages.count(v.minigameType) || v.requiredXP > m_save->GetXp()) continue;
            MinigameInfo* info = MinigameInfo::GetMinigameInfo(v.minigameType, horse);
            if (info && info->cooldownSeconds <= 0) out.push_back(v.minigameType);
        }
        return out;
    }

    bool CareOnActiveHorse() {
        Horse* horse = m_save->GetActiveHorse();
        if (!horse) return false;
        std::vector<MinigameType> ready = ReadyCare(*horse);
        // Has to come before the draw: with an empty list, size() - 1 would wrap round to a huge
        // index.
        if (ready.empty()) return false;
        std::uniform_int_distribution<size_t> pick(0, ready.size() - 1);
        PlayCareChain(*horse, ready[pick(m_rng)]);
        return true;
    }

    // Plays a care game and its follow-up stages in one go. Each stage counts as won and pays its
    // own energy and experience, while the rest is set once, after the last stage.
    void PlayCareChain(Horse& horse, MinigameType head) {
        Pass(kPickCare);
        const MinigameVariation* v = Variation(head);
        const MinigameVariation* last = v;
        while (v) {
            // A stage with a maxStroke of 10 takes 2 + 2.2 * 10 = 24 s.
            Pass(kRubStart + kRubPerStroke * v->maxStroke);
            // The game's reward of a won stage.
            if (MinigameInfo* info = MinigameInfo::GetMinigameInfo(v->minigameType, horse)) ++info->numPlayed;
            if (BaseAchievementData* a = HorseManager::GetCurrentHorseAchievementData())
                ++a->strokeGameCounts[static_cast<size_t>(v->minigameType)];
            horse.SetEnergy(horse.energy() + float(v->rewardEnergy));
            Earn(v->rewardXP);
            ++m_report.cares;
            last = v;
            if (!v->followUp) break;
            Pass(kFollowUp);
            v = Variation(v->followUpType);
        }
        // The last stage's rest goes to its parent type, or to the stage itself when it has none,
        // as with a care game of a single stage. ReadyCare does not look at later stages, so a
        // rest stored on one of them would hold nothing back.
        const MinigameType owner =
            last->parentType == MinigameType::NONE ? last->minigameType : last->parentType;
        if (MinigameInfo* info = MinigameInfo::GetMinigameInfo(owner, horse))
            info->cooldownSeconds = last->cooldownSeconds;
        Snapshot();
    }

    // Experience can bring coins by way of a new level. They are measured as the change in money
    // and booked as level coins, apart from what the ride or goal itself pays.
    void Earn(int xp) {
        const int before = m_save->GetMoney();
        m_save->AddXp(xp);
        m_report.coinsFromLevels += m_save->GetMoney() - before;
    }

    bool SwitchToHorseWithCare() {
        for (size_t i = 0; i < m_save->horses->size(); ++i) {
            // Starts with the horse after the active one and wraps round: with three horses and
            // slot 1 active, the order is 2, 0, 1.
            Horse& h = (*m_save->horses)[(size_t(m_save->activeHorseSlot) + 1 + i) % m_save->horses->size()];
            if (!h.IsKnownBreed() || ReadyCare(h).empty()) continue;
            m_save->activeHorseSlot = h.slot;
            Pass(kSwitchHorse);
            return true;
        }
        return false;
    }

    // Whether the player rides well by now. A negative goodFromRide means no improvement; with 20,
    // the first 20 rides are a beginner's and the 21st is a good rider's.
    bool Good() const {
        return m_p.skill == Skill::Good || (m_p.goodFromRide >= 0 && m_report.rides >= m_p.goodFromRide);
    }

    // The first open course the rider has not mastered yet (a medal; three stars for a beginner),
    // tried a few times; then any open course.
    const Course* ChooseCourse(float energy) {
        // The open courses are gathered along the way, as a fallback for when none is left to
        // master.
        std::vector<const Course*> open;
        const Course* first = nullptr;
        for (const Course& c : m_courses) {
            if (!Unlocked(c) || c.challenge->energyCost > energy) continue;
            open.push_back(&c);
            const RidingChallengeInfo info = Record(c.id);
            // Using up the tries counts as mastered too, so a course that is too hard does not
            // hold the player for ever.
            const bool mastered =
                info.numPlayed >= kTries || (Good() ? XP::HasMedal(info.best, c.challenge->targetTimeSeconds)
                                                    : XP::CalculateStars(info.best) >= 3);
            if (!mastered && !first) first = &c;
        }
        if (first) return first;
        if (open.empty()) return nullptr;
        std::uniform_int_distribution<size_t> pick(0, open.size() - 1);
        return open[pick(m_rng)];
    }

    // Looked up without adding a record for a course never ridden.
    RidingChallengeInfo Record(int id) const {
        for (const RidingChallengeInfo& info : m_save->riding)
            if (info.id == id) return info;
        return {};
    }

    bool RideSomething() {
        Horse* horse = m_save->GetActiveHorse();
        if (!horse) return false;
        // Only courses the horse has the energy for come back, so Ride can subtract the cost
        // without a check of its own.
        const Course* course = ChooseCourse(horse->energy());
        if (!course) return false;
        Ride(*horse, *course);
        return true;
    }

    // Rides a course once: draws the result, passes the time, then books coins, records, unlocks
    // and experience as the game would. The skill is settled at the start, before this ride is
    // counted.
    void Ride(Horse& horse, const Course& c) {
        GateChallenge& g = *c.challenge;
        Pass(kRideBefore);
        horse.SetEnergy(horse.energy() - g.energyCost);
        RidingResult result;
        std::uniform_real_distribution<double> unit(0, 1);
        int coins = 0;
        const int places = std::min(c.coinPlaces, GateChallenge::numCoins);
        const bool good = Good();
        const double miss = good ? kGoodMiss : kBeginnerMiss;
        const double fastest = good ? kGoodFastest : kBeginnerFastest,
                     slowest = good ? kGoodSlowest : kBeginnerSlowest;
        // One draw per gate decides whether it is missed; the two counts always add up to the
        // number of gates.
        for (int i = 0; i < c.gates; ++i)
            (unit(m_rng) < miss ? result.gatesFailed : result.gatesCompleted)++;
        // A lap between the fastest and slowest share of the medal time, plus the penalty for each
        // missed gate. A beginner with a 60 s target and a draw of 0.5 takes 60 * 1.475 = 88.5 s
        // before penalties.
        result.laptime = float(g.targetTimeSeconds * (fastest + (slowest - fastest) * unit(m_rng)) +
                               GateChallenge::penalty * result.gatesFailed);
        // A good rider collects a coin at each place, without a draw; a beginner draws for each
        // one.
        for (int i = 0; i < places; ++i)
            coins += good || unit(m_rng) < kBeginnerCoins;
        Pass(result.laptime);
        for (int i = 0; i < coins; ++i) {
            m_save->AddMoney(1);
            if (m_save->achievementData) ++m_save->achievementData->numCollectedCoins;
        }
        m_report.coinsFromRides += coins;
        // The course's bookkeeping at the last gate.
        RidingChallengeInfo& info = m_save->GetChallengeInfoForCurrentHorse(c.id);
        ++info.numPlayed;
        // More gates always beat a faster lap, and the time decides only between equal counts: 10
        // gates in 90 s replace 9 gates in 70 s.
        if (result.gatesCompleted > info.best.gatesCompleted ||
            (result.gatesCompleted == info.best.gatesCompleted && result.laptime < info.best.laptime))
            info.best = result;
        info.last = result;
        // An unlockId of -1 stands for none. Any finished ride opens the next course, however poor
        // the result.
        if (g.unlockId != -1) m_save->UnlockChallenge(g.unlockId);
        if (BaseAchievementData* a = HorseManager::GetCurrentHorseAchievementData())
            a->numCorrectGates += result.gatesCompleted;
        Earn(XP::CalculateXp(result, g.targetTimeSeconds, g.rewardXP));
        ++m_report.rides;
        Pass(kRideAfter);
        Snapshot();
    }

    // One apple: 25 energy for 7 s. It gives neither coins nor experience, so no look for news
    // follows. The time passes even without a horse, so that the day still ends.
    void Apple() {
        Horse* horse = m_save->GetActiveHorse();
        Pass(kApple);
        if (horse) horse->SetEnergy(horse->energy() + 25);
        ++m_report.apples;
    }

    // The visit at the start of each day. Three coins take 20 + 3 * 3 = 29 s, and each is credited
    // after its own 3 s.
    void PaddockCoinsOfTheDay() {
        if (m_paddock.perDay <= 0) return;
        Pass(kPaddockVisit);
        for (int i = 0; i < m_paddock.perDay; ++i) {
            Pass(kPickCoin);
            m_save->AddMoney(m_paddock.value);
            m_report.coinsFromPaddock += m_paddock.value;
        }
        Snapshot();
    }

    void ClaimGoals() {
        AchievementSystem* system = AchievementSystem::GetInstance();
        if (!system) return;
        // The ids are collected first and claimed afterwards, so fulfilledIds is not being walked
        // while Claim runs.
        std::vector<int> ready;
        for (int id : system->fulfilledIds)
            if (Achievement* a = system->GetAchievement(id);
                a && a->CalculateCurrentState() == AchievementState::Fulfilled)
                ready.push_back(id);
        // With nothing to claim the player does not open the list, so no time passes.
        if (ready.empty()) return;
        // The trophy button's tap counts for its own goal.
        if (m_save->achievementData) ++m_save->achievementData->numClickedAchievementButton;
        Pass(kClaim);
        for (int id : ready) {
            // The reward is read off as the change in money, so the amounts need not be known
            // here.
            const int before = m_save->GetMoney();
            if (system->Claim(id)) {
                m_report.coinsFromGoals += m_save->GetMoney() - before;
                Note("claimed", fmt::format("{} (+{})", id, m_save->GetMoney() - before));
            }
        }
        Snapshot();
    }

    // Buys whatever the coins allow, cheapest first, possibly several items in one step.
    void BuyGear() {
        for (DecoItem* item : m_shop) {
            if (DecoManager::OwnsDeco(*item)) continue;
            if (item->price > m_save->GetMoney()) return; // the shop is sorted by price
            Pass(kBuy);
            DecoManager::BuyDeco(*item);
            // Only an item that is really owned now is paid for and counted. Otherwise shopping
            // ends for this step, with the coins untouched.
            if (!DecoManager::OwnsDeco(*item)) return;
            m_save->AddMoney(-item->price);
            m_save->hasPurchasedDecoItem = true;
            m_report.coinsSpent += item->price;
            ++m_report.gearOwned;
            Note("bought", fmt::format("{} ({} coins)", item->id, item->price));
            if (m_report.gearOwned == m_report.gearItems) m_report.catalogueOwnedDay = m_day;
            Snapshot();
        }
    }

    // The longest quiet spells, from the events.
    void Quiet() {
        double last = 0;
        const double window = m_p.quietWindowMinutes * 60;
        for (const Event& e : m_report.events) {
            // Levels and claims do not break a quiet spell; a claimed goal was already news when
            // it was fulfilled.
            if (e.kind == "level" || e.kind == "claimed") continue;
            if (e.playSeconds <= window)
                m_report.longestQuiet = std::max(m_report.longestQuiet, e.playSeconds - last);
            last = e.playSeconds;
        }
        // The stretch after the last event counts as well: with a 60 minute window, played to its
        // end, and the last news at 40 minutes, it is 20 minutes long.
        if (m_clock >= window && last < window)
            m_report.longestQuiet = std::max(m_report.longestQuiet, window - last);
        // One sample a minute, so 180 of them are the first three hours, or fewer in a shorter
        // run.
        const size_t span = std::min<size_t>(m_report.minutes.size(), 180);
        if (span == 0) return;
        // The average over the whole span is used for each minute. 360 coins earned in 180 minutes
        // make 2 a minute; an item for 100 with 40 coins in hand is then 30 minutes away.
        const double perMinute = double(m_report.minutes[span - 1].earned) / double(span);
        for (size_t i = 0; i < span; ++i) {
            const Sample& s = m_report.minutes[i];
            if (s.nextPrice == 0) continue;
            // Gear already within reach counts as 0 minutes away. Without any earnings the
            // distance becomes 1e9, which avoids dividing by zero and is sure to miss the target.
            const double away = perMinute > 0 ? std::max(0, s.nextPrice - s.coins) / perMinute : 1e9;
            m_report.farthestGearInFirstThreeHours = std::max(m_report.farthestGearInFirstThreeHours, away);
        }
    }

    Profile m_p;
    std::mt19937 m_rng;
    Report m_report;
    std::vector<Course> m_courses;
    const StrokeMinigame* m_care = nullptr;
    std::vector<DecoItem*> m_shop;
    PaddockCoins m_paddock;
    SaveData* m_save = nullptr;
    // m_stages holds the types reached only as a follow-up; the sets after it hold what Snapshot
    // has already seen.
    std::set<MinigameType> m_stages, m_openCare;
    std::set<int> m_openCourses, m_affordable, m_goals;
    int m_level = 0;
    int m_day = 0;
    // Seconds played since the start of the run, over all days. Only Pass moves it, so the rests
    // and the minute samples stay in step with it.
    double m_clock = 0;
};

// Minutes and seconds, with fractions cut off and no hours: 3725 s gives 62:05.
std::string Clock(double seconds) {
    const int s = static_cast<int>(seconds);
    return fmt::format("{:3d}:{:02d}", s / 60, s % 60);
}

} // namespace

// Needs a farm that is already running, as the Player fetches the save data when it is made. The
// farm is changed by the run, so each profile needs a fresh one.
Report Play(const Profile& profile) {
    // Saving after every gain is the game's business, not the economy's: the driver keeps the
    // record in memory while it plays.
    auto autosave = SaveData::autosave;
    SaveData::autosave = [] {};
    Report r = Player(profile).Run();
    // The game's own hook is put back, so later changes are saved again.
    SaveData::autosave = autosave;
    return r;
}

std::vector<std::pair<int, double>> RepeatRates() {
    std::vector<std::pair<int, double>> out;
    for (const Course& c : ReadCourses()) {
        // The average lap of a good rider, 0.99 of the medal time, without gate penalties. For a
        // 60 s target and 5 coins, a round takes 8 + 59.4 + 7 = 74.4 s and pays about 4.03 coins a
        // minute.
        const double lap = c.challenge->targetTimeSeconds * (kGoodFastest + kGoodSlowest) / 2;
        const int coins = std::min(c.coinPlaces, GateChallenge::numCoins);
        out.emplace_back(c.id, coins * 60.0 / (kRideBefore + lap + kRideAfter));
    }
    return out;
}

// Returns one sentence per missed target, and an empty list when all are met. Targets over a
// longer span are judged only if the run lasted that long.
std::vector<std::string> Misses(const Report& r) {
    std::vector<std::string> out;
    const double minutes = r.playSeconds / 60;
    // A negative time means that no gear ever came within reach, which is a miss as well.
    if (r.firstGearAffordable < 0 || r.firstGearAffordable > 600)
        out.push_back(fmt::format("the first gear is not affordable within 10 minutes ({:.1f})",
                                  r.firstGearAffordable / 60));
    if (minutes >= r.profile.quietWindowMinutes && r.longestQuiet > 600)
        out.push_back(fmt::format("nothing new for {:.1f} minutes in the first {:.0f}", r.longestQuiet / 60,
                                  r.profile.quietWindowMinutes));
    if (minutes >= 180 && r.farthestGearInFirstThreeHours > 40)
        out.push_back(fmt::format("the next gear was {:.1f} minutes of earnings away",
                                  r.farthestGearInFirstThreeHours));
    if (r.profile.cares && r.energyBlockedSeconds > 0)
        out.push_back(
            fmt::format("energy blocked the player for {:.1f} minutes", r.energyBlockedSeconds / 60));
    // Judged only after the full number of days, so a run that ended early is not blamed for it.
    if (r.profile.committed && r.days.size() >= size_t(r.profile.days) && r.catalogueOwnedDay < 0)
        out.push_back(fmt::format("the catalogue is not owned within {} days", r.profile.days));
    // Owning everything on day 13 is a miss, on day 14 it is not.
    if (r.profile.committed && r.catalogueOwnedDay > 0 && r.catalogueOwnedDay < 14)
        out.push_back(fmt::format("the whole catalogue was owned on day {}, in less than two weeks",
                                  r.catalogueOwnedDay));
    // Normal play is all of it: a rider who also rides the long trails earns less a minute on
    // them than on a short hall course, but the trails open goals the hall course never does.
    const double riding =
        minutes > 0 ? (r.coinsFromRides + r.coinsFromPaddock + r.coinsFromLevels + r.coinsFromGoals) / minutes : 0;
    // Checked only for profiles that ride without caring for horses. It compares repeating one
    // course with the income of their whole play, so that a single course does not become the best
    // way to earn.
    for (auto [id, rate] : RepeatRates())
        if (r.rides > 0 && !r.profile.cares && rate > kMaxLoopOverRiding * riding)
            out.push_back(
                fmt::format("repeating course {} pays {:.2f} coins a minute, over {} times normal play's {:.2f}",
                            id, rate, kMaxLoopOverRiding, riding));
    return out;
}

std::string Timeline(const Report& r, int minuteStep) {
    std::string out = fmt::format("== {}: {} min a day, {}\n", r.profile.name, r.profile.minutesPerDay,
                                  r.profile.skill == Skill::Good ? "good rider" : "beginner");
    out += "-- what happened (play time, day)\n";
    // Gear coming within reach is listed for the first three hours only; the other kinds are
    // listed for the whole run.
    for (const Event& e : r.events)
        if (e.kind != "affordable" || e.playSeconds < 3 * 3600)
            out += fmt::format("{} d{:<3} {:<10} {}\n", Clock(e.playSeconds), e.day, e.kind, e.what);
    out += "-- minute by minute: play time, day, coins, experience, level, energy, gear owned\n";
    for (size_t i = 0; i < r.minutes.size(); ++i) {
        const Sample& s = r.minutes[i];
        // With a step of 10 the entries at index 9, 19 and so on are printed, which are minutes 10
        // and 20. The lower limit of 1 keeps the remainder from dividing by zero.
        if ((i + 1) % size_t(std::max(1, minuteStep)) != 0) continue;
        out += fmt::format("{} d{:<3} coins {:5d} xp {:6d} level {:2d} energy {:5.1f} gear {:2d}\n",
                           Clock(s.playSeconds), s.day, s.coins, s.xp, s.level, s.energy, s.gearOwned);
    }
    out += "-- day by day\n";
    for (const Sample& s : r.days)
        out += fmt::format("day {:3d} played {} coins {:5d} xp {:6d} level {:2d} gear {:2d}/{}\n", s.day,
                           Clock(s.playSeconds), s.coins, s.xp, s.level, s.gearOwned, r.gearItems);
    return out;
}

std::string Summary(const Report& r) {
    std::string out =
        fmt::format("{}: played {:.0f} min over {} days; {} care games, {} rides, {} apples\n",
                    r.profile.name, r.playSeconds / 60, r.days.size(), r.cares, r.rides, r.apples);
    out += fmt::format("  coins: {} rides, {} paddock, {} levels, {} goals; {} spent\n", r.coinsFromRides,
                       r.coinsFromPaddock, r.coinsFromLevels, r.coinsFromGoals, r.coinsSpent);
    out +=
        fmt::format("  first gear affordable after {:.1f} min; longest quiet spell in the first {:.0f} min "
                    "{:.1f} min; next gear at most {:.1f} min of earnings away in the first three hours\n",
                    r.firstGearAffordable / 60, r.profile.quietWindowMinutes, r.longestQuiet / 60,
                    r.farthestGearInFirstThreeHours);
    // A day that was never set is not positive and prints as a dash.
    out += fmt::format("  energy blocked {:.1f} min; gear {}/{}; catalogue owned on day {}\n",
                       r.energyBlockedSeconds / 60, r.gearOwned, r.gearItems,
                       r.catalogueOwnedDay > 0 ? std::to_string(r.catalogueOwnedDay) : std::string("-"));
    return out;
}

} // namespace pacing
