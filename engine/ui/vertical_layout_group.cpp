/*
 * Places children with a running cursor: y is the distance from this widget's top edge to the next
 * child's top edge. Inactive children and those without a RectTransform take no room. Without a
 * RectTransform on this object nothing is moved.
 */
#include "engine/ui/vertical_layout_group.h"

#include "engine/core/game_object.h"
#include "engine/data/reflect.h"
#include "engine/ui/rect_transform.h"

namespace engine {

STALLORA_REFLECT(VerticalLayoutGroup) {
    t.Field("spacing", &VerticalLayoutGroup::spacing);
    t.Field("paddingLeft", &VerticalLayoutGroup::paddingLeft);
    t.Field("paddingRight", &VerticalLayoutGroup::paddingRight);
    t.Field("paddingTop", &VerticalLayoutGroup::paddingTop);
    t.Field("paddingBottom", &VerticalLayoutGroup::paddingBottom);
    t.Field("childControlWidth", &VerticalLayoutGroup::childControlWidth);
    t.Field("fitHeight", &VerticalLayoutGroup::fitHeight);
}

void VerticalLayoutGroup::Apply() {
    auto* self = gameObject()->GetComponent<RectTransform>();
    if (!self) return;
    float y = paddingTop;
    bool first = true;
    for (Transform* child : transform().children()) {
        GameObject* g = child->gameObject();
        if (!g->activeSelf()) continue;
        auto* rt = g->GetComponent<RectTransform>();
        if (!rt) continue;
        // Spacing goes only between children: heights 40 and 60, spacing 8 and paddings of 10 end
        // at y = 118, so fitHeight sets 128.
        if (!first) y += spacing;
        first = false;
        float h = rt->sizeDelta.y;
        if (childControlWidth) {
            rt->anchorMin = {0, 1};
            rt->anchorMax = {1, 1};
            rt->sizeDelta.x = -(paddingLeft + paddingRight);
            // Counts on the centre pivot set below: paddings 10 and 30 in a parent 200 wide give a
            // width offset of -40 and x = -10, so the child spans 10 to 170.
            rt->anchoredPosition = {(paddingLeft - paddingRight) * 0.5f, -y};
        } else {
            rt->anchorMin = rt->anchorMax = {0, 1};
            rt->anchoredPosition = {paddingLeft + rt->sizeDelta.x * rt->pivot.x, -y};
        }
        // With the pivot on the top edge, -y is where the child's top lies.
        rt->pivot = {rt->pivot.x, 1};
        if (childControlWidth) rt->pivot.x = 0.5f;
        y += h;
    }
    if (fitHeight) self->SetSizeWithCurrentAnchors(true, y + paddingBottom);
}

} // namespace engine
