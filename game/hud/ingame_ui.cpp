/*
 * Runs the heads-up display during play: it decides which buttons and bars the current level
 * shows, fills them from the running save, and plays effects when something is gained. Update
 * works on visibility first, then layout, then values, and keeps in m_BarsShown whether the bars
 * are up. LateUpdate turns the frame's gains into pending flags and, once the bars are visible,
 * spends them on blinks, sounds and particles. A level rise also queues a cheer, which UpdateCheer
 * shows on later frames. The static functions reach the HUD through the claimed instance and do
 * nothing without one.
 */
#include "game/hud/ingame_ui.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/data/reflect.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/count_up_text.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_motion.h"
#include "engine/platform/log.h"
#include "game/audio/sound_player.h"
#include "game/core/game.h"
#include "game/core/level.h"
#include "game/core/menu_controller.h"
#include "game/framework/camera_control.h"
#include "game/horses/horse_manager.h"
#include "game/horses/horse_template.h"
#include "game/loca/loca_manager.h"
#include "game/hud/ui_particle.h"
#include "game/save/gains.h"
#include "game/save/save_data.h"
#include "game/ui/nui_progress_bar.h"

// A reference may stay unset: the code below tests each one before using it, so a HUD lacking one
// of these parts still runs.
STALLORA_REFLECT(IngameUI) {
    t.Field("roundButtons", &IngameUI::roundButtons);
    t.Field("backToFarmButton", &IngameUI::backToFarmButton);
    t.Field("hackCloseButton", &IngameUI::hackCloseButton);
    t.Field("energyBar", &IngameUI::energyBar);
    t.Field("xpBar", &IngameUI::xpBar);
    t.Field("moneyDisplay", &IngameUI::moneyDisplay);
    t.Field("barPanel", &IngameUI::barPanel);
    t.Field("txtLevel", &IngameUI::txtLevel);
    t.Field("txtMoney", &IngameUI::txtMoney);
    t.Field("txtPaddock", &IngameUI::txtPaddock);
    t.Field("horseTypeIcon", &IngameUI::horseTypeIcon);
    t.Field("xpIcon", &IngameUI::xpIcon);
    t.Field("moneyIcon", &IngameUI::moneyIcon);
    t.Field("paddockBar", &IngameUI::paddockBar);
    t.Field("eventButton", &IngameUI::eventButton);
    t.Field("m_FarmLabels", &IngameUI::m_FarmLabels);
    t.Field("m_RideUI", &IngameUI::m_RideUI);
    t.Field("cheerPanel", &IngameUI::cheerPanel);
    t.Field("cheerTitle", &IngameUI::cheerTitle);
    t.Field("cheerLine", &IngameUI::cheerLine);
}

namespace {
// Frame of the last collection. The largest value stands for "not yet", so that frame 0 is not
// taken for one already done.
uint64_t s_collectedFrame = ~uint64_t{0};

// Switches only on a difference, so Update can ask for the same state every frame. The comparison
// uses the object's own flag, so a hidden parent does not matter.
void SetActive(const engine::Ref<engine::GameObject>& g, bool on) {
    if (g && g->activeSelf() != on) g->SetActive(on);
}
// Switches the whole object the component sits on, not just the component.
template <class T> void SetActive(const engine::Ref<T>& c, bool on) {
    if (c) SetActive(engine::Ref<engine::GameObject>(c->gameObject()), on);
}

// A named function, because OnDestroy compares its address to see whether the hook is still this
// one.
void ShowFarmLabelHook(const std::string& levelName) {
    IngameUI::ShowFarmLabel(levelName == Game::farmLevel);
}
} // namespace

// These are class-level and outlive a HUD object. The frame stamp is reset with them, or a
// collection on a frame with the same number would be skipped.
STALLORA_STATIC_RESET({
    IngameUI::pendingEnergyParticle = IngameUI::pendingXPParticle = IngameUI::pendingMoneyParticle = false;
    IngameUI::isEventActive = nullptr;
    IngameUI::levelOpens = nullptr;
    s_collectedFrame = ~uint64_t{0};
});

// Further calls in the same frame do nothing. Only the fact of a gain is kept, not its size: three
// money gains in one frame raise one flag and give one blink. Zero and negative amounts raise
// none. A flag stays up until PlayGainEffects takes it.
void IngameUI::CollectGains() {
    if (s_collectedFrame == engine::Time::frameCount) return;
    s_collectedFrame = engine::Time::frameCount;
    for (const Gain& g : Gains::Read()) {
        if (g.kind == GainKind::Energy && g.amount > 0) pendingEnergyParticle = true;
        if (g.kind == GainKind::XP && g.amount > 0) pendingXPParticle = true;
        if (g.kind == GainKind::Money && g.amount > 0) pendingMoneyParticle = true;
    }
}

// A HUD that fails to claim the instance leaves the level hook alone.
void IngameUI::Awake() {
    if (!instance.Claim(this)) return;
    Game::onLoadLevel = &ShowFarmLabelHook;
}

void IngameUI::OnDestroy() {
    if (Game::onLoadLevel == &ShowFarmLabelHook) Game::onLoadLevel = nullptr;
    instance.Release(this);
}

void IngameUI::OnDisable() {
    // Blinks stop with the HUD; nothing stays hidden half-way.
    m_CoinBlinks = 0;
    SetActive(xpIcon, true);
    SetActive(moneyIcon, true);
    SetActive(txtMoney, true);
}

namespace {
// Seconds a cheer pops in, stays and fades out.
constexpr float kCheerIn = 0.25f, kCheerStay = 2.2f, kCheerOut = 0.45f;
// Counts the cheer on screen as well as those waiting.
constexpr size_t kMaxCheers = 4;
} // namespace

// The second entry is dropped, not the first, because the first may be on screen and UpdateCheer
// erases the front when its time is up. With A, B, C, D queued, adding E leaves A, C, D, E.
void IngameUI::Cheer(const std::string& title, const std::string& line) {
    IngameUI* self = instance.get();
    if (!self) return;
    engine::Log::Infof("cheer: {} | {}", title, line);
    // A burst of gains (a chain of stages, a level on top) keeps the last few, not a long queue.
    if (self->m_cheers.size() >= kMaxCheers) self->m_cheers.erase(self->m_cheers.begin() + 1);
    self->m_cheers.push_back({title, line});
}

// An age below 0 means no cheer is on screen; the front entry is then taken up, or the panel
// hidden if the queue is empty. The entry stays in the queue while shown and leaves after 0.25 +
// 2.2 + 0.45 = 2.9 seconds. The next one starts on the following frame.
void IngameUI::UpdateCheer() {
    if (!cheerPanel) return;
    if (m_cheerAge < 0) {
        if (m_cheers.empty()) {
            SetActive(cheerPanel, false);
            return;
        }
        if (cheerTitle) cheerTitle->text = m_cheers.front().title;
        if (cheerLine) cheerLine->text = m_cheers.front().line;
        m_cheerAge = 0;
        SetActive(cheerPanel, true);
    }
    // The step is kept from being negative, since an age under 0 would read as "nothing on screen"
    // and start the same cheer again.
    m_cheerAge += std::max(0.0f, engine::UiMotion::DeltaTime());
    const float a = m_cheerAge;
    float alpha = 1, scale = 1;
    if (a < kCheerIn) {
        const float t = a / kCheerIn;
        alpha = t;
        // A small overshoot: it pops rather than slides.
        scale = 0.7f + 0.3f * t + 0.12f * std::sin(t * 3.14159f);
    } else if (a > kCheerIn + kCheerStay) {
        // At age 2.675 the fade is 0.225 seconds in, half of 0.45, so alpha is 0.5.
        alpha = std::max(0.0f, 1 - (a - kCheerIn - kCheerStay) / kCheerOut);
    }
    if (engine::UiMotion::reducedMotion) scale = 1;
    if (auto* group = cheerPanel->GetComponent<engine::CanvasGroup>()) group->alpha = alpha;
    cheerPanel->transform().SetLocalScale({scale, scale, 1});
    if (a >= kCheerIn + kCheerStay + kCheerOut) {
        m_cheers.erase(m_cheers.begin());
        m_cheerAge = -1;
    }
}

void IngameUI::ShowFarmLabel(bool show) {
    if (IngameUI* self = instance.get()) SetActive(self->m_FarmLabels, show);
}

void IngameUI::SetHorsesOnPaddockTxt(const std::string& text) {
    if (IngameUI* self = instance.get(); self && self->txtPaddock) self->txtPaddock->text = text;
}

void IngameUI::ShowRideUI(bool show) {
    if (IngameUI* self = instance.get()) SetActive(self->m_RideUI, show);
}

engine::GameObject* IngameUI::GetRideUI() {
    IngameUI* self = instance.get();
    return self ? self->m_RideUI.get() : nullptr;
}

// Share of the way from this level to the next. Level n starts at 10 * n * n points: 120 points
// are level 3 (90 to 160), so the result is 30 / 70, about 0.43. The level formula is repeated in
// LateUpdate and RefreshValues; all three must change together.
float IngameUI::XpProgress(int xp) {
    const int level = static_cast<int>(std::floor(std::sqrt(std::max(0, xp) / 10.0)));
    const float from = 10.0f * level * level, to = 10.0f * (level + 1) * (level + 1);
    return (static_cast<float>(xp) - from) / (to - from);
}

void IngameUI::Update() {
    if (!Game::level) return;
    // The signs belong to the farm; LoadLevel switches them at once, this keeps them right when
    // the HUD woke up after the farm was asked for.
    SetActive(m_FarmLabels, Game::level->kind == LevelKind::Farm);
    // The labels fade out as the camera leaves the overview, and catch nothing while faded.
    if (m_FarmLabels && m_FarmLabels->activeSelf()) {
        CameraControl* cc = CameraControl::GetInstance();
        // Without a camera control the labels count as fully in the overview. Squaring makes them
        // fade early: at factor 0.5 alpha is 0.25 and presses already pass through.
        float f = cc ? cc->GetOverviewFactor() : 1.0f;
        if (auto* group = m_FarmLabels->GetComponent<engine::CanvasGroup>()) {
            group->alpha = f * f;
            group->blocksRaycasts = f > 0.5f;
        }
    }
    UpdateCheer();
    ArrangeForWidth();
    // LateUpdate relies on this answer, so it is settled before the early returns that follow.
    m_BarsShown = ApplySceneKind();
    if (!m_BarsShown) return;
    SaveData* save = Game::GetSaveData();
    if (!save || !save->GetActiveHorse()) return;
    RefreshValues(*save);
}

// Gains are collected before any early return, so those made while the bars are hidden or no horse
// is active still leave their flag up for later.
void IngameUI::LateUpdate() {
    CollectGains();
    SaveData* save = Game::GetSaveData();
    if (!Game::level || !save || !save->GetActiveHorse()) return;
    // A different save starts the level rule afresh, so its first gain is no level rise.
    if (save != m_Save) {
        m_Save = save;
        // Higher than any level in play, so the comparison in PlayGainEffects fails once; that
        // call then stores the real level.
        lastLevel = 999999;
    }
    // lastLevel also stands still while the bars are hidden, so a level reached meanwhile is still
    // celebrated when they return with an XP gain pending.
    if (!m_BarsShown) return;
    PlayGainEffects(static_cast<int>(std::floor(std::sqrt(std::max(0, save->m_xp) / 10.0))));
}

void IngameUI::ArrangeForWidth() {
    auto* money = moneyDisplay ? moneyDisplay->GetComponent<engine::RectTransform>() : nullptr;
    auto* panel = barPanel ? barPanel->GetComponent<engine::RectTransform>() : nullptr;
    auto* buttons = roundButtons ? roundButtons->GetComponent<engine::RectTransform>() : nullptr;
    auto* close = hackCloseButton ? hackCloseButton->GetComponent<engine::RectTransform>() : nullptr;
    if (!money || !panel || !buttons || !money->canvas()) return;
    // The designed places are stored once, before anything is moved; taken later, a shifted place
    // would pass for the original.
    if (!m_WidePlaces.taken) {
        m_WidePlaces = {true, money->anchoredPosition, close ? close->anchoredPosition : engine::Vector2(0)};
    }
    const float width = money->canvas()->rootRect().width;
    // Both rows hang from the top corners: the panel from the left, the coins from the right.
    constexpr float kGap = 12;
    // Narrower still, the panel shrinks (about its top-left corner) to keep clear of the buttons.
    const float buttonsLeft = width + buttons->anchoredPosition.x - buttons->sizeDelta.x;
    const float room = buttonsLeft - kGap - panel->anchoredPosition.x;
    // With 568 units of room and a panel 710 wide the scale is 0.8. Below 0.6 it shrinks no
    // further.
    const float k = std::clamp(room / panel->sizeDelta.x, 0.6f, 1.0f);
    const engine::Vector3 ps = barPanel->transform().localScale();
    if (ps.x != k || ps.y != k) barPanel->transform().SetLocalScale({k, k, ps.z});
    const float panelRight = panel->anchoredPosition.x + panel->sizeDelta.x;
    const float moneyLeft = width + m_WidePlaces.money.x - money->sizeDelta.x;
    // Compares the panel's unscaled width with the coins' designed place, not their current one.
    // Moving or shrinking them therefore cannot change the answer, and the layout does not flip
    // from frame to frame.
    const bool narrow = moneyLeft < panelRight + kGap;
    if (!narrow) {
        money->anchoredPosition = m_WidePlaces.money;
        if (close) close->anchoredPosition = m_WidePlaces.close;
        return;
    }
    // Stacks downwards with gaps of 10. Buttons at y -10 and 80 high put the coins at -100; with
    // coins 40 high and a close button 60 high, that button lands at -180, half its height being
    // added because it is placed by its middle.
    const float below = buttons->anchoredPosition.y - buttons->sizeDelta.y - 10;
    money->anchoredPosition = {buttons->anchoredPosition.x, below};
    if (close) close->anchoredPosition = {m_WidePlaces.close.x, below - money->sizeDelta.y - 10 - close->sizeDelta.y / 2};
}

// Needs a level, which Update has checked. Returns whether the bars show.
bool IngameUI::ApplySceneKind() {
    Level* level = Game::level.get();
    const LevelKind kind = level->kind;
    auto* inside = dynamic_cast<HouseInside*>(level);
    SetActive(paddockBar, false);
    // In these two scenes the close button takes the place of the back-to-farm button.
    const bool hack = inside && (kind == LevelKind::Riding || kind == LevelKind::SaddleHouse);
    SetActive(hackCloseButton, hack);
    bool bars = true;
    if (kind == LevelKind::Paddock) {
        SetActive(paddockBar, true);
        SetActive(roundButtons, false);
        SetActive(backToFarmButton, false);
    } else if (!inside) {
        SetActive(backToFarmButton, false);
        SetActive(roundButtons, true);
    } else {
        SetActive(backToFarmButton, inside->showBackToFarmButton && !hack);
        SetActive(roundButtons, inside->showMainMenuButton);
        bars = inside->showProgressBars;
        // A ride without bars gets them back while one of these two challenge popups is on top,
        // which also lets the pending gain effects play there.
        if (kind == LevelKind::Riding && !bars) {
            MenuController* menu = MenuController::instance.get();
            Popup* top = menu ? menu->GetPopup() : nullptr;
            bars = top && (top->type == PopupType::ChallengeResults || top->type == PopupType::ChallengeOverview);
        }
        if (kind == LevelKind::Stable) SetActive(paddockBar, true);
    }
    SetActive(barPanel, bars);
    SetActive(energyBar, bars);
    SetActive(xpBar, bars);
    SetActive(moneyDisplay, bars);
    SetActive(txtLevel, bars);
    SetActive(horseTypeIcon, bars);
    // The coin text blinks with its icon; only its blink switches it while the bars show.
    if (!bars) SetActive(txtMoney, false);
    else if (m_CoinBlinks == 0) SetActive(txtMoney, true);
    SetActive(eventButton, isEventActive && isEventActive());
    return bars;
}

// Needs an active horse; Update checks for it.
void IngameUI::RefreshValues(SaveData& save) {
    Horse* horse = save.GetActiveHorse();
    const int level = static_cast<int>(std::floor(std::sqrt(std::max(0, save.m_xp) / 10.0)));
    if (energyBar) energyBar->SetProgres(horse->energy() / Horse::MAX_ENERGY);
    if (xpBar) xpBar->SetProgres(XpProgress(save.m_xp));
    auto count = [](const engine::Ref<engine::Text>& text, long long value) {
        if (!text) return;
        if (auto* counter = text->gameObject()->GetComponent<engine::CountUpText>()) {
            // The counter is given a value only when its target differs, so a count under way is
            // not set again each frame.
            if (counter->target() != value) counter->SetValue(value);
        } else {
            text->text = std::to_string(value);
        }
    };
    count(txtLevel, level);
    count(txtMoney, save.m_money);
    // The active horse's own breed: its slot number can be stale after an older save's migration.
    if (horseTypeIcon)
        if (HorseTemplate* templ = HorseManager::GetHorseTemplate(horse->horseType))
            if (horseTypeIcon->texture != templ->iconTexture) horseTypeIcon->texture = templ->iconTexture;
}

// Takes each raised flag down as it plays its effect. A level rise counts only together with an XP
// gain: going from 80 to 95 points lifts the level from 2 to 3 and brings the cheer, otherwise the
// plain XP particle plays.
void IngameUI::PlayGainEffects(int level) {
    if (pendingMoneyParticle) {
        pendingMoneyParticle = false;
        StartCoroutine(Blink(true));
    }
    if (pendingEnergyParticle) {
        pendingEnergyParticle = false;
        SoundPlayer::Play(ESound::GainEnergy);
    }
    if (pendingXPParticle) {
        pendingXPParticle = false;
        SoundPlayer::Play(ESound::GainXp);
        if (lastLevel < level) {
            StartCoroutine(Blink(false));
            SoundPlayer::Play(ESound::LevelUp);
            UIParticle::playParticle(0);
            // The hook is optional; without it, or when it returns an empty text, the general line
            // is shown.
            const std::string opens = levelOpens ? levelOpens(level) : std::string();
            std::string title = LocaManager::GetString("CHEER_LEVEL_UP");
            // The 7 characters replaced are the length of the placeholder; a title without it is
            // shown as it is.
            if (const size_t at = title.find("%LEVEL%"); at != std::string::npos)
                title.replace(at, 7, std::to_string(level));
            Cheer(title, opens.empty() ? LocaManager::GetString("CHEER_LEVEL_UP_LINE") : opens);
        } else {
            UIParticle::playParticle(1);
        }
    }
    // Stored on every call, after the comparison above, so a rise without an XP gain passes
    // silently.
    lastLevel = level;
}

// Coin blinks can overlap, so they are counted: ApplySceneKind leaves the coin text alone until
// the count is back to 0.
engine::Routine IngameUI::Blink(bool coins) {
    if (coins) ++m_CoinBlinks;
    auto show = [this, coins](bool on) {
        if (coins) {
            SetActive(moneyIcon, on);
            SetActive(txtMoney, on);
        } else {
            SetActive(xpIcon, on);
        }
    };
    bool on = false;
    show(on);
    // Steps 0, 2 and so on to 12 show the icon and the odd ones hide it, giving six gaps over 13 *
    // 0.25 = 3.25 seconds and ending visible.
    for (int i = 0; i < 13; ++i) {
        on = !on;
        show(on);
        // Real time: a dialog that pauses the game must not leave an icon hidden.
        co_await engine::WaitForSecondsRealtime{0.25f};
    }
    show(true);
    // OnDisable may have zeroed the count already; it must not drop below 0, or the test for 0 in
    // ApplySceneKind would fail.
    if (coins && m_CoinBlinks > 0) --m_CoinBlinks;
}
