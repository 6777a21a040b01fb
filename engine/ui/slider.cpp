/*
 * Turns input into a slider value or a switch state and draws it by moving anchors. Slider
 * presses, drags and keys all end in SetValue, which limits the value, redraws and then notifies.
 * A Toggle is flipped by the Button beside it, and its Update moves the knob towards the new state
 * over the following frames. Both run their stored widget calls first and the code listeners after
 * them.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/data/reflect.h"
#include "engine/platform/log.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_motion.h"

namespace engine {

STALLORA_REFLECT(Slider) {
    t.Base<Selectable>();
    t.Field("minValue", &Slider::minValue);
    t.Field("maxValue", &Slider::maxValue);
    t.Field("value", &Slider::value);
    t.Field("wholeNumbers", &Slider::wholeNumbers);
    t.Field("keyStep", &Slider::keyStep);
    t.Field("fillRect", &Slider::fillRect);
    t.Field("handleRect", &Slider::handleRect);
    t.Field("onValueChanged", &Slider::onValueChanged);
}

STALLORA_REFLECT(Toggle) {
    t.Field("isOn", &Toggle::isOn);
    t.Field("background", &Toggle::background);
    t.Field("onColor", &Toggle::onColor);
    t.Field("offColor", &Toggle::offColor);
    t.Field("knob", &Toggle::knob);
    t.Field("onValueChanged", &Toggle::onValueChanged);
}

namespace {
void RunCalls(const Component& from, const std::vector<WidgetCall>& calls) {
    for (const WidgetCall& call : calls) {
        // A missing target is logged and skipped, and the calls after it still run.
        if (!call.target) {
            Log::Warningf("{}: the object for \"{}\" is gone", from.name(), call.operation);
            continue;
        }
        call.target->SendMessage(call.operation);
    }
}
} // namespace

// ---------------------------------------------------------------- Slider

void Slider::Awake() {
    // std::clamp needs its lower bound first, so the ends are sorted in case minValue is above
    // maxValue.
    value = std::clamp(value, std::min(minValue, maxValue), std::max(minValue, maxValue));
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetValue(float v, bool notify) {
    v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    if (wholeNumbers) v = std::round(v);
    // Compared after clamping and rounding, so dragging from 3.2 to 3.4 with whole numbers stays
    // at 3 and notifies nobody.
    if (v == value) return;
    value = v;
    UpdateVisuals();
    if (!notify) return;
    RunCalls(*this, onValueChanged);
    // Iterating over a copy lets a listener add another one without invalidating this loop.
    auto listeners = m_listeners;
    for (auto& fn : listeners)
        fn(value);
}

void Slider::SetFromScreen(float x) {
    auto* rt = gameObject()->GetComponent<RectTransform>();
    if (!rt || !IsInteractable()) return;
    Rect r = rt->screenRect();
    if (r.width <= 0) return;
    // On a widget from 100 to 300 pixels with a range of 0 to 10, a press at 150 gives 2.5. Beyond
    // the edges the value holds at that end.
    SetValue(minValue + (maxValue - minValue) * std::clamp((x - r.x) / r.width, 0.0f, 1.0f));
}

void Slider::OnPointerDown(const PointerEvent& e) {
    SetFromScreen(e.position.x);
}

void Slider::OnDrag(const PointerEvent& e) {
    SetFromScreen(e.position.x);
}

bool Slider::OnNavigate(NavDirection dir) {
    if (dir != NavDirection::Left && dir != NavDirection::Right) return false;
    float step = keyStep > 0 ? keyStep : (maxValue - minValue) / 10;
    // A range of 0 to 4 has a default step of 0.4, which would round to 0 and leave the keys dead,
    // hence the minimum of 1.
    if (wholeNumbers) step = std::max(1.0f, std::round(step));
    SetValue(value + (dir == NavDirection::Right ? step : -step));
    // The key counts as used even when the value is already at its end.
    return true;
}

void Slider::LateUpdate() {
    // Repeated each frame so that a value or range written straight into the public fields shows
    // too.
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    float t = normalizedValue();
    if (fillRect) {
        fillRect->anchorMin.x = 0;
        fillRect->anchorMax.x = t;
    }
    // Equal anchors give the handle no span to stretch over, so only its position follows the
    // value.
    if (handleRect) handleRect->anchorMin.x = handleRect->anchorMax.x = t;
}

// ---------------------------------------------------------------- Toggle

void Toggle::Awake() {
    if (auto* button = gameObject()->GetComponent<Button>()) {
        // The button keeps this listener, so it holds a Ref and tests it in case the toggle has
        // gone by the time of a press.
        Ref<Toggle> self(this);
        button->AddListener([self] {
            if (self) self->SetIsOn(!self->isOn);
        });
    }
    m_knob = isOn ? 1.0f : 0.0f;
    UpdateVisuals(true);
}

void Toggle::SetIsOn(bool on, bool notify) {
    if (on == isOn) return;
    isOn = on;
    if (!notify) {
        // A silent change jumps to its end at once; a notified one leaves the glide to Update.
        UpdateVisuals(true);
        return;
    }
    RunCalls(*this, onValueChanged);
    auto listeners = m_listeners;
    for (auto& fn : listeners)
        fn(isOn);
}

void Toggle::Update() {
    UpdateVisuals(UiMotion::reducedMotion);
}

void Toggle::UpdateVisuals(bool snap) {
    float target = isOn ? 1.0f : 0.0f;
    if (snap) {
        m_knob = target;
        m_knobVelocity = 0;
    } else {
        UiMotion::Spring(m_knob, m_knobVelocity, target, 30.0f, 0.7f, UiMotion::DeltaTime());
    }
    // Damping below 1 lets m_knob overshoot, so the colour blend is clamped while the knob itself
    // may swing slightly past its end.
    if (background) background->color = Color::Lerp(offColor, onColor, std::clamp(m_knob, 0.0f, 1.0f));
    if (knob) {
        // The knob's anchors slide from the left end to the right end of the track.
        float half = (knob->anchorMax.x - knob->anchorMin.x) * 0.5f;
        // A knob 0.4 wide has its centre run from 0.2 to 0.8; at m_knob 0.5 its anchors are 0.3
        // and 0.7, the same width as before.
        float lo = half, hi = 1 - half;
        float c = lo + (hi - lo) * m_knob;
        knob->anchorMin.x = c - half;
        knob->anchorMax.x = c + half;
    }
}

} // namespace engine
