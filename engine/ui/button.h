#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/render/texture.h"
#include "engine/ui/selectable.h"

namespace engine {

class Graphic;
class Image;

// A named operation on an object, run by a widget ("OnUserClick" on "Popup").
struct WidgetCall {
    Ref<GameObject> target;
    std::string operation;
};

// A pressable widget. Its target graphic shows the normal, highlighted (hovered or focused),
// pressed and disabled looks, as tints and, when given, as pictures swapped into the target
// image. It also moves: it grows a little under the pointer or the focus, sinks when pressed
// and springs back (no motion with UiMotion::reducedMotion).
class Button : public Selectable {
public:
    Ref<Graphic> targetGraphic;
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{1.06f, 1.06f, 1.06f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.6f, 0.6f, 0.6f, 1};
    std::shared_ptr<Texture> highlightedSprite, pressedSprite, disabledSprite;
    // Drawn scales of the feedback: under the pointer or focus, and held down.
    float highlightScale = 1.04f;
    float pressedScale = 0.93f;
    // Run on a click, in order.
    std::vector<WidgetCall> onClick;
    // Runs on every press of every button (the game plays its click sound here).
    static inline std::function<void(Button&)> pressFeedback;

    enum class State { Normal, Highlighted, Pressed, Disabled };
    State state() const;
    void AddListener(std::function<void()> fn) { m_listeners.push_back(std::move(fn)); }
    void RemoveAllListeners() { m_listeners.clear(); }
    // What a click does: calls and listeners (when interactable).
    void Press();

    void Awake() override;
    void Update() override;
    void OnPointerDown(const PointerEvent&) override;
    void OnPointerUp(const PointerEvent&) override;
    void OnPointerClick(const PointerEvent&) override;
    void OnPointerEnter(const PointerEvent&) override { m_hover = true; }
    void OnPointerExit(const PointerEvent&) override { m_hover = false; }
    void OnDisable() override;
    void OnSubmit() override;
    float feedbackScale() const override { return m_scale; }

private:
    void ApplyLook();
    void Animate();
    std::vector<std::function<void()>> m_listeners;
    std::shared_ptr<Texture> m_normalSprite;
    bool m_pressed = false, m_hover = false;
    // A key press shows the pressed look for a moment.
    float m_submitLook = 0;
    float m_scale = 1, m_scaleVelocity = 0;
};

} // namespace engine
