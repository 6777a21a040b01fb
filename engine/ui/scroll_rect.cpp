/*
 * Scrolls by moving the content's anchoredPosition, where y 0 is the top and MaxScroll() the
 * bottom. A drag moves the content directly and records a velocity; once it ends, LateUpdate
 * glides on with that velocity and pulls the content back inside its bounds. The wheel and the
 * direct setters clamp the position and clear the velocity, so an old glide cannot carry on from
 * the new place.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/data/reflect.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

STALLORA_REFLECT(ScrollRect) {
    t.Field("content", &ScrollRect::content);
    t.Field("vertical", &ScrollRect::vertical);
    t.Field("horizontal", &ScrollRect::horizontal);
    t.Field("inertia", &ScrollRect::inertia);
    t.Field("decelerationRate", &ScrollRect::decelerationRate);
    t.Field("elasticity", &ScrollRect::elasticity);
    t.Field("clip", &ScrollRect::clip);
}

namespace {
float ScaleOf(const Component& c) {
    Canvas* canvas = c.gameObject()->GetComponentInParent<Canvas>();
    return canvas ? canvas->scaleFactor() : 1.0f;
}
} // namespace

float ScrollRect::MaxScroll() const {
    auto* view = gameObject()->GetComponent<RectTransform>();
    if (!content || !view) return 0;
    // Content shorter than the view gives 0, which makes top and bottom the same place.
    return std::max(0.0f, content->canvasRect().height - view->canvasRect().height);
}

float ScrollRect::verticalNormalizedPosition() const {
    float m = MaxScroll();
    if (!content || m <= 0) return 1;
    return 1 - std::clamp(content->anchoredPosition.y / m, 0.0f, 1.0f);
}

void ScrollRect::SetVerticalNormalizedPosition(float v) {
    if (!content) return;
    content->anchoredPosition.y = (1 - std::clamp(v, 0.0f, 1.0f)) * MaxScroll();
    m_velocity = Vector2(0);
}

void ScrollRect::Scroll(float notches) {
    if (!content || !vertical) return;
    // 60 canvas units a notch, kept inside the bounds (no spring for the wheel).
    float y = content->anchoredPosition.y - notches * 60;
    content->anchoredPosition.y = std::clamp(y, 0.0f, MaxScroll());
    m_velocity = Vector2(0);
}

void ScrollRect::ScrollIntoView(const RectTransform& item, float margin) {
    auto* view = gameObject()->GetComponent<RectTransform>();
    if (!content || !view || !vertical) return;
    Rect v = view->canvasRect(), r = item.canvasRect();
    float y = content->anchoredPosition.y;
    // With y up, an item above the view needs the content lowered. An item top at 520 against a
    // view top at 500 takes 20 plus the margin off y. An item that sticks out at both ends is
    // aligned by its top.
    if (r.y + r.height > v.y + v.height)
        y -= r.y + r.height - (v.y + v.height) + margin;
    else if (r.y < v.y)
        y += v.y - r.y + margin;
    content->anchoredPosition.y = std::clamp(y, 0.0f, MaxScroll());
    m_velocity = Vector2(0);
}

void ScrollRect::OnBeginDrag(const PointerEvent&) {
    m_dragging = true;
    m_velocity = Vector2(0);
}

void ScrollRect::OnDrag(const PointerEvent& e) {
    if (!content) return;
    // The pointer moves in screen pixels and the content in canvas units.
    Vector2 d = e.delta / ScaleOf(*this);
    if (!vertical) d.y = 0;
    if (!horizontal) d.x = 0;
    // Beyond the ends the content follows the finger at half speed.
    float y = content->anchoredPosition.y;
    if (y < 0 || y > MaxScroll()) d *= 0.5f;
    content->anchoredPosition += d;
    float dt = std::max(Time::unscaledDeltaTime, 1e-4f);
    // Blending in 60% of the newest speed evens out jumps between single events. The floor on dt
    // above avoids a division by zero.
    m_velocity = glm::mix(m_velocity, d / dt, 0.6f);
}

void ScrollRect::OnEndDrag(const PointerEvent&) {
    m_dragging = false;
}

void ScrollRect::LateUpdate() {
    if (!content || m_dragging) return;
    float dt = Time::unscaledDeltaTime;
    if (dt <= 0) return;
    Vector2& pos = content->anchoredPosition;
    float maxY = MaxScroll();
    if (inertia) {
        pos += m_velocity * dt;
        // The power of dt makes the decay independent of frame rate: at 0.135, a speed of 1000 is
        // down to 135 after one second.
        m_velocity *= std::pow(decelerationRate, dt);
        if (glm::length(m_velocity) < 1) m_velocity = Vector2(0);
    } else {
        m_velocity = Vector2(0);
    }
    // Spring back inside the bounds.
    float target = std::clamp(pos.y, 0.0f, maxY);
    if (pos.y != target) {
        m_velocity.y = 0;
        // The share of the gap closed this frame. With elasticity 0.1 and a frame of 1/60 s it is
        // 1 - exp(-0.5), about 0.39.
        float k = 1 - std::exp(-dt / std::max(elasticity, 1e-3f) * 3);
        pos.y += (target - pos.y) * k;
        // The exponential approach only nears its target, so the last half unit is snapped.
        if (std::abs(target - pos.y) < 0.5f) pos.y = target;
    }
    if (!horizontal) pos.x = 0;
}

} // namespace engine
