#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/texture.h"
#include "engine/ui/event_system.h"

namespace engine {

class Graphic;
class Image;

// A named operation on an object, run by a widget ("OnUserClick" on "Popup").
struct WidgetCall {
    Ref<GameObject> target;
    std::string operation;
};

// A pressable widget. Its target graphic shows the normal, highlighted (hovered), pressed and
// disabled looks, as tints and, when given, as pictures swapped into the target image.
class Button : public Component, public PointerHandler {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.95f, 0.95f, 0.95f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.6f, 0.6f, 0.6f, 0.5f};
    std::shared_ptr<Texture> highlightedSprite, pressedSprite, disabledSprite;
    // Run on a click, in order.
    std::vector<WidgetCall> onClick;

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

private:
    void ApplyLook();
    std::vector<std::function<void()>> m_listeners;
    std::shared_ptr<Texture> m_normalSprite;
    bool m_pressed = false, m_hover = false;
};

} // namespace engine
