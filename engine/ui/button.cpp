/*
 * Turns pointer, key and focus state into a button's look, motion and click actions. The pointer
 * and submit handlers set a few flags, state() reduces them to one State, and Update feeds that
 * into Animate for the scale and ApplyLook for tint and picture. Clicks, key submits and direct
 * calls meet in Press, which runs the shared feedback hook, then the onClick calls, then the
 * listeners added in code. EventSystem reads the scale back through feedbackScale() when it draws.
 */
#include "engine/ui/button.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/data/reflect.h"
#include "engine/platform/log.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_motion.h"

namespace engine {

STALLORA_REFLECT(WidgetCall) {
    t.Field("target", &WidgetCall::target);
    t.Field("operation", &WidgetCall::operation);
}

STALLORA_REFLECT(Button) {
    t.Base<Selectable>();
    t.Field("targetGraphic", &Button::targetGraphic);
    t.Field("normalColor", &Button::normalColor);
    t.Field("highlightedColor", &Button::highlightedColor);
    t.Field("pressedColor", &Button::pressedColor);
    t.Field("disabledColor", &Button::disabledColor);
    t.Field("highlightedSprite", &Button::highlightedSprite);
    t.Field("pressedSprite", &Button::pressedSprite);
    t.Field("disabledSprite", &Button::disabledSprite);
    t.Field("highlightScale", &Button::highlightScale);
    t.Field("pressedScale", &Button::pressedScale);
    t.Field("onClick", &Button::onClick);
    // Errors carry the index of the call, so a second entry without a target is reported at
    // onClick/1/target.
    t.Check([](const Button& b, ContentCheck& c) {
        for (size_t i = 0; i < b.onClick.size(); ++i) {
            const WidgetCall& call = b.onClick[i];
            const std::string at = "onClick/" + std::to_string(i);
            if (!call.target)
                c.Error(at + "/target", "the call has no target");
            else if (!HasOperation(*call.target, call.operation))
                c.Error(at + "/operation", "no component of \"" + call.target->name +
                                               "\" has an operation \"" + call.operation + "\"");
        }
    });
    t.Op("Press", &Button::Press);
}

STALLORA_STATIC_RESET({ Button::pressFeedback = nullptr; });

namespace {
// How long a key press shows the pressed look.
constexpr float kSubmitLook = 0.1f;
} // namespace

void Button::Awake() {
    if (!targetGraphic) targetGraphic = gameObject()->GetComponent<Graphic>();
    ApplyLook();
}

Button::State Button::state() const {
    // The first match wins: a disabled button looks disabled even while held, and a press hides
    // the hover look.
    if (!interactable) return State::Disabled;
    if (m_pressed || m_submitLook > 0) return State::Pressed;
    if (m_hover || hasVisibleFocus()) return State::Highlighted;
    return State::Normal;
}

void Button::Press() {
    if (!IsInteractable()) return;
    if (pressFeedback) pressFeedback(*this);
    for (auto& call : onClick) {
        if (!call.target) {
            Log::Warningf("button {}: the object for \"{}\" is gone", name(), call.operation);
            continue;
        }
        call.target->SendMessage(call.operation);
    }
    // Listeners may remove listeners.
    auto listeners = m_listeners;
    for (auto& fn : listeners)
        fn();
}

void Button::OnPointerDown(const PointerEvent&) {
    if (IsInteractable()) m_pressed = true;
}

void Button::OnPointerUp(const PointerEvent&) {
    // Cleared without asking IsInteractable(), so a button turned off while held doesn't stay
    // pressed. EventSystem also sends this when a press becomes a drag.
    m_pressed = false;
}

void Button::OnPointerClick(const PointerEvent&) {
    Press();
}

void Button::OnSubmit() {
    if (!IsInteractable()) return;
    // A key submit doesn't set m_pressed, so a timer stands in for it; Animate counts it down,
    // about six frames at 60 per second.
    m_submitLook = kSubmitLook;
    Press();
}

void Button::OnDisable() {
    m_pressed = m_hover = false;
    m_submitLook = 0;
    m_scale = 1;
    m_scaleVelocity = 0;
    ApplyLook();
}

void Button::Update() {
    // Animate goes first so that a key press timing out in this frame already loses its pressed
    // look in ApplyLook.
    Animate();
    ApplyLook();
}

void Button::Animate() {
    float dt = UiMotion::DeltaTime();
    if (m_submitLook > 0) m_submitLook -= dt;
    State s = state();
    float target = s == State::Pressed ? pressedScale : s == State::Highlighted ? highlightScale : 1.0f;
    if (UiMotion::reducedMotion) {
        m_scale = 1;
        m_scaleVelocity = 0;
        return;
    }
    // Stiff and a little bouncy: it sinks at once and springs back with a small overshoot.
    UiMotion::Spring(m_scale, m_scaleVelocity, target, 38.0f, 0.45f, dt);
}

void Button::ApplyLook() {
    Graphic* g = targetGraphic.get();
    if (!g) return;
    State s = state();
    g->tint = s == State::Disabled      ? disabledColor
              : s == State::Pressed     ? pressedColor
              : s == State::Highlighted ? highlightedColor
                                        : normalColor;
    // A picture that is none of the three state pictures counts as the new normal look, so a
    // sprite assigned elsewhere is picked up at the next call.
    if (auto* img = dynamic_cast<Image*>(g)) {
        // The image's own picture is the normal look; state pictures replace it while they last.
        if (!m_normalSprite || (img->sprite != highlightedSprite && img->sprite != pressedSprite &&
                                img->sprite != disabledSprite))
            m_normalSprite = img->sprite;
        // A state without its own picture falls back to the normal one: pressed without
        // pressedSprite shows m_normalSprite even under the pointer, not highlightedSprite.
        const std::shared_ptr<Texture>& want = s == State::Disabled && disabledSprite ? disabledSprite
                                               : s == State::Pressed && pressedSprite ? pressedSprite
                                               : s == State::Highlighted && highlightedSprite
                                                   ? highlightedSprite
                                                   : m_normalSprite;
        img->sprite = want;
    }
}

} // namespace engine
