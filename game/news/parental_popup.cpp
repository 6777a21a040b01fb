/*
 * Runs a hold-to-confirm gate in front of a link. Show arms it, the finger callbacks note which
 * finger is on which button and where, and Update turns that or a held key into a countdown; Draw
 * paints from the same layout rectangles the hit tests use. Two values are easily confused:
 * counter is the slide position, confirmCounter the seconds still to hold. The gate hands over to
 * the NewsGUI on the same object, through OnGatePassed when the countdown runs out or
 * OnCloseParentalPopup when it is closed.
 */
#include "game/news/parental_popup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/data/reflect.h"
#include "engine/platform/log.h"
#include "engine/render/texture.h"
#include "engine/input/input.h"
#include "game/device/external_link.h"
#include "game/device/flurry_handler.h"
#include "game/loca/font_manager.h"
#include "game/loca/loca_manager.h"
#include "game/news/news_gui.h"
#include "game/ui/gui_scaling.h"

using engine::Rect;

STALLORA_REFLECT(ParentalPopup) {
    t.Base<FingerHelper>();
    t.Field("stylePopup", &ParentalPopup::stylePopup);
    t.Field("stylePopupClose", &ParentalPopup::stylePopupClose);
    t.Field("stylePopupCounter", &ParentalPopup::stylePopupCounter);
    t.Field("stylePopupOk", &ParentalPopup::stylePopupOk);
    t.Field("confirmDuration", &ParentalPopup::confirmDuration);
}

void ParentalPopup::Start() {
    SetTexts(LocaManager::GetString("PARENTAL_INFO"), LocaManager::GetString("PARENTAL_CONFIRM"));
    for (engine::GuiStyle* st : {&stylePopup, &stylePopupClose, &stylePopupCounter, &stylePopupOk}) {
        // A font set in the data wins; the universal one only fills a gap. SetFont runs in both
        // cases.
        if (!st->font) st->font = FontManager::GetFont(FontType::universal);
        FontManager::SetFont(*st);
    }
}

void ParentalPopup::SetTexts(const std::string& popup, const std::string& button) {
    popupText = popup;
    buttonText = button;
}

// Clears both kinds of hold and refills the countdown, so nothing held for an earlier link counts
// toward this one. With counter at 0 the slide starts again from the right edge.
void ParentalPopup::Show(const std::string& link) {
    counter = 0;
    fingerIndex = -1;
    m_keyHold = false;
    m_closeFinger = -1;
    confirmCounter = confirmDuration;
    destination = ExternalLink::Destination(link);
    show = true;
}

// Leaves counter alone: Update then slides the popup out, and active() stays true until it has
// gone.
void ParentalPopup::Hide() {
    show = false;
    fingerIndex = -1;
    m_keyHold = false;
    m_closeFinger = -1;
}

bool ParentalPopup::holding() const {
    return fingerIndex >= 0 || m_keyHold;
}

void ParentalPopup::Close() {
    FlurryHandler::LogEvent("CloseParentalPopup");
    Hide();
    if (NewsGUI* gui = gameObject()->GetComponent<NewsGUI>()) NewsGUI::OnCloseParentalPopup(gui->gateReturnState());
}

// Moves the popup-relative rectangle by the popup's current origin. Using SlideX, not the resting
// x, keeps the hit area under the button while it slides.
Rect ParentalPopup::CloseRectOnCanvas() const {
    Rect c = CloseRect();
    return {c.x + SlideX(), c.y + PopupRect().y, c.width, c.height};
}

// Centred, then pushed left by the right margin and up by the bottom one: on a canvas 1000 wide, a
// popup of 600 with a right margin of 20 gets x = 200 - 20 = 180.
Rect ParentalPopup::PopupRect() const {
    const float W = GuiScaling::scaledWidth(), H = GuiScaling::scaledHeight();
    const float w = stylePopup.fixedWidth, h = stylePopup.fixedHeight;
    return {(W - w) / 2 - stylePopup.margin.right, (H - h) / 2 - stylePopup.margin.bottom, w, h};
}

Rect ParentalPopup::CloseRect() const {
    const float w = stylePopupClose.fixedWidth, h = stylePopupClose.fixedHeight;
    return {stylePopup.fixedWidth - w - stylePopupClose.margin.right, stylePopupClose.margin.top, w, h};
}

Rect ParentalPopup::CounterRect() const {
    const float w = stylePopupCounter.fixedWidth, h = stylePopupCounter.fixedHeight;
    return {(stylePopup.fixedWidth - w) / 2, stylePopupCounter.margin.top, w, h};
}

Rect ParentalPopup::OkRect() const {
    const float w = stylePopupOk.fixedWidth, h = stylePopupOk.fixedHeight;
    return {(stylePopup.fixedWidth - w) / 2, stylePopupOk.margin.top, w, h};
}

// Blends from the canvas's right edge (counter 0) to the resting place (counter 1): with width
// 1000 and rest at 200, counter 0.5 gives 100 + 500 = 600.
float ParentalPopup::SlideX() const {
    return PopupRect().x * counter + GuiScaling::scaledWidth() * (1 - counter);
}

Rect ParentalPopup::OkRectOnCanvas() const {
    Rect ok = OkRect();
    Rect popup = PopupRect();
    return {ok.x + SlideX(), ok.y + popup.y, ok.width, ok.height};
}

void ParentalPopup::OnFingerDown(int finger, engine::Vector2 position) {
    if (!show) return;
    // The close button answers a tap that begins and ends on it (a pointer only: Enter and A hold).
    if (m_closeFinger < 0 && GuiScaling::IsFingerInScaledRect(position, CloseRectOnCanvas())) m_closeFinger = finger;
    // The first finger on the confirm button owns it; others are ignored until it lifts.
    if (fingerIndex >= 0) return;
    if (GuiScaling::IsFingerInScaledRect(position, OkRectOnCanvas())) {
        fingerIndex = finger;
        posFinger = position;
    }
}

void ParentalPopup::OnFingerUp(int finger, engine::Vector2 position) {
    if (finger == m_closeFinger) {
        m_closeFinger = -1;
        if (show && GuiScaling::IsFingerInScaledRect(position, CloseRectOnCanvas())) {
            Close();
            return;
        }
    }
    if (finger != fingerIndex) return;
    // Lifting early refills the whole countdown, so several short holds never add up.
    fingerIndex = -1;
    confirmCounter = confirmDuration;
}

void ParentalPopup::OnFingerMove(int finger, engine::Vector2 position, engine::Vector2) {
    if (finger == fingerIndex) posFinger = position;
}

void ParentalPopup::OnFingerHoldDown(int finger, engine::Vector2 position) {
    if (finger == fingerIndex) posFinger = position;
}

void ParentalPopup::Update() {
    UpdateFingers();
    // Unscaled: a popup that pauses the game must not freeze the gate, and a long frame counts.
    const float dt = engine::Time::unscaledDeltaTime;
    // Two units a second make the slide last half a second; the clamps stop a long frame from
    // overshooting.
    if (show)
        counter = std::min(1.0f, counter + 2 * dt);
    else
        counter = std::max(0.0f, counter - 2 * dt);
    // A grown-up on the keyboard or a controller holds Enter, Space or A: a press that begins while
    // the gate shows (not the one that opened it) and lasts without a break.
    using engine::Input;
    using engine::KeyCode;
    const bool keyDown = Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::Space) ||
                         Input::GetButtonDown(engine::GamepadButton::A);
    const bool keyHeld = Input::GetKey(KeyCode::Return) || Input::GetKey(KeyCode::Space) ||
                         Input::GetButton(engine::GamepadButton::A);
    if (show && keyDown && fingerIndex < 0) m_keyHold = true;
    // Changing from one of these keys to another keeps the hold as long as one of them is down.
    if (m_keyHold && !keyHeld) {
        m_keyHold = false;
        confirmCounter = confirmDuration;
    }
    // A key hold takes precedence over a finger, so using both at once does not count the time
    // twice.
    if (m_keyHold) {
        confirmCounter -= dt;
    } else if (fingerIndex >= 0) {
        if (GuiScaling::IsFingerInScaledRect(posFinger, OkRectOnCanvas())) {
            confirmCounter -= dt;
            engine::Log::Infof("in {}", confirmCounter);
        } else {
            // Sliding off refills the countdown but keeps the finger, so returning starts a full
            // hold without a new press.
            confirmCounter = confirmDuration;
            engine::Log::Infof("out {}", confirmCounter);
        }
    }
    if (confirmCounter <= 0 && show) {
        Hide();
        confirmCounter = confirmDuration;
        if (NewsGUI* gui = gameObject()->GetComponent<NewsGUI>()) gui->OnGatePassed();
    }
}

void ParentalPopup::Draw() {
    if (counter <= 0) return;
    // What lies behind steps back while the gate is up, and takes no taps.
    const engine::Color saved = engine::Gui::color;
    const float W = GuiScaling::scaledWidth(), H = GuiScaling::scaledHeight();
    engine::Gui::color = {0.16f, 0.1f, 0.04f, 0.5f * counter};
    engine::Gui::DrawTexture({-1, -1, W + 2, H + 2}, engine::Texture::White().get());
    engine::Gui::CatchPointer({-1, -1, W + 2, H + 2});
    // Later drawing uses this colour too, so the backdrop's tint must not stay set for the popup.
    engine::Gui::color = saved;
    Rect popup = PopupRect();
    popup.x = SlideX();
    engine::GuiStyle shadow;
    shadow.backgroundColor = {0.29f, 0.2f, 0.13f, 0.35f};
    shadow.cornerRadius = stylePopup.cornerRadius;
    engine::Gui::Box({popup.x, popup.y + 8, popup.width, popup.height}, "", &shadow);
    engine::Gui::Box(popup, popupText, &stylePopup);
    // The close, counter and confirm rectangles are relative to the popup, so they are only right
    // between here and EndGroup.
    engine::Gui::BeginGroup(popup);
    // The seconds still to hold; the whole time while nobody holds.
    int left = holding() ? static_cast<int>(std::floor(std::max(0.0f, confirmCounter))) + 1
                         : static_cast<int>(std::ceil(confirmDuration));
    // While held, 4.9999 and 4.0 both show 5, 3.99 shows 4 and 0.3 shows 1. Idle, 4.9999 rounds up
    // to 5, so the number does not jump when the hold begins.
    engine::Gui::Label(CounterRect(), std::to_string(left), &stylePopupCounter);
    // Where the link leads, so the grown-up knows what they let through.
    if (!destination.empty()) {
        engine::GuiStyle where = stylePopupCounter;
        where.fixedWidth = where.fixedHeight = 0;
        where.margin = {};
        where.fontSize = std::max(14, stylePopup.fontSize - 2);
        where.normal.textColor = stylePopup.normal.textColor;
        where.alignment = engine::TextAnchor::MiddleCenter;
        std::string text = LocaManager::GetString("PARENTAL_DESTINATION");
        // Only the first placeholder is filled, 6 being its length; a text without one is shown as
        // it is.
        if (size_t at = text.find("%HOST%"); at != std::string::npos) text.replace(at, 6, destination);
        engine::Gui::Label({24, CounterRect().y - 44, stylePopup.fixedWidth - 48, 40}, text, &where);
    }
    // Both react to the pointer through Update and the finger calls, drawn as boxes so they
    // take the pointer but not the keyboard focus: Enter and A belong to the hold.
    engine::GuiStyle close = stylePopupClose;
    if (m_closeFinger >= 0) close.normal = stylePopupClose.active;
    engine::Gui::Box(CloseRect(), "×", &close);
    const engine::GuiStyle& ok = stylePopupOk;
    engine::GuiStyle look = ok;
    // The pressed look follows holding(), so it stays while a finger has slid off, though the
    // countdown is then full again.
    if (holding()) look.normal = ok.active;
    engine::Gui::Box(OkRect(), buttonText, &look);
    engine::Gui::EndGroup();
}
