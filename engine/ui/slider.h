#pragma once

#include <functional>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/selectable.h"

namespace engine {

class RectTransform;

// A value between minValue and maxValue set by pressing or dragging along the widget, or with
// Left and Right while it has the navigation focus (Up and Down move the focus on). The fill
// stretches from the left edge to the value and the handle sits on it.
class Slider : public Selectable {
public:
    float minValue = 0;
    float maxValue = 1;
    float value = 0;
    bool wholeNumbers = false;
    // How far one key press moves it; 0 = a tenth of the range.
    float keyStep = 0;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    // Run when the value changes, in order.
    std::vector<WidgetCall> onValueChanged;

    void SetValue(float v, bool notify = true);
    float normalizedValue() const;
    void AddListener(std::function<void(float)> fn) { m_listeners.push_back(std::move(fn)); }

    void Awake() override;
    void LateUpdate() override;
    void OnPointerDown(const PointerEvent& e) override;
    bool HandlesDrag() const override { return true; }
    void OnDrag(const PointerEvent& e) override;
    bool OnNavigate(NavDirection dir) override;

private:
    void SetFromScreen(float x);
    void UpdateVisuals();
    std::vector<std::function<void(float)>> m_listeners;
};

// The on/off state of a switch. It rides on a Button on the same object: every press flips it.
// The background takes onColor or offColor and the knob glides between the two ends.
class Toggle : public Component {
public:
    bool isOn = false;
    Ref<Graphic> background;
    Color onColor{0.44f, 0.66f, 0.36f, 1};
    Color offColor{0.72f, 0.66f, 0.58f, 1};
    Ref<RectTransform> knob;
    // Run when the state changes.
    std::vector<WidgetCall> onValueChanged;

    void SetIsOn(bool on, bool notify = true);
    void AddListener(std::function<void(bool)> fn) { m_listeners.push_back(std::move(fn)); }

    void Awake() override;
    void Update() override;

private:
    void UpdateVisuals(bool snap);
    std::vector<std::function<void(bool)>> m_listeners;
    float m_knob = 0, m_knobVelocity = 0;
};

} // namespace engine
