/*
 * Drives a carousel of free rides that shows one page at a time. Start collects the pages and
 * opens the first one or the event's; keys, pad and swipes go through Step, which has the old
 * RideSelectionPage slide out and the new one slide in. OnSelectRide only latches the chosen
 * scene, and Update then darkens the overlay and loads the scene once the screen is black. While
 * the latch is set, stepping and choosing do nothing.
 */
#include "game/riding/ride_selection_tng.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/data/content.h"
#include "engine/data/reflect.h"
#include "engine/input/input.h"
#include "engine/platform/log.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/navigation.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/audio/music_theme.h"
#include "game/core/game.h"
#include "game/core/menu_controller.h"
#include "game/device/flurry_handler.h"
#include "game/farm/house.h"
#include "game/hud/ingame_ui.h"
#include "game/loca/loca_manager.h"
#include "game/menus/info_text_popup.h"

using engine::Log;

namespace {
// Step asks for these states by name and RideSelectionPage::Play knows no others, so a new state
// has to be added in both.
constexpr const char* kNextIn = "FreerideSelectionNextIn";
constexpr const char* kNextOut = "FreerideSelectionNextOut";
constexpr const char* kPrevIn = "FreerideSelectionPrevIn";
constexpr const char* kPrevOut = "FreerideSelectionPrevOut";

MusicTheme* Music() {
    MenuController* menu = MenuController::instance.get();
    return menu ? menu->musicTheme.get() : nullptr;
}

bool PopupOpen() {
    MenuController* menu = MenuController::instance.get();
    return menu && menu->GetPopup();
}
} // namespace

STALLORA_REFLECT(RideSelectionPage) {
    t.Field("travel", &RideSelectionPage::travel);
    t.Field("duration", &RideSelectionPage::duration);
    t.Field("eventOnly", &RideSelectionPage::eventOnly);
}

STALLORA_REFLECT(RideSelectionTNG) {
    t.Base<HouseInside>();
    t.Field("m_FreeRideLevelParent", &RideSelectionTNG::m_FreeRideLevelParent);
    t.Field("m_LoadingOverlay", &RideSelectionTNG::m_LoadingOverlay);
    t.Field("m_FadeOutTime", &RideSelectionTNG::m_FadeOutTime);
    t.Field("m_ColorEnabled", &RideSelectionTNG::m_ColorEnabled);
    t.Field("m_ColorDisabled", &RideSelectionTNG::m_ColorDisabled);
    t.Field("m_PageNumber", &RideSelectionTNG::m_PageNumber);
    // These operations lead to the button handlers, not to the methods of the same names that
    // Update and the gestures call.
    t.Op("SwipeNext", &RideSelectionTNG::OnNextButton);
    t.Op("SwipePrev", &RideSelectionTNG::OnPrevButton);
    t.Op("OnSelectRide", &RideSelectionTNG::OnSelectButton);
    // A carousel without a single ride page would leave the player in front of nothing.
    t.Check([](const RideSelectionTNG& s, engine::ContentCheck& c) {
        // Uses the same rule as CollectPages: a direct child with a House is a page, and other
        // children do not count.
        int pages = 0;
        if (s.m_FreeRideLevelParent)
            for (engine::Transform* child : s.m_FreeRideLevelParent->transform().children())
                if (child->gameObject()->GetComponent<House>()) ++pages;
        if (!s.m_FreeRideLevelParent)
            c.Error("m_FreeRideLevelParent", "is missing; the carousel needs the parent of its pages");
        else if (pages == 0)
            c.Error("m_FreeRideLevelParent", "has no pages with a House; the carousel needs at least one");
    });
}

// ---------------------------------------------------------------- a page's slides

void RideSelectionPage::Awake() {
    // Slides are measured from the laid-out position, so it has to be read before Apply moves the
    // page for the first time.
    if (auto* rt = gameObject()->GetComponent<engine::RectTransform>()) {
        m_baseX = rt->anchoredPosition.x;
        m_baseKnown = true;
    }
}

// Starts one of the four slides; an unknown state changes nothing and returns false. With a travel
// of 600, the next page comes from 600 to 0 while the old one goes from 0 to -600, and stepping
// back mirrors both.
bool RideSelectionPage::Play(const std::string& state) {
    float from, to;
    if (state == kNextIn) from = travel, to = 0;
    else if (state == kNextOut) from = 0, to = -travel;
    else if (state == kPrevIn) from = -travel, to = 0;
    else if (state == kPrevOut) from = 0, to = travel;
    else {
        Log::Warningf("a ride page has no state {}", state);
        return false;
    }
    m_state = state;
    m_from = from;
    m_to = to;
    // With reduced motion the slide starts at its end, so the Apply below shows the final state at
    // once.
    m_time = engine::UiMotion::reducedMotion ? duration : 0;
    // Incoming slides end at 0 and outgoing ones do not, so the target tells them apart. This
    // needs a travel other than 0.
    m_outgoing = to != 0;
    Apply();
    return true;
}

// Drops any slide under way and puts the page at its base position, opaque and ready for input.
// Setting the time to the full duration makes Apply work out the finished state.
void RideSelectionPage::Rest() {
    m_state.clear();
    m_from = m_to = 0;
    m_time = duration;
    m_outgoing = false;
    Apply();
}

// A page that is still sliding out is active but no longer counts as shown.
bool RideSelectionPage::Shown() const {
    return gameObject()->activeSelf() && !m_outgoing;
}

void RideSelectionPage::Update() {
    if (m_state.empty() || m_time >= duration) return;
    m_time = std::min(duration, m_time + engine::UiMotion::DeltaTime());
    Apply();
}

void RideSelectionPage::Apply() {
    const float t = duration > 0 ? std::clamp(m_time / duration, 0.0f, 1.0f) : 1.0f;
    // A leaving page gathers speed and an arriving one slows down into place.
    const float e = m_outgoing ? engine::UiMotion::EaseInCubic(t) : engine::UiMotion::EaseOutCubic(t);
    if (auto* rt = gameObject()->GetComponent<engine::RectTransform>()) {
        // Apply can run before Awake has read the position, so it is read here at the latest,
        // before the first move.
        if (!m_baseKnown) {
            m_baseX = rt->anchoredPosition.x;
            m_baseKnown = true;
        }
        // Halfway through an incoming slide with a travel of 600, the cubic ease is 0.875, so the
        // page is already within 75 of its base.
        rt->anchoredPosition.x = m_baseX + m_from + (m_to - m_from) * e;
    }
    if (auto* group = gameObject()->GetComponent<engine::CanvasGroup>()) {
        group->alpha = m_outgoing ? 1 - e : std::max(0.0f, e);
        // A page on its way out is no longer the one the player picks.
        group->interactable = group->blocksRaycasts = !m_outgoing;
    }
    // A page that has left switches itself off. Doing this here rather than in Update makes it
    // work under reduced motion too, where Play calls Apply once and no frames follow.
    if (m_outgoing && t >= 1) {
        m_state.clear();
        m_outgoing = false;
        gameObject()->SetActive(false);
    }
}

// ---------------------------------------------------------------- the carousel

std::vector<engine::GameObject*> RideSelectionTNG::CollectPages(engine::GameObject* parent) {
    std::vector<engine::GameObject*> pages;
    if (!parent) return pages;
    // The callback may be unset, which counts as no event.
    const bool eventOn = IngameUI::isEventActive && IngameUI::isEventActive();
    // The order of the children is the order of the pages.
    for (engine::Transform* child : parent->transform().children()) {
        engine::GameObject* g = child->gameObject();
        if (!g->GetComponent<House>()) continue;
        auto* page = g->GetComponent<RideSelectionPage>();
        if (page && page->eventOnly && !eventOn) {
            // Out of season the event's page stays away.
            g->SetActive(false);
            continue;
        }
        pages.push_back(g);
    }
    return pages;
}

void RideSelectionTNG::Start() {
    HouseInside::Start();
    m_FreeRideLevels.clear();
    for (engine::GameObject* g : CollectPages(m_FreeRideLevelParent.get())) m_FreeRideLevels.emplace_back(g);
    ShowOverlay(0);
    if (MusicTheme* music = Music()) music->FadeIn();
    m_CurrentLevel = 0;
    // A request to open on the event's page holds for one visit and is cleared below. While the
    // event is off its page is not in the list, so the carousel opens on the first page.
    if (Game::rideSelectionAtEvent)
        for (int i = 0; i < static_cast<int>(m_FreeRideLevels.size()); ++i)
            if (auto* page = Page(i) ? Page(i)->GetComponent<RideSelectionPage>() : nullptr; page && page->eventOnly)
                m_CurrentLevel = i;
    Game::rideSelectionAtEvent = false;
    m_LevelSelected = false;
    m_LoadingAlphaTimer = 0;
    RefreshPages();
    // Update and the swipe handler ignore input until this is set, so they cannot step through a
    // list that is not filled yet.
    m_started = true;
    FlurryHandler::LogEvent("enter_ride_selection");
    if (m_FreeRideLevels.empty()) Log::Error("the ride selection has no pages");
}

engine::GameObject* RideSelectionTNG::Page(int index) const {
    if (index < 0 || index >= static_cast<int>(m_FreeRideLevels.size())) return nullptr;
    return m_FreeRideLevels[static_cast<size_t>(index)].get();
}

// Switches every page off, colours its button by whether the ride is open, then brings back the
// current page at rest. No slide survives this.
void RideSelectionTNG::RefreshPages() {
    for (const auto& ref : m_FreeRideLevels) {
        engine::GameObject* g = ref.get();
        if (!g) continue;
        g->SetActive(false);
        if (auto* button = g->GetComponent<engine::Button>()) {
            // A page whose landscape is not in this build looks it, and says so when chosen.
            House* house = g->GetComponent<House>();
            const bool open = house && house->IsOpen();
            const engine::Color c = open ? m_ColorEnabled : m_ColorDisabled;
            button->normalColor = c;
            button->highlightedColor = c;
            // The pressed colour is 15 percent darker, with the same alpha.
            button->pressedColor = engine::Color{c.r * 0.85f, c.g * 0.85f, c.b * 0.85f, c.a};
            button->disabledColor = m_ColorDisabled;
        }
    }
    if (engine::GameObject* current = Page(m_CurrentLevel)) {
        current->SetActive(true);
        if (auto* page = current->GetComponent<RideSelectionPage>()) page->Rest();
    }
    UpdatePageNumber();
}

// The player counts from 1: index 0 of 5 pages reads "1 / 5".
void RideSelectionTNG::UpdatePageNumber() {
    if (!m_PageNumber) return;
    if (auto* text = m_PageNumber->GetComponent<engine::Text>())
        text->text = std::to_string(m_CurrentLevel + 1) + " / " + std::to_string(m_FreeRideLevels.size());
}

void RideSelectionTNG::SwipeNext() {
    Step(+1);
}

void RideSelectionTNG::SwipePrev() {
    Step(-1);
}

// Moves the carousel by one page, +1 forward or -1 back, with both slides running at the same
// time.
void RideSelectionTNG::Step(int direction) {
    const int n = static_cast<int>(m_FreeRideLevels.size());
    // Nothing to step through, or the chosen ride is fading in.
    if (n == 0 || m_LevelSelected) return;
    // With a single page the old and the new one are the same object, and both slides would be
    // played on it.
    if (n == 1) return;
    if (engine::GameObject* old = Page(m_CurrentLevel)) {
        if (auto* page = old->GetComponent<RideSelectionPage>())
            page->Play(direction > 0 ? kNextOut : kPrevOut);
        else
            old->SetActive(false);
    }
    // Wraps at both ends. The added n is needed because % keeps the sign: with 5 pages, back from
    // 0 gives -1, then 4; forward from 4 gives 0.
    m_CurrentLevel = ((m_CurrentLevel + direction) % n + n) % n;
    if (engine::GameObject* now = Page(m_CurrentLevel)) {
        // Play overwrites any slide the page still had, so stepping straight back onto a leaving
        // page turns it into an arriving one.
        now->SetActive(true);
        if (auto* page = now->GetComponent<RideSelectionPage>()) page->Play(direction > 0 ? kNextIn : kPrevIn);
    }
    Log::Infof("ride page {} of {}: {}", m_CurrentLevel + 1, n, Page(m_CurrentLevel) ? Page(m_CurrentLevel)->name : "");
    UpdatePageNumber();
}

void RideSelectionTNG::OnSelectRide() {
    if (m_LevelSelected) return;
    engine::GameObject* g = Page(m_CurrentLevel);
    House* house = g ? g->GetComponent<House>() : nullptr;
    if (!house) {
        Log::Warning("the ride selection has no page to choose");
        return;
    }
    // Ask before the fade: a landscape that is not there would end on a black screen.
    if (!house->IsOpen()) {
        Log::Warningf("the ride {} is not there yet", house->levelName);
        // The latch is not set on this path, so the carousel stays usable after the hint.
        if (InfoTextPopup* hint = InfoTextPopup::ShowPopup()) hint->Setup(Portrait::Riding, house->comingSoonLocaId);
        return;
    }
    Log::Infof("load level: {}", house->levelName);
    // Kept for Update, which loads the scene only when the fade is over.
    m_LoadLevel = house->levelName;
    m_LevelSelected = true;
    m_LoadingAlphaTimer = 0;
    if (MusicTheme* music = Music()) music->FadeOut();
}

void RideSelectionTNG::ShowOverlay(float alpha) {
    if (!m_LoadingOverlay) return;
    engine::GameObject* g = m_LoadingOverlay->gameObject();
    // At zero the overlay is switched off, not just drawn transparent, so nothing invisible lies
    // over the pages.
    if (alpha <= 0) {
        if (g->activeSelf()) g->SetActive(false);
        return;
    }
    if (!g->activeSelf()) g->SetActive(true);
    m_LoadingOverlay->color = engine::Color{0, 0, 0, alpha};
}

void RideSelectionTNG::Update() {
    HouseInside::Update();
    if (!m_started) return;
    using engine::GamepadButton;
    using engine::Input;
    using engine::KeyCode;
    // An open dialog gets the keys back, and the carousel reads none of them until it closes.
    const bool free = !PopupOpen();
    // The carousel owns the arrows, Enter and the pad's A while no dialog is open: a HUD button
    // that kept the focus from the farm must not take the press that chooses the ride.
    engine::Navigation::SetArrowNavigation(!free);
    engine::Navigation::SetSceneFocus(free);
    if (free && !m_LevelSelected) {
        if (Input::GetKeyDown(KeyCode::Left) || Input::GetButtonDown(GamepadButton::DpadLeft)) SwipePrev();
        if (Input::GetKeyDown(KeyCode::Right) || Input::GetButtonDown(GamepadButton::DpadRight)) SwipeNext();
        if (Input::GetKeyDown(KeyCode::Return) || Input::GetButtonDown(GamepadButton::A)) OnSelectRide();
    }
    if (!m_LevelSelected) return;
    const float fade = m_FadeOutTime > 0 ? m_FadeOutTime : 0;
    // With a fade of 0.5 s the overlay is half black after 0.25 s. A fade time of zero or less
    // goes black at once.
    ShowOverlay(fade > 0 ? std::clamp(m_LoadingAlphaTimer / fade, 0.0f, 1.0f) : 1.0f);
    // Tested after the overlay is drawn, so it is fully black by the time the load starts.
    if (m_LoadingAlphaTimer >= fade) {
        // Released before the load, so the scene is asked for once and a failed load leaves the
        // carousel free to step and choose again.
        m_LevelSelected = false;
        if (engine::Content::SceneExists(m_LoadLevel)) {
            Game::LoadLevel(m_LoadLevel);
        } else {
            // Gone while the screen went dark: the player gets the carousel back.
            Log::Errorf("the ride {} cannot be loaded", m_LoadLevel);
            m_LoadingAlphaTimer = 0;
            ShowOverlay(0);
            if (MusicTheme* music = Music()) music->FadeIn();
            if (MenuController* menu = MenuController::instance.get())
                menu->Notify(LocaManager::GetString("COMING_SOON_RIDE"));
            return;
        }
    }
    // Unscaled: a pausing dialog must not hold the screen half black.
    m_LoadingAlphaTimer += engine::Time::unscaledDeltaTime;
}

void RideSelectionTNG::OnEnable() {
    engine::GestureHandlers h;
    // The handler holds a bare this, so the subscription must not outlive the component; OnDisable
    // ends it by resetting m_gestures.
    h.swipe = [this](const engine::SwipeEvent& e) {
        if (!m_started || PopupOpen()) return;
        // A swipe to the left brings the next page, the same way the old page slides off.
        if (e.direction & engine::SwipeLeft)
            SwipeNext();
        else if (e.direction & engine::SwipeRight)
            SwipePrev();
    };
    m_gestures = engine::Gestures::Subscribe(std::move(h));
}

void RideSelectionTNG::OnDisable() {
    m_gestures.reset();
    // Update takes the arrows and the focus for the carousel, so both are handed back here;
    // otherwise the menus that follow would be left without arrow navigation.
    engine::Navigation::SetArrowNavigation(true);
    engine::Navigation::SetSceneFocus(false);
}
