/*
 * Runs one ride over a course of gates. Awake turns the markers into gates and sorts them by
 * object name, Start puts the horse at the first gate and lays out the coins, and Update then
 * watches a single current gate until that gate sets passedCorrectly or passedWrong. The gates
 * only judge the horse; counting, penalty time, sounds and the step to the next gate happen here.
 * When the last gate is settled, Complete writes the result to the save and starts Finish, which
 * shows the results.
 */
#include "game/riding/gate_challenge.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fmt/format.h>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/data/instantiate.h"
#include "engine/data/reflect.h"
#include "engine/platform/log.h"
#include "engine/render/terrain.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/audio/sound_player.h"
#include "game/core/game.h"
#include "game/core/marbis_utils.h"
#include "game/core/menu_controller.h"
#include "game/horses/horse_manager.h"
#include "game/hud/ingame_ui.h"
#include "game/loca/loca_manager.h"
#include "game/menus/achievement_notices.h"
#include "game/menus/info_text_popup.h"
#include "game/riding/challenge_overview.h"
#include "game/riding/gate.h"
#include "game/riding/ride_ui.h"
#include "game/riding/riding_hall.h"
#include "game/riding/riding_horse.h"
#include "game/save/save_data.h"
#include "game/save/xp.h"

using engine::Log;

// The static coinRotationSpeed, penalty and numCoins are not listed, so they are the same for
// every course.
STALLORA_REFLECT(GateChallenge) {
    t.Field("challengeGroup", &GateChallenge::challengeGroup);
    t.Field("id", &GateChallenge::id);
    t.Field("needsUnlock", &GateChallenge::needsUnlock);
    t.Field("unlockId", &GateChallenge::unlockId);
    t.Field("overviewImage", &GateChallenge::overviewImage);
    t.Field("nameLocaId", &GateChallenge::nameLocaId);
    t.Field("descriptionLocaId", &GateChallenge::descriptionLocaId);
    t.Field("rewardXP", &GateChallenge::rewardXP);
    t.Field("targetTimeSeconds", &GateChallenge::targetTimeSeconds);
    t.Field("energyCost", &GateChallenge::energyCost);
    t.Field("tutorialLocaId", &GateChallenge::tutorialLocaId);
    t.Field("coins", &GateChallenge::coins);
    t.Field("coinTemplate", &GateChallenge::coinTemplate);
}

namespace {
// Ignores case but compares character by character, not by number: "gate10" sorts before "gate2",
// so numbered gates need leading zeros to be ridden in order.
bool NameLess(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // The cast is needed because std::tolower is undefined for negative values, which a plain
        // char can hold for bytes above 127.
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

// Looked up afresh on each call and null when there is no ride UI, so the callers check it before
// they touch a label or button.
RideUI* Controls() {
    engine::GameObject* ui = IngameUI::GetRideUI();
    return ui ? ui->GetComponentInChildren<RideUI>(true) : nullptr;
}
} // namespace

Gate* GateChallenge::GetCurrentGate() const {
    // The index is -1 before the first gate is activated and again after Complete. Testing the
    // sign first keeps a negative index away from the cast, which would turn it into a huge
    // number.
    if (m_currentGateIndex < 0 || static_cast<size_t>(m_currentGateIndex) >= m_gates.size()) return nullptr;
    return m_gates[static_cast<size_t>(m_currentGateIndex)].get();
}

bool GateChallenge::HasJumpGate() const {
    return std::any_of(m_gates.begin(), m_gates.end(),
                       [](const engine::Ref<Gate>& g) { return g && dynamic_cast<JumpGate*>(g.get()); });
}

RidingResult GateChallenge::Result() const {
    RidingResult r;
    r.gatesCompleted = m_gatesCompleted;
    r.gatesFailed = m_gatesFailed;
    // Penalties count into the stored lap time: 60 s ridden with two failed gates at the default
    // penalty of 2 s gives 64 s.
    r.laptime = m_lapTime + m_penaltyTime;
    return r;
}

void GateChallenge::Awake() {
    // Markers become gates first, so that the course is complete before it is sorted.
    for (GateWrapper* w : gameObject()->GetComponentsInChildren<GateWrapper>(true)) w->Apply();
    CollectGates();
}

void GateChallenge::CollectGates() {
    m_gates.clear();
    std::vector<Gate*> all = gameObject()->GetComponentsInChildren<Gate>(true);
    // The sorted names give the riding order. The sort is stable, so gates with equal names keep
    // the order in which the search found them.
    std::stable_sort(all.begin(), all.end(),
                     [](Gate* a, Gate* b) { return NameLess(a->gameObject()->name, b->gameObject()->name); });
    for (Gate* g : all) {
        g->SetArrowsVisible(false);
        m_gates.emplace_back(g);
    }
}

void GateChallenge::Start() {
    // The running hall's horse comes first; without a hall, or when it has no horse, one is looked
    // up in the world.
    if (RidingHall* hall = RidingHall::Running()) m_horse = hall->horse;
    if (!m_horse) m_horse = engine::World::current()->FindObjectOfType<RidingHorse>();
    if (m_gates.empty()) {
        Log::Errorf("challenge {} has no gates", id);
        // An empty course counts as complete at once, so Update returns early and Complete never
        // runs: no result is stored and nothing is paid.
        m_complete = true;
        return;
    }
    ActivateGate(0);
    if (RidingHorse* h = m_horse.get()) {
        engine::Transform& first = m_gates.front()->transform();
        // Outdoors the start stands on the land, which its own snap may not have reached yet.
        engine::Vector3 at = first.position();
        for (engine::Terrain* ground : engine::World::current()->FindObjectsOfType<engine::Terrain>())
            if (ground->Contains(at)) {
                // The first terrain that contains the point sets the height; on a course without
                // one the gate's own height stays.
                at.y = ground->SampleHeight(at);
                break;
            }
        h->transform().SetPosition(at);
        h->SetRotation(first.rotation());
        // Reset at the start line, so that Complete adds only the distance ridden on this course.
        h->travelledDistance = 0;
    }
    if (!tutorialLocaId.empty())
        if (SaveData* save = Game::GetSaveData()) {
            // The tutorial appears on the current horse's first ride of this course, and again for
            // as long as its best result still contains a failed gate.
            RidingChallengeInfo& info = save->GetChallengeInfoForCurrentHorse(id);
            if (info.numPlayed == 0 || info.best.gatesFailed > 0)
                if (InfoTextPopup* popup = InfoTextPopup::ShowPopup()) popup->Setup(Portrait::Riding, tutorialLocaId);
        }
    PlaceCoins();
    SoundPlayer::Play(ESound::RidingStartChallenge);
}

// Draws numCoins places at random without repeats, destroys the places left over and puts a coin
// under each drawn one. Afterwards coins holds only the drawn places, which are the ones
// UpdateCoins walks.
void GateChallenge::PlaceCoins() {
    if (coins.empty()) return;
    std::vector<engine::Ref<engine::GameObject>> left = coins, drawn;
    // A negative numCoins counts as 0, and the draw is capped at the places there are, so left
    // cannot run empty inside the loop.
    const size_t n = std::min(static_cast<size_t>(std::max(numCoins, 0)), left.size());
    for (size_t i = 0; i < n; ++i) {
        // The index is used unchecked, so this relies on an exclusive upper bound: with 5 places
        // left, k runs from 0 to 4.
        const int k = engine::Random::Range(0, static_cast<int>(left.size()));
        drawn.push_back(left[static_cast<size_t>(k)]);
        left.erase(left.begin() + k);
    }
    if (coins.size() < 2) Log::Warningf("challenge {} has fewer than two coin places", id);
    for (auto& p : left)
        if (p) engine::World::current()->Destroy(p.get());
    coins = drawn;
    for (auto& p : coins) {
        if (!p || !coinTemplate) continue;
        // The coin becomes a child of its place. PickUpCoin finds the model through that link, and
        // hiding the place hides the coin with it.
        engine::GameObject* coin = engine::Instantiate(coinTemplate.get(), &p->transform());
        if (!coin) continue;
        coin->transform().SetLocalPosition({0, 0, 0});
        coin->transform().SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
        if (engine::Transform* fx = coin->transform().Find("particle_collect")) fx->gameObject()->SetActive(false);
        m_coinModels.emplace_back(coin);
    }
}

// Makes gate i the one that Update judges. An index outside the list leaves no current gate and
// shows nothing.
void GateChallenge::ActivateGate(int i) {
    m_currentGateIndex = i;
    Gate* g = GetCurrentGate();
    if (!g) return;
    g->SetArrowsVisible(true);
    g->SetEnabled(true);
    if (showSecondGate && static_cast<size_t>(i + 1) < m_gates.size() && m_gates[static_cast<size_t>(i + 1)])
        m_gates[static_cast<size_t>(i + 1)]->SetArrowsVisible(true);
    if (RideUI* ui = Controls())
        if (ui->m_GateMessage) ui->m_GateMessage->text = g->messageLocaId.empty() ? "" : LocaManager::GetString(g->messageLocaId);
}

// Runs once for each settled gate, right or wrong, so a failed gate is not ridden again. With 8
// gates, index 6 leads on to 7, and index 7 ends the course.
void GateChallenge::NextGate() {
    if (Gate* g = GetCurrentGate()) {
        g->SetArrowsVisible(false);
        g->SetEnabled(false);
    }
    if (static_cast<size_t>(m_currentGateIndex + 1) < m_gates.size()) {
        ActivateGate(m_currentGateIndex + 1);
        return;
    }
    // Set before the result is stored, so that later frames only turn the coins and no longer
    // judge gates, count time or collect.
    m_complete = true;
    Complete();
}

void GateChallenge::UpdateCoins() {
    RidingHorse* h = m_horse.get();
    if (!h) return;
    const engine::Vector3 at = h->GetControllerPos();
    for (auto& p : coins) {
        // A collected place is inactive, which keeps its coin from being paid twice.
        if (!p || !p->activeInHierarchy()) continue;
        const engine::Vector3 d = p->transform().position() - at;
        // Squared distance, so no root is needed: 1.4 means a reach of about 1.18 units, with
        // height counted in.
        if (glm::dot(d, d) > 1.4f) continue;
        Log::Infof("coin collected: {}", p->name);
        if (SaveData* save = Game::GetSaveData()) {
            save->AddMoney(1);
            if (!save->achievementData) save->achievementData.emplace();
            ++save->achievementData->numCollectedCoins;
            // Saved at once, so the coin stays paid even if the ride is not finished.
            Game::Save();
        }
        ++m_coinsCollected;
        StartCoroutine(PickUpCoin(p));
        p->SetActive(false);
    }
}

// The place is taken by value, so the routine keeps its own reference across the wait.
engine::Routine GateChallenge::PickUpCoin(engine::Ref<engine::GameObject> place) {
    SoundPlayer::Play(ESound::RidingGotStar);
    engine::Ref<engine::GameObject> fx;
    if (place)
        for (auto& c : m_coinModels)
            if (c && c->transform().IsChildOf(&place->transform())) {
                Log::Infof("coinInstance: {}", c->name);
                if (engine::Transform* p = c->transform().Find("particle_collect")) {
                    // Moved from the coin to the course, because the place and everything under it
                    // is switched off while the effect still has to play.
                    p->SetParent(&transform(), true);
                    p->gameObject()->SetActive(true);
                    fx = p->gameObject();
                }
            }
    co_await engine::WaitForSeconds{2};
    if (fx) fx->SetActive(false);
}

// Hides the penalty label, then toggles it five times half a second apart: shown at 0, 1 and 2 s,
// hidden at 0.5 and 1.5 s.
engine::Routine GateChallenge::PenaltyBlink() {
    RideUI* ui = Controls();
    engine::Ref<engine::Text> label = ui ? ui->m_PenaltyText : nullptr;
    if (!label) co_return;
    label->gameObject()->SetActive(false);
    for (int i = 0; i < 5; ++i) {
        if (label) label->gameObject()->SetActive(!label->gameObject()->activeSelf());
        co_await engine::WaitForSeconds{0.5f};
    }
    // Ends shown whatever the toggles left behind, which matters when a second failed gate starts
    // another blink before this one is over.
    if (label) label->gameObject()->SetActive(true);
}

void GateChallenge::UpdateLabels() {
    RideUI* ui = Controls();
    if (!ui) return;
    if (ui->m_TimeText) ui->m_TimeText->text = MarbisUtils::GetFormattedTime(m_lapTime);
    // The number is padded to six characters: 2 s reads "+02.000" and 12.5 s reads "+12.500".
    // Without a penalty the label is empty.
    if (ui->m_PenaltyText) ui->m_PenaltyText->text = m_penaltyTime > 0 ? fmt::format("+{:06.3f}", m_penaltyTime) : "";
}

std::string GateChallenge::HorseAt() const {
    if (!m_horse) return "";
    const engine::Vector3 p = m_horse->transform().position();
    return fmt::format(" (horse at {:.1f}, {:.1f})", p.x, p.z);
}

void GateChallenge::Update() {
    const float dt = engine::Time::deltaTime;
    // Coins go on turning after the course is complete. At the default speed of 0.6 that is 216
    // degrees a second, a full turn in about 1.7 s.
    for (auto& c : m_coinModels)
        if (c) c->transform().Rotate({0, 360 * coinRotationSpeed * dt, 0}, true);
    if (m_complete) return;
    UpdateCoins();
    Gate* g = GetCurrentGate();
    // The correct flag is tested first, so it wins if both are set. At most one gate is settled in
    // a frame.
    if (g && g->passedCorrectly) {
        Log::Infof("gate passed: {}{}", g->gameObject()->name, HorseAt());
        ++m_gatesCompleted;
        SoundPlayer::Play(g->soundPassedGate);
        NextGate();
        return;
    }
    if (g && g->passedWrong) {
        Log::Infof("gate failed: {}{}", g->gameObject()->name, HorseAt());
        // Kept apart from the lap time so that the label can show it on its own; Result adds the
        // two.
        m_penaltyTime += penalty;
        StartCoroutine(PenaltyBlink());
        ++m_gatesFailed;
        SoundPlayer::Play(g->soundFailedGate);
        NextGate();
        return;
    }
    RideUI* ui = Controls();
    RideGearButton* knob = ui ? ui->m_GearButton.get() : nullptr;
    // The clock waits until the rider first takes the gear off its starting position. The flag
    // flips once, so the energy is charged once, and leaving before the horse moves costs none.
    if (!m_hasStartedRiding && knob && knob->GetGear() != knob->m_StartGear) {
        m_hasStartedRiding = true;
        Log::Info("start laptime counting because horse has moved");
        if (Horse* horse = HorseManager::GetHorse()) horse->SetEnergy(horse->energy() - energyCost);
        Game::Save();
    }
    if (ui && ui->m_JumpButton) {
        // The cast gives null for a plain gate, so the jump button works only while a jump is the
        // current gate and the horse is not already in the air.
        auto* jump = dynamic_cast<JumpGate*>(g);
        ui->m_JumpButton->interactable = jump && jump->CanJumpNow() && m_horse && !m_horse->IsJumping();
    }
    MenuController* menu = MenuController::instance.get();
    const bool popup = menu && menu->GetPopup();
    // An open popup stops the clock, and the lines below also stop the horse and hide the ride UI.
    if (!popup && m_hasStartedRiding) {
        m_lapTime += dt;
        UpdateLabels();
    }
    // When enabled and popup are equal the horse is in the wrong state: running under a popup, or
    // stopped without one. Comparing first limits the calls to the moments a popup opens or
    // closes.
    if (RidingHorse* h = m_horse.get())
        if (h->enabled() == popup) h->SetEnabled(!popup);
    if (ui && ui->gameObject()->activeSelf() == popup) IngameUI::ShowRideUI(!popup);
}

void GateChallenge::Complete() {
    if (Gate* g = GetCurrentGate()) g->SetArrowsVisible(false);
    m_currentGateIndex = -1;
    if (RideUI* ui = Controls())
        if (ui->m_GateMessage) ui->m_GateMessage->text.clear();
    // Update returns before its own label refresh on the frame that settles a gate, so a penalty
    // from the last gate shows only through this call.
    UpdateLabels();
    if (RidingHorse* h = m_horse.get()) {
        h->Stop();
        h->SetEnabled(false);
    }
    IngameUI::ShowRideUI(false);
    SaveData* save = Game::GetSaveData();
    const RidingResult result = Result();
    if (save) {
        RidingChallengeInfo& info = save->GetChallengeInfoForCurrentHorse(id);
        ++info.numPlayed;
        // More correct gates beat any time, and time decides only between equal counts: 9 gates in
        // 80 s replace 8 gates in 50 s. The time includes the penalties.
        const bool better = result.gatesCompleted > info.best.gatesCompleted ||
                            (result.gatesCompleted == info.best.gatesCompleted && result.laptime < info.best.laptime);
        if (better) info.best = result;
        info.last = result;
        if (unlockId != -1) save->UnlockChallenge(unlockId);
        // A NaN or infinite distance would spoil the running totals for good, so it counts as 0.
        const float travelled = m_horse && std::isfinite(m_horse->travelledDistance) ? m_horse->travelledDistance : 0;
        if (BaseAchievementData* a = HorseManager::GetCurrentHorseAchievementData()) {
            a->numCorrectGates += m_gatesCompleted;
            a->travelledDistance += travelled;
            if (challengeGroup == ChallengeGroup::Freeride || challengeGroup == ChallengeGroup::FreerideBeach ||
                challengeGroup == ChallengeGroup::FreerideWestern)
                a->travelledDistanceFreeride += travelled;
        }
        // Reads info.last, so it has to come after the result is stored there.
        const int xp = XP::CalculateXp(info.last, targetTimeSeconds, rewardXP);
        Log::Infof("challenge {} done: {} correct, {} wrong, {:.3f} s, {} xp", id, result.gatesCompleted,
                   result.gatesFailed, result.laptime, xp);
        save->AddXp(xp);
    }
    StartCoroutine(Finish());
}

// Waits for the achievement notices to finish before the results popup opens. Without a menu there
// is nothing to show the results in, and the routine ends early.
engine::Routine GateChallenge::Finish() {
    if (AchievementNotices* notices = AchievementNotices::current) co_await notices->UpdateAchievements(true);
    MenuController* menu = MenuController::instance.get();
    if (!menu) co_return;
    if (Popup* p = menu->ShowPopup(PopupType::ChallengeResults, PopupBehavior::ReopenIfAlreadyPresent))
        if (auto* results = p->gameObject()->GetComponent<ChallengeResultsPopup>())
            results->SetChallenge(this, ChallengeOverviewPopup::lastChallengeIndex);
    InfoTextPopup::ShowAchievementsIfRequired();
    // Frozen until the riding scene removes the course.
    SetEnabled(false);
}
