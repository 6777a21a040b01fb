/*
 * Runs the news screen: slides the start buttons, fades and scrolls the banner list, and sends
 * outgoing links through the parental gate. The static state decides what is updated, drawn and
 * tappable; SetState changes it and tells the game whether to lock the focus. A start button
 * stores its target and asks the game for the focus, and OnGetFocus then opens the list or the
 * gate. RequestLink keeps the link until OnGatePassed opens it. Finger callbacks collect movement,
 * Update turns it into a scroll position, and OnGUI draws from the result.
 */
#include "game/news/news_gui.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/data/reflect.h"
#include "engine/input/input.h"
#include "engine/platform/log.h"
#include "engine/render/texture.h"
#include "game/device/app_settings.h"
#include "game/device/external_link.h"
#include "game/device/flurry_handler.h"
#include "game/loca/font_manager.h"
#include "game/loca/loca_manager.h"
#include "game/news/parental_popup.h"
#include "game/ui/gui_scaling.h"

using engine::Gui;
using engine::Rect;

STALLORA_REFLECT(NewsGUI) {
    t.Base<FingerHelper>();
    t.Field("styleBtnStart", &NewsGUI::styleBtnStart);
    t.Field("styleCounterStart", &NewsGUI::styleCounterStart);
    t.Field("styleBtnStartFacebook", &NewsGUI::styleBtnStartFacebook);
    t.Field("styleBtnBack", &NewsGUI::styleBtnBack);
    t.Field("styleBtnFacebook", &NewsGUI::styleBtnFacebook);
    t.Field("styleBannerTitle", &NewsGUI::styleBannerTitle);
    t.Field("styleBtnLink", &NewsGUI::styleBtnLink);
    t.Field("bgAlpha", &NewsGUI::bgAlpha);
    t.Field("fadeTime", &NewsGUI::fadeTime);
    t.Field("buttonFadeDelay", &NewsGUI::buttonFadeDelay);
    t.Field("texBG", &NewsGUI::texBG);
    t.Field("texBannerEmpty", &NewsGUI::texBannerEmpty);
    t.Field("texStartIcon", &NewsGUI::texStartIcon);
    t.Field("dampingFactor", &NewsGUI::dampingFactor);
    t.Field("urlFbBrowser", &NewsGUI::urlFbBrowser);
    t.Field("btnPosSpeed", &NewsGUI::btnPosSpeed);
    t.Field("animate", &NewsGUI::animate);
}

STALLORA_STATIC_RESET({
    NewsGUI::state = GuiState::off;
    NewsGUI::hide = false;
});

namespace {
// A drag longer than this (pixels) is a scroll, not a tap.
constexpr float kTapSlop = 12;
} // namespace

ParentalPopup* NewsGUI::gate() {
    return gameObject()->GetComponent<ParentalPopup>();
}

// An instance that fails the claim stays without setup. SetState works before an instance exists
// by storing the static state alone, so the component starts disabled only when nobody has asked
// for the screen yet.
void NewsGUI::Awake() {
    if (!instance.Claim(this)) return;
    if (urlFbBrowser.empty()) urlFbBrowser = AppSettings::socialUrl();
    if (m_bannerHeight <= 0) m_bannerHeight = styleBtnLink.fixedHeight > 0 ? styleBtnLink.fixedHeight : 256;
    // Off until the menu offers the news.
    if (state == GuiState::off) Enable(false);
}

void NewsGUI::Start() {
    m_textBtnStd = LocaManager::GetString("BUTTON_NEWS");
    m_textBannerTitle = LocaManager::GetString("NEWS_HEADER");
    for (engine::GuiStyle* st : {&styleBtnStart, &styleCounterStart, &styleBtnStartFacebook, &styleBtnBack,
                                 &styleBtnFacebook, &styleBannerTitle, &styleBtnLink}) {
        if (!st->font) st->font = FontManager::GetFont(FontType::universal);
        FontManager::SetFont(*st);
    }
}

void NewsGUI::OnDestroy() {
    instance.Release(this);
}

// A finger lifted while the component is disabled may not be reported, and a flag left set would
// keep Update from damping the scroll.
void NewsGUI::OnDisable() {
    m_scrollingActive = false;
}

void NewsGUI::Enable(bool on) {
    SetEnabled(on);
    if (ParentalPopup* p = gameObject()->GetComponent<ParentalPopup>()) p->SetEnabled(on);
}

// The state is stored first, so a nested call with the same state ends at the first line and the
// lock callback runs only on a real change. Going to off does not disable the component here:
// Update still has to slide the buttons out and fade the list, and disables it afterwards.
void NewsGUI::SetState(GuiState newState) {
    if (newState == state) return;
    state = newState;
    NewsGUI* self = instance.get();
    if (newState == GuiState::popup) {
        FlurryHandler::LogEvent("ParentalPopup");
        if (self)
            if (ParentalPopup* g = self->gate()) g->Show(self->m_pendingLink);
    }
    // A tiny alpha makes NewsVisible and DrawList count the list as shown at once, before the
    // first Update has faded it in.
    if (self && newState == GuiState::news && self->m_alpha <= 0) self->m_alpha = 0.0001f;
    if (self && newState != GuiState::popup)
        if (ParentalPopup* g = self->gate(); g && g->show) g->Hide();
    if (self && newState != GuiState::off) self->Enable(true);
    if (const LockFocus& lock = NewsSystem::callbackLock())
        lock(newState == GuiState::popup || newState == GuiState::news);
    else
        engine::Log::Info("NewsSystem: no callbackLock set");
}

bool NewsGUI::NewsVisible() {
    return state == GuiState::news && instance && instance->m_alpha > 0;
}

void NewsGUI::OnCloseParentalPopup(GuiState newState) {
    SetState(newState);
}

GuiState NewsGUI::gateReturnState() const {
    return m_gateReturnState;
}

// Depends on m_clickTarget, which the start button sets before it asks for the focus; without a
// target nothing happens. Activate already moves the state to news, so the SetState after it
// returns early.
void NewsGUI::OnGetFocus() {
    if (m_clickTarget == ClickTarget::news) {
        NewsSystem::Activate(true);
        SetState(GuiState::news);
    } else if (m_clickTarget == ClickTarget::facebook) {
        ShowFacebook();
        if (const OnButtonClick& click = NewsSystem::callbackClick()) click(ClickTarget::facebook);
    }
}

void NewsGUI::ShowFacebook() {
    RequestLink(urlFbBrowser, true);
}

// The link and the return state are recorded before SetState, because switching to popup hands the
// link to the gate straight away. An empty link is ignored and leaves the state alone.
void NewsGUI::RequestLink(const std::string& link, bool social) {
    if (link.empty()) return;
    m_pendingLink = link;
    m_pendingSocial = social;
    // The gate leads back to where it was asked for: the list, or the start buttons.
    m_gateReturnState = state == GuiState::news ? GuiState::news : GuiState::start;
    SetState(GuiState::popup);
}

// The link is moved out of m_pendingLink, so none is left behind. The state changes last: SetState
// then hides the gate and brings back the list or the start buttons.
void NewsGUI::OnGatePassed() {
    std::string link = std::exchange(m_pendingLink, {});
    if (m_pendingSocial) {
        FlurryHandler::LogEvent("FacebookButton");
        engine::Log::Info("loading facebook link directly in browser on android");
    } else {
        FlurryHandler::LogEvent("NewsClicked");
    }
    ExternalLink::Open(link);
    if (const OnButtonClick& click = NewsSystem::callbackClick())
        click(m_pendingSocial ? ClickTarget::facebook : ClickTarget::link);
    SetState(m_gateReturnState);
}

// Example with a link margin of 0 above and 10 below, banners of 256, a title of 80 with 20 above
// it, and three entries: (256 + 10) * 3 + 10 + 100 = 908.
float NewsGUI::ContentHeight() const {
    const float link = styleBtnLink.margin.top + styleBtnLink.margin.bottom;
    const float n = static_cast<float>(NewsSystem::entries().size());
    return (m_bannerHeight + link) * n + link + (styleBannerTitle.fixedHeight + styleBannerTitle.margin.top);
}

// With no scroll and the sizes of the example above, banner 0 starts at 20 + 80 + 10 = 110 and
// banner 1 at 100 + 256 + 20 = 376. Drawing and picture loading both use this position, so they
// agree on what is on screen.
Rect NewsGUI::BannerRect(int i) const {
    const float W = GuiScaling::scaledWidth();
    const float fi = static_cast<float>(i);
    return {(W - 768) / 2 + styleBtnLink.margin.left,
            m_scrolling + styleBannerTitle.margin.top + styleBannerTitle.fixedHeight + m_bannerHeight * fi +
                (fi + 1) * styleBtnLink.margin.bottom,
            768, m_bannerHeight};
}

// On a canvas 768 high this skips banners that end above -768 or start below 1536, so pictures can
// load before they scroll in. An empty list leaves first 0 and last -1, and a loop from first to
// last does not run.
std::pair<int, int> NewsGUI::VisibleEntries() const {
    const int n = static_cast<int>(NewsSystem::entries().size());
    const float H = GuiScaling::scaledHeight();
    int first = n, last = -1;
    for (int i = 0; i < n; ++i) {
        Rect r = BannerRect(i);
        if (r.y + r.height < -H || r.y > 2 * H) continue;
        first = std::min(first, i);
        last = i;
    }
    return {first, last};
}

// m_counterBtnPos 1 rests the button on the bottom edge and 0 puts it 50 units below. For a height
// of 100 on a canvas of 768, y is 668 at 1, 743 at 0.5 and 818 at 0.
Rect NewsGUI::StartButtonRect() const {
    const float W = GuiScaling::scaledWidth(), H = GuiScaling::scaledHeight();
    const float w = styleBtnStart.fixedWidth, h = styleBtnStart.fixedHeight;
    return {(W - w) / 2, H - h + (h + 50) * (1 - m_counterBtnPos), w, h};
}

Rect NewsGUI::CloseButtonRect() const {
    const float W = GuiScaling::scaledWidth();
    return {W - styleBtnBack.fixedWidth - styleBtnBack.margin.right, styleBtnBack.margin.top, styleBtnBack.fixedWidth,
            styleBtnBack.fixedHeight};
}

void NewsGUI::OnFingerDown(int, engine::Vector2) {
    m_dragDistance = 0;
    // A press that began on the gate is the gate's, even when the list is back by its release.
    m_pressState = state;
}

void NewsGUI::OnFingerUp(int, engine::Vector2) {
    m_scrollingActive = false;
}

void NewsGUI::OnFingerMove(int, engine::Vector2, engine::Vector2 delta) {
    // Both axes add up without sign and in every state, so a drag out and back still counts as a
    // drag when DrawList compares the sum with kTapSlop.
    m_dragDistance += std::abs(delta.y) + std::abs(delta.x);
    if (state != GuiState::news) return;
    m_scrollingActive = true;
    m_damping = 1;
    // Dividing by the scale factor turns pixels into canvas units. Update goes on adding this
    // value each frame until it is damped, stopped or replaced.
    m_delta = -delta.y / GuiScaling::factor();
}

void NewsGUI::Update() {
    UpdateFingers();
    const float dt = engine::Time::unscaledDeltaTime;
    // Start buttons slide in a moment after the state becomes start, and out in every other.
    if (animate) {
        // Values below 0 are invisible waiting time. With the defaults floorIn is -2 and the speed
        // 2 per second, so the buttons begin to show after 1 second and rest at 1 after 1.5. Going
        // out, the counter runs on to -4 before the screen can be disabled.
        const float floorIn = -(1 + buttonFadeDelay), floorOut = floorIn * btnPosSpeed;
        if (state == GuiState::start) {
            m_counterBtnPos = std::min(1.0f, std::max(floorIn, m_counterBtnPos) + btnPosSpeed * dt);
        } else {
            m_counterBtnPos = std::max(floorOut, m_counterBtnPos - btnPosSpeed * dt);
            if (m_counterBtnPos <= floorOut && state == GuiState::off && m_alpha <= 0) {
                Enable(false);
                return;
            }
        }
    } else {
        bool shown = state == GuiState::start || state == GuiState::popup || state == GuiState::hide;
        m_counterBtnPos = shown ? 1.0f : 0.0f;
        if (state == GuiState::off && m_alpha <= 0) {
            Enable(false);
            return;
        }
    }
    const float fade = fadeTime > 0 ? dt / fadeTime : 1;
    // The gate keeps the dimmed screen (and the list it was opened from) behind it.
    const bool dimmed = state == GuiState::news || state == GuiState::popup;
    m_alpha = dimmed ? std::min(1.0f, m_alpha + fade) : std::max(0.0f, m_alpha - fade);
    if (state != GuiState::news) return;
    const float H = GuiScaling::scaledHeight();
    const float C = ContentHeight();
    if (float wheel = engine::Input::mouseScrollDelta(); wheel != 0) m_scrolling += wheel * 60;
    // A list shorter than the canvas is centred and ignores the drag: for 500 on 768 the offset is
    // 134. A longer one moves between -(C - H) and 0, so for 908 on 768 between -140 and 0.
    if (C < H) {
        m_scrolling = (H - C) / 2;
    } else {
        m_scrolling = std::clamp(m_scrolling + m_delta * m_damping, -(C - H), 0.0f);
    }
    // Slow movement is cut off after this frame's step. A faster flick runs on once the finger is
    // up, while m_damping falls from 1 to 0, which takes one second at a dampingFactor of 1.
    if (std::abs(m_delta / GuiScaling::factor()) < 1) {
        m_delta = 0;
    } else if (!m_scrollingActive) {
        m_damping = std::clamp(m_damping - dt * dampingFactor, 0.0f, 1.0f);
    }
    // A finger held still stops the list.
    if (m_scrollingActive && engine::Input::touchCount() == 0 && engine::Input::GetMouseButton(0) &&
        engine::Input::mousePosition() == lastMousePos)
        m_delta = 0;
}

void NewsGUI::DrawStartButtons(float W, float) {
    if (m_counterBtnPos <= 0) return;
    Rect start = StartButtonRect();
    // A pointer press counts where it began; a key or the controller presses what has the focus.
    const bool startScreen = state == GuiState::start;
    const bool startTappable = startScreen && m_pressState == GuiState::start;
    // Sliding out, the buttons are pictures only.
    const bool enabledBefore = Gui::enabled;
    Gui::enabled = enabledBefore && startScreen;
    const bool startPressed = Gui::Button(start, m_textBtnStd, &styleBtnStart);
    if (texStartIcon) {
        const float side = start.height - 16;
        Gui::DrawTexture({start.x + 10, start.y + 8, side, side}, texStartIcon.get());
    }
    if (startPressed && (startTappable || Gui::pressedByKey())) {
        // Set before the request, because the game may grant the focus inside that call, and
        // OnGetFocus reads it. Without a request callback the focus counts as granted.
        m_clickTarget = ClickTarget::news;
        if (const RequestFocus& request = NewsSystem::callbackRequest())
            request();
        else
            OnGetFocus();
    }
    if (NewsSystem::numNewNews() > 0 && m_counterBtnPos > 0.99f) {
        Rect badge{start.x + styleCounterStart.margin.left, start.y + styleCounterStart.margin.top,
                   styleCounterStart.fixedWidth, styleCounterStart.fixedHeight};
        Gui::Box(badge, std::to_string(NewsSystem::numNewNews()), &styleCounterStart);
    }
    if (!urlFbBrowser.empty()) {
        const float w = styleBtnStartFacebook.fixedWidth, h = styleBtnStartFacebook.fixedHeight;
        Rect social{W - w - styleBtnStartFacebook.margin.right,
                    styleBtnStartFacebook.margin.top - (h + 50) * (1 - m_counterBtnPos), w, h};
        if (Gui::Button(social, "f", &styleBtnStartFacebook) && (startTappable || Gui::pressedByKey())) {
            m_clickTarget = ClickTarget::facebook;
            if (const RequestFocus& request = NewsSystem::callbackRequest())
                request();
            else
                OnGetFocus();
        }
    }
    Gui::enabled = enabledBefore;
}

void NewsGUI::DrawList(float W, float H) {
    if (m_alpha <= 0) return;
    const engine::Color saved = Gui::color;
    // The backdrop keeps every tap from the menu below while the list is up.
    Rect backdrop{-1, -1, W + 2, H + 2};
    Gui::color = {0, 0, 0, m_alpha * bgAlpha};
    Gui::DrawTexture(backdrop, texBG ? texBG.get() : engine::Texture::White().get());
    Gui::CatchPointer(backdrop);
    Gui::color = {saved.r, saved.g, saved.b, saved.a * m_alpha};
    // A gate opened from the start buttons gets the backdrop without the list. The colour has to
    // be put back on this early way out too.
    if (state == GuiState::popup && m_gateReturnState != GuiState::news) {
        Gui::color = saved;
        return;
    }
    const bool tappable = state == GuiState::news && m_pressState == GuiState::news && m_dragDistance <= kTapSlop;
    // Under the gate the list is a picture: its buttons take neither pointer nor focus.
    const bool enabledBefore = Gui::enabled;
    Gui::enabled = enabledBefore && state == GuiState::news;
    // A key or controller press has no drag to judge, so it needs just the news state; a pointer
    // press must pass the tappable test.
    auto pressedHere = [&](bool pressed) { return pressed && (tappable || (state == GuiState::news && Gui::pressedByKey())); };
    Gui::Label({(W - styleBannerTitle.fixedWidth) / 2, m_scrolling + styleBannerTitle.margin.top,
                styleBannerTitle.fixedWidth, styleBannerTitle.fixedHeight},
               m_textBannerTitle, &styleBannerTitle);
    const auto& list = NewsSystem::entries();
    for (size_t i = 0; i < list.size(); ++i) {
        Rect r = BannerRect(static_cast<int>(i));
        if (r.y > H || r.y + r.height < 0) continue;
        const NewsEntry& e = list[i];
        const BannerInfo* banner = NewsSystem::data().BannerOf(e);
        // Null while the picture is not in memory; the row then shows a placeholder with the app
        // id and can still be pressed.
        const engine::Texture* picture = banner ? NewsSystem::BannerPicture(*banner) : nullptr;
        // Inside the group, coordinates start at the row's corner, which is why banner->rect needs
        // no scroll offset.
        Gui::BeginGroup(r);
        bool pressed = pressedHere(Gui::Button({0, 0, r.width, r.height}, std::string(), &styleBtnLink));
        if (picture) {
            Gui::DrawTexture(banner->rect, picture);
        } else {
            Gui::DrawTexture({0, 0, 768, 256}, texBannerEmpty ? texBannerEmpty.get() : engine::Texture::White().get());
            Gui::Label({0, 0, 768, 256}, e.appid, &styleBannerTitle);
        }
        Gui::EndGroup();
        if (pressed) RequestLink(e.link, false);
    }
    if (pressedHere(Gui::Button(CloseButtonRect(), "×", &styleBtnBack))) {
        SetState(GuiState::start);
        if (const OnButtonClick& click = NewsSystem::callbackClick()) click(ClickTarget::close);
    }
    if (!urlFbBrowser.empty()) {
        Rect social{W - styleBtnFacebook.fixedWidth - styleBtnFacebook.margin.right,
                    H - styleBtnFacebook.fixedHeight - styleBtnFacebook.margin.bottom, styleBtnFacebook.fixedWidth,
                    styleBtnFacebook.fixedHeight};
        if (pressedHere(Gui::Button(social, "f", &styleBtnFacebook))) ShowFacebook();
    }
    Gui::enabled = enabledBefore;
    Gui::color = saved;
}

// Draw order is stacking order: buttons, list, then the gate on top. The matrix is put back so
// that the scaling does not reach other screens. Setting hide skips the drawing alone, while
// Update carries on.
void NewsGUI::OnGUI() {
    if (hide) return;
    const engine::Matrix4 before = Gui::matrix;
    GuiScaling::SetScaling(true);
    const float W = GuiScaling::scaledWidth(), H = GuiScaling::scaledHeight();
    DrawStartButtons(W, H);
    DrawList(W, H);
    if (ParentalPopup* g = gate(); g && g->active()) g->Draw();
    Gui::matrix = before;
}
