#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/event_system.h"

namespace engine {

class RectTransform;

// A clipped view over a taller content rectangle, dragged vertically; a released drag glides
// on with inertia (velocity decays by decelerationRate per second) and the content springs back
// inside its bounds.
class ScrollRect : public Component, public PointerHandler {
public:
    Ref<RectTransform> content;
    bool vertical = true;
    bool horizontal = false;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float elasticity = 0.1f;
    // Drawing and pointers are cut to this widget's rectangle.
    bool clip = true;

    Vector2 velocity() const { return m_velocity; }
    // 1 = top, 0 = bottom.
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float v);
    bool dragging() const { return m_dragging; }
    // The mouse wheel over the view: positive notches move towards the top.
    void Scroll(float notches);
    // Moves the content the least that brings a widget inside it fully into view.
    void ScrollIntoView(const RectTransform& item, float margin = 12);

    bool HandlesDrag() const override { return true; }
    void OnBeginDrag(const PointerEvent&) override;
    void OnDrag(const PointerEvent&) override;
    void OnEndDrag(const PointerEvent&) override;
    void LateUpdate() override;

private:
    float MaxScroll() const;
    Vector2 m_velocity{0};
    bool m_dragging = false;
};

} // namespace engine
