/*
 * Fills the challenge list, the results popup and the banner popup around a ride. A ChallengeSlot
 * draws one challenge from its GateChallenge and the current horse's record in the save; the
 * overview builds a slot for each challenge that fits the hall's group, the results popup a single
 * one with its flags changed. Choosing a slot or riding again closes the popup and starts the
 * challenge by id in the RidingHall; going back removes the challenge and opens the overview
 * again. The static lastChallengeIndex and lastChallengeGroup carry the marked slot from one
 * opening of the list to the next.
 */
#include "game/riding/challenge_overview.h"

#include "game/menus/info_text_popup.h"

#include <algorithm>
#include <fmt/core.h>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/data/instantiate.h"
#include "engine/data/reflect.h"
#include "engine/platform/log.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/audio/sound_player.h"
#include "game/core/game.h"
#include "game/crosspromo/cross_promo_ui.h"
#include "game/core/marbis_utils.h"
#include "game/core/menu_controller.h"
#include "game/horses/horse_manager.h"
#include "game/hud/ingame_ui.h"
#include "game/loca/loca_manager.h"
#include "game/menus/info_text_popup.h"
#include "game/riding/gate_challenge.h"
#include "game/riding/riding_hall.h"
#include "game/save/save_data.h"
#include "game/save/xp.h"

using engine::Log;

STALLORA_REFLECT(ChallengeSlot) {
    t.Field("panel", &ChallengeSlot::panel);
    t.Field("panelLocked", &ChallengeSlot::panelLocked);
    t.Field("numberText", &ChallengeSlot::numberText);
    t.Field("timeText", &ChallengeSlot::timeText);
    t.Field("lastTimeText", &ChallengeSlot::lastTimeText);
    t.Field("nameText", &ChallengeSlot::nameText);
    t.Field("medalTimeText", &ChallengeSlot::medalTimeText);
    t.Field("timeIcon", &ChallengeSlot::timeIcon);
    t.Field("energyGood", &ChallengeSlot::energyGood);
    t.Field("energyBad", &ChallengeSlot::energyBad);
    t.Field("medal", &ChallengeSlot::medal);
    t.Field("overview", &ChallengeSlot::overview);
    t.Field("arrow", &ChallengeSlot::arrow);
    t.Field("showHighscore", &ChallengeSlot::showHighscore);
    t.Field("showStarsDelayedAndWithSound", &ChallengeSlot::showStarsDelayedAndWithSound);
}

STALLORA_REFLECT(ChallengeOverviewPopup) {
    t.Field("elementTemplate", &ChallengeOverviewPopup::elementTemplate);
    t.Field("content", &ChallengeOverviewPopup::content);
    t.Op("OnChallangeSelected", &ChallengeOverviewPopup::OnChallangeSelected);
}

STALLORA_REFLECT(ChallengeResultsPopup) {
    t.Field("slotTemplate", &ChallengeResultsPopup::slotTemplate);
    t.Field("slotContainer", &ChallengeResultsPopup::slotContainer);
    t.Field("numRandomTips", &ChallengeResultsPopup::numRandomTips);
    t.Field("m_RewardBanner", &ChallengeResultsPopup::m_RewardBanner);
    t.Field("m_RewardText", &ChallengeResultsPopup::m_RewardText);
    t.Field("m_TipText", &ChallengeResultsPopup::m_TipText);
    t.Op("BackToChallengeOverview", &ChallengeResultsPopup::BackToChallengeOverview);
    t.Op("RideAgain", &ChallengeResultsPopup::RideAgain);
}

STALLORA_REFLECT(BannerShowjumping) {
    t.Field("link", &BannerShowjumping::link);
    t.Op("OpenLink", &BannerShowjumping::OpenLink);
    t.Op("OnClosePopup", &BannerShowjumping::OnClosePopup);
}

namespace {
// Accepts null, so parts a prefab leaves unassigned need no test at the call, and leaves an object
// alone that already has the wanted state.
void SetActive(engine::GameObject* g, bool on) {
    if (g && g->activeSelf() != on) g->SetActive(on);
}

// A never-ridden record reads 0.
float ShownTime(float t) {
    // The limit itself still counts as a real time: 100000 is shown, anything above it gives 0.
    return t > 100000 ? 0 : t;
}
} // namespace

// ---------------------------------------------------------------- slot

void ChallengeSlot::Setup(GateChallenge* c, int i) {
    // Both must be set before Populate, which reads the challenge for nearly everything and the
    // index for the number and the arrow.
    challenge = c;
    index = i;
    Populate();
}

// Draws the slot once from the save as it stands now; later changes show only after another call.
// showHighscore and showStarsDelayedAndWithSound are read here, so a caller that wants other
// values sets them before Setup. Without a challenge or a save the slot stays as it was.
void ChallengeSlot::Populate() {
    GateChallenge* c = challenge.get();
    SaveData* save = Game::GetSaveData();
    if (!c || !save) return;
    const RidingChallengeInfo info = save->GetChallengeInfoForCurrentHorse(c->id);
    // The index counts from 0 and the label from 1, so the first slot reads "1".
    if (numberText) numberText->text = std::to_string(index + 1);
    if (overview) overview->texture = c->overviewImage;
    if (nameText) nameText->text = c->nameLocaId.empty() ? "" : LocaManager::GetString(c->nameLocaId);
    if (medalTimeText) {
        medalTimeText->text = LocaManager::GetString("RIDING_MEDAL_TIME") + " " + MarbisUtils::GetFormattedTime(c->targetTimeSeconds);
        SetActive(medalTimeText->gameObject(), showHighscore);
    }
    m_locked = c->needsUnlock && !save->IsChallengeUnlocked(c->id);
    SetActive(panel.get(), !m_locked);
    SetActive(panelLocked.get(), m_locked);
    if (auto* button = gameObject()->GetComponent<engine::Button>()) button->interactable = !m_locked;
    if (m_locked) {
        // A locked slot is cleared completely first, then only the number, the picture and the
        // lock panel are brought back. That way a part added to the prefab later is hidden on
        // locked slots without a change here.
        for (engine::Transform* child : transform().children()) MarbisUtils::SetActiveRecursively(child->gameObject(), false);
        SetActive(gameObject(), true);
        for (engine::GameObject* g : {numberText ? numberText->gameObject() : nullptr,
                                      overview ? overview->gameObject() : nullptr, panelLocked.get()})
            if (g) {
                // The parents of what stays shown come back too.
                for (engine::Transform* p = &g->transform(); p && p != &transform(); p = p->parent())
                    SetActive(p->gameObject(), true);
                MarbisUtils::SetActiveRecursively(g, true);
            }
        // A locked slot ends here, so it gets no times, no energy mark and no reveal.
        return;
    }
    Horse* horse = HorseManager::GetHorse();
    // Energy equal to the cost is enough, and having no horse counts as too little.
    // OnChallangeSelected applies the same rule when the slot is pressed.
    const bool enough = horse && horse->energy() >= c->energyCost;
    SetActive(energyGood.get(), enough);
    SetActive(energyBad.get(), !enough);
    // The arrow belongs to the list alone. A lastChallengeIndex of -1 matches no slot, so then
    // none is marked.
    SetActive(arrow.get(), showHighscore && index == ChallengeOverviewPopup::lastChallengeIndex);
    const RidingResult result = showHighscore ? info.best : info.last;
    if (timeText) {
        float t = ShownTime(info.best.laptime);
        // In the results the time is the smaller of best and target: with a target of 60 seconds,
        // a best of 75 shows 60 and a best of 50 shows 50.
        if (!showHighscore) t = std::min(t, c->targetTimeSeconds);
        timeText->text = MarbisUtils::GetFormattedTime(t);
    }
    if (showHighscore) {
        if (lastTimeText) SetActive(lastTimeText->gameObject(), false);
        SetActive(timeIcon.get(), false);
    } else if (lastTimeText) {
        lastTimeText->text = MarbisUtils::GetFormattedTime(ShownTime(info.last.laptime));
        // Red marks a last ride slower than the best. The raw times are compared here, not the
        // ones ShownTime makes; equal times keep the label's own colour.
        if (info.last.laptime > info.best.laptime) lastTimeText->color = engine::Color{1, 0, 0, 1};
    }
    // The reveal runs on this object: switch it on for the start, then back as it was.
    const bool was = gameObject()->activeSelf();
    SetActive(gameObject(), true);
    StartCoroutine(Reveal(showStarsDelayedAndWithSound ? 1.0f : 0.0f, result));
    if (!was) SetActive(gameObject(), false);
}

// The result is passed by value because the coroutine can outlive Populate, where it is a local.
// With a delay of 0 no wait is reached, so stars and medal are set in one go and without sound.
engine::Routine ChallengeSlot::Reveal(float delay, RidingResult result) {
    std::array<engine::GameObject*, 3> stars{};
    // Everything is switched off before the first wait, so a slot filled a second time doesn't
    // show the earlier stars while the new ones are due.
    for (int i = 0; i < 3; ++i) {
        stars[static_cast<size_t>(i)] = MarbisUtils::FindTransformInChildren(gameObject(), "star" + std::to_string(i + 1));
        SetActive(stars[static_cast<size_t>(i)], false);
    }
    SetActive(medal.get(), false);
    const int n = XP::CalculateStars(result);
    // Read before the first wait, so the medal test at the end no longer needs the challenge to
    // exist.
    const float target = challenge ? challenge->targetTimeSeconds : 0;
    for (int i = 1; i <= 3; ++i) {
        // The wait comes before the test, so a star not earned takes its second too. With a delay
        // of 1 the stars are due at 1, 2 and 3 seconds and the medal at 4, whatever the result;
        // AnnounceAfterReveal builds its 4.5 seconds on this.
        if (delay > 0) co_await engine::WaitForSeconds{delay};
        if (n >= i) {
            SetActive(stars[static_cast<size_t>(i - 1)], true);
            if (delay > 0) SoundPlayer::Play(ESound::RidingGotStar);
        }
    }
    if (delay > 0) co_await engine::WaitForSeconds{delay};
    if (XP::HasMedal(result, target)) {
        SetActive(medal.get(), true);
        if (delay > 0) SoundPlayer::Play(ESound::RidingGotMedal);
    }
}

// ---------------------------------------------------------------- overview

void ChallengeOverviewPopup::Awake() {
    ridingHall = RidingHall::Running();
    if (RidingHall* hall = ridingHall.get()) {
        // An index means nothing in another group's list, so the mark is dropped when the group
        // changes. This has to happen before BuildList, whose slots compare themselves with it.
        if (hall->challengeGroup != lastChallengeGroup) lastChallengeIndex = -1;
        lastChallengeGroup = hall->challengeGroup;
    }
}

void ChallengeOverviewPopup::Start() {
    BuildList();
}

int ChallengeOverviewPopup::slotCount() const {
    return content ? content->transform().childCount() : 0;
}

void ChallengeOverviewPopup::BuildList() {
    RidingHall* hall = ridingHall.get();
    if (!hall || !elementTemplate || !content) return;
    const ChallengeGroup group = hall->challengeGroup;
    // The riding hall's list also takes in the ChallengePack group, unless loadInAppItemId is
    // "FreeChallenge". Other groups list only their own challenges.
    const bool packs = group == ChallengeGroup::Ridinghall && Game::loadInAppItemId != "FreeChallenge";
    int index = 0;
    engine::GameObject* marked = nullptr;
    // The id runs over all templates, the index only over those listed. If ids 0, 2 and 5 fit,
    // they get indices 0, 1 and 2 and the numbers 1 to 3. The press carries the id, while the
    // arrow goes by the index.
    for (int id = 0; id < RidingHall::GetNumChallenges(); ++id) {
        engine::GameObject* t = RidingHall::GetChallengeTemplate(id);
        GateChallenge* c = t ? t->GetComponent<GateChallenge>() : nullptr;
        if (!c) continue; // an id not (yet) filled
        if (c->challengeGroup != group && !(packs && c->challengeGroup == ChallengeGroup::ChallengePack)) continue;
        engine::GameObject* g = engine::Instantiate(elementTemplate.get(), &content->transform());
        if (!g) continue;
        g->name = "Challenge" + std::to_string(id);
        g->transform().SetLocalScale({1, 1, 1});
        if (auto* slot = g->GetComponent<ChallengeSlot>()) slot->Setup(c, index);
        if (auto* listener = g->GetComponent<EventListener>()) {
            listener->target = gameObject();
            // This is the name registered with t.Op above, so its spelling can only be changed in
            // both places together.
            listener->callback = "OnChallangeSelected";
            listener->userData.intData = id;
        }
        if (index == lastChallengeIndex) marked = g;
        ++index;
    }
    (void)marked;
}

void ChallengeOverviewPopup::OnChallangeSelected(const EventInfo& info) {
    const int id = info.userData.intData;
    GateChallenge* c = RidingHall::GetChallenge(id);
    RidingHall* hall = ridingHall.get();
    SaveData* save = Game::GetSaveData();
    if (!c || !hall || !save) return;
    // Lock and energy are tested again at the press, because the slot still shows what held when
    // it was filled. Nothing is changed until both tests have passed.
    if (c->needsUnlock && !save->IsChallengeUnlocked(c->id)) {
        Log::Warningf("challenge {} is locked", id);
        if (MenuController* menu = MenuController::instance.get()) menu->Notify(LocaManager::GetString("RIDING_LOCKED"));
        return;
    }
    Horse* horse = HorseManager::GetHorse();
    if (!horse || horse->energy() < c->energyCost) {
        Log::Warning("not allowed to start");
        if (MenuController* menu = MenuController::instance.get()) menu->Notify(LocaManager::GetString("LESS_ENERGY"));
        return;
    }
    int slotIndex = 0;
    if (EventListener* caller = info.caller.get())
        if (auto* slot = caller->gameObject()->GetComponent<ChallengeSlot>()) slotIndex = slot->index;
    // Kept for the next opening of the list, which puts the arrow on this slot. Without a calling
    // slot the first one is marked.
    lastChallengeIndex = slotIndex;
    MenuController::ClosePopup();
    hall->StartChallenge(id);
}

// ---------------------------------------------------------------- results

void ChallengeResultsPopup::Awake() {
    // The banner stays hidden until SetChallenge has written the reward into it.
    SetActive(m_RewardBanner.get(), false);
}

// Needs the finished ride to be in the save already, since the slot and the reward both read the
// last result from there. If the template, the container or the challenge is missing, the popup
// gets no slot, tip or reward.
void ChallengeResultsPopup::SetChallenge(GateChallenge* c, int index) {
    if (!slotTemplate || !slotContainer || !c) return;
    engine::GameObject* g = engine::Instantiate(slotTemplate.get(), &slotContainer->transform());
    if (!g) return;
    g->transform().SetLocalPosition({0, 0, 0});
    // Centred in its place on the panel (in the overview the list lays the slots out).
    if (auto* rt = g->GetComponent<engine::RectTransform>()) {
        rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
        rt->anchoredPosition = {0, 0};
    }
    slot = g->GetComponent<ChallengeSlot>();
    if (ChallengeSlot* s = slot.get()) {
        // Both flags come before Setup, which draws and starts the reveal at once; set later they
        // would have no effect on it.
        s->showHighscore = false;
        s->showStarsDelayedAndWithSound = true;
        s->Setup(c, index);
        // Populate has just switched one of the two energy marks on, so they can only be hidden
        // after Setup.
        SetActive(s->energyGood.get(), false);
        SetActive(s->energyBad.get(), false);
    }
    // Shown, not pressed: the slot's button and listener rest (a disabled button would look dim).
    if (auto* button = g->GetComponent<engine::Button>()) button->SetEnabled(false);
    if (auto* listener = g->GetComponent<EventListener>()) listener->SetEnabled(false);
    // The whole HUD tree is switched on first and the farm label and ride UI are dealt with after
    // it; the other way round, the recursive switch would bring them back.
    if (engine::GameObject* hud = MenuController::instance ? MenuController::instance->uiIngame.get() : nullptr)
        MarbisUtils::SetActiveRecursively(hud, true);
    IngameUI::ShowFarmLabel(false);
    IngameUI::ShowRideUI(false);
    if (m_TipText) {
        // The upper bound is kept at 2 or more, so it stays above the lower one even if
        // numRandomTips is set to 0 or 1.
        const int tip = engine::Random::Range(1, std::max(2, numRandomTips));
        m_TipText->text = LocaManager::GetString("TIP_" + std::to_string(tip));
    }
    // What this ride earned, counted up in the banner.
    if (SaveData* save = Game::GetSaveData()) {
        const RidingResult last = save->GetChallengeInfoForCurrentHorse(c->id).last;
        const int xp = XP::CalculateXp(last, c->targetTimeSeconds, c->rewardXP);
        if (m_RewardText) m_RewardText->text = fmt::format("+{}", xp);
        // Without a label for the amount the banner would be empty, so it stays hidden.
        SetActive(m_RewardBanner.get(), m_RewardText.get() != nullptr);
    }
    // Not before this ride's stars are out (a reopened popup may still say so of the last).
    if (auto* popup = gameObject()->GetComponent<Popup>()) popup->carriesNotices = false;
    StartCoroutine(AnnounceAfterReveal());
}

engine::Routine ChallengeResultsPopup::AnnounceAfterReveal() {
    // Stars and medal come one a second; a goal the ride met is announced over the results once
    // they are all out.
    co_await engine::WaitForSecondsRealtime{4.5f};
    auto* popup = gameObject()->GetComponent<Popup>();
    if (!popup) co_return;
    // Raised again before the call, as the announcement is meant to appear over this popup.
    popup->carriesNotices = true;
    InfoTextPopup::ShowAchievementsIfRequired();
}

void ChallengeResultsPopup::BackToChallengeOverview(const EventInfo&) {
    RidingHall* hall = RidingHall::Running();
    if (!hall) return;
    if (hall->ShouldBannerAppear()) {
        // The challenge stays in place while the banner is up; BannerShowjumping::OnClosePopup
        // then does the removal and opens the overview.
        if (MenuController* menu = MenuController::instance.get()) menu->ShowPopup(PopupType::BannerShowjumping);
        return;
    }
    hall->RemoveChallenge();
    hall->ShowChallengeOverview();
}

void ChallengeResultsPopup::RideAgain(const EventInfo&) {
    RidingHall* hall = RidingHall::Running();
    GateChallenge* c = slot ? slot->challenge.get() : nullptr;
    if (!hall || !c) return;
    // The id is copied because it has to last beyond closing the popup that holds the slot. The
    // energy cost is read from the challenge RidingHall gives for this id. lastChallengeIndex
    // isn't touched, so the overview goes on marking the same slot.
    const int id = c->id;
    Horse* horse = HorseManager::GetHorse();
    GateChallenge* tmpl = RidingHall::GetChallenge(id);
    if (!horse || !tmpl || horse->energy() < tmpl->energyCost) {
        Log::Warning("not allowed to start");
        if (MenuController* menu = MenuController::instance.get()) menu->Notify(LocaManager::GetString("LESS_ENERGY"));
        return;
    }
    MenuController::ClosePopup();
    hall->StartChallenge(id);
}

// ---------------------------------------------------------------- banner

void BannerShowjumping::OpenLink(const EventInfo&) {
    // A link out of the game is for a grown-up to follow.
    if (!link.empty()) CrossPromoUI::OpenGated(link);
}

// Finishes the way back that BackToChallengeOverview broke off for the banner. ClosePopup isn't
// told which popup is meant, so it has to run before the overview opens.
void BannerShowjumping::OnClosePopup(const EventInfo&) {
    MenuController::ClosePopup();
    if (RidingHall* hall = RidingHall::Running()) {
        hall->RemoveChallenge();
        hall->ShowChallengeOverview();
    }
}
