#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/input/gestures.h"
#include "engine/input/input.h"
#include "engine/render/draw2d.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/gui.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/vertical_layout_group.h"

namespace engine {

namespace {

Ref<GameObject> g_focus;
// Pointers held down on widgets, by id, for IsPointerCaptured.
std::vector<int> g_captured;

struct Hit {
    GameObject* object;
    Rect rect;
    bool clipped;
    Rect clip;
};

// Visits a widget tree in drawing order; `fn` gets each active graphic with its screen rectangle
// and the clip rectangle of the scroll views around it (none when unclipped). With `draw` the
// clips are also pushed onto the frame's flat drawing.
template <class Fn> void VisitWidgets(GameObject* g, bool draw, std::vector<Rect>& clips, Fn&& fn) {
    if (!g->activeInHierarchy()) return;
    auto* rt = g->GetComponent<RectTransform>();
    Rect r = rt ? rt->screenRect() : Rect{};
    if (rt)
        for (Graphic* gr : g->GetComponents<Graphic>())
            if (gr->enabled()) fn(gr, r, clips.empty() ? nullptr : &clips.back());
    auto* scroll = g->GetComponent<ScrollRect>();
    bool clip = rt && scroll && scroll->enabled() && scroll->clip;
    if (clip) {
        clips.push_back(clips.empty() ? r : Intersection(r, clips.back()));
        if (draw) Draw2D::Get().PushClip(r);
    }
    for (Transform* c : g->transform().children())
        VisitWidgets(c->gameObject(), draw, clips, fn);
    if (clip) {
        clips.pop_back();
        if (draw) Draw2D::Get().PopClip();
    }
}

void LayoutTree(GameObject* g) {
    if (!g->activeInHierarchy()) return;
    // Children first: a parent's list needs its children's final sizes.
    for (Transform* c : g->transform().children())
        LayoutTree(c->gameObject());
    for (VerticalLayoutGroup* l : g->GetComponents<VerticalLayoutGroup>())
        if (l->enabled()) l->Apply();
}

std::vector<Hit> CollectHits() {
    std::vector<Hit> hits;
    std::vector<Rect> clips;
    for (Canvas* c : Canvas::Sorted()) {
        VisitWidgets(c->gameObject(), false, clips, [&](Graphic* gr, const Rect& r, const Rect* clip) {
            if (gr->raycastTarget)
                hits.push_back({gr->gameObject(), r, clip != nullptr, clip ? *clip : Rect{}});
        });
    }
    return hits;
}

std::vector<PointerHandler*> HandlersOn(GameObject* g) {
    std::vector<PointerHandler*> out;
    for (auto& c : g->components())
        if (c->enabled())
            if (auto* h = dynamic_cast<PointerHandler*>(c.get())) out.push_back(h);
    return out;
}

// The object at or above `from` with a pointer handler (a drag handler when asked).
GameObject* FindHandler(GameObject* from, bool drag) {
    for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent())
        for (PointerHandler* h : HandlersOn(t->gameObject()))
            if (!drag || h->HandlesDrag()) return t->gameObject();
    return nullptr;
}

template <class Fn> void Send(GameObject* g, bool dragOnly, Fn&& fn) {
    if (!g || !g->activeInHierarchy()) return;
    for (PointerHandler* h : HandlersOn(g))
        if (!dragOnly || h->HandlesDrag()) fn(*h);
}

} // namespace

STALLORA_STATIC_RESET({
    g_focus.reset();
    g_captured.clear();
});

GameObject* EventSystem::RaycastWidget(Vector2 p) {
    // Immediate-mode screens draw over every widget and take their pointers first.
    if (Gui::CatchesPointer(p)) return nullptr;
    auto hits = CollectHits();
    for (auto it = hits.rbegin(); it != hits.rend(); ++it) {
        const Rect& r = it->rect;
        bool inside = p.x >= r.x && p.y >= r.y && p.x <= r.x + r.width && p.y <= r.y + r.height;
        if (inside && it->clipped) inside = it->clip.Contains(p);
        if (inside) return it->object;
    }
    return nullptr;
}

bool EventSystem::IsPointerOverWidget(Vector2 screen) {
    return Gui::CatchesPointer(screen) || RaycastWidget(screen) != nullptr;
}

bool EventSystem::IsPointerCaptured(int pointerId) {
    return std::find(g_captured.begin(), g_captured.end(), pointerId) != g_captured.end();
}

GameObject* EventSystem::focused() {
    return g_focus.get();
}

void EventSystem::SetFocus(GameObject* g) {
    g_focus = g;
}

void EventSystem::UpdateLayout() {
    for (Canvas* c : Canvas::Sorted())
        LayoutTree(c->gameObject());
}

void EventSystem::Press(Pointer& p, Vector2 pos) {
    p.down = true;
    p.position = p.press = pos;
    p.dragging = false;
    GameObject* hit = RaycastWidget(pos);
    p.hitAtPress = hit;
    p.pressTarget = FindHandler(hit, false);
    if (hit) g_captured.push_back(p.id);
    // A press outside the focused field takes the keyboard from it.
    if (g_focus && (!hit || !hit->transform().IsChildOf(&g_focus->transform()))) g_focus.reset();
    PointerEvent e{p.id, pos, pos, {0, 0}, false};
    Send(p.pressTarget, false, [&](PointerHandler& h) { h.OnPointerDown(e); });
}

void EventSystem::Move(Pointer& p, Vector2 pos) {
    Vector2 delta = pos - p.position;
    p.position = pos;
    PointerEvent e{p.id, pos, p.press, delta, p.dragging};
    if (p.id == -1 && !p.down) {
        GameObject* hover = FindHandler(RaycastWidget(pos), false);
        if (hover != p.hover.get()) {
            Send(p.hover, false, [&](PointerHandler& h) { h.OnPointerExit(e); });
            p.hover = hover;
            Send(hover, false, [&](PointerHandler& h) { h.OnPointerEnter(e); });
        }
    }
    if (!p.down || !p.hitAtPress) return;
    if (!p.dragging && glm::length(pos - p.press) > Gestures::kTapSlop) {
        p.dragging = true;
        p.dragTarget = FindHandler(p.hitAtPress, true);
        // A drag is not a click: the pressed widget lets go.
        PointerEvent up{p.id, pos, p.press, delta, true};
        Send(p.pressTarget, false, [&](PointerHandler& h) { h.OnPointerUp(up); });
        p.pressTarget.reset();
        e.dragging = true;
        e.delta = pos - p.press;
        Send(p.dragTarget, true, [&](PointerHandler& h) { h.OnBeginDrag(e); });
    }
    if (p.dragging && delta != Vector2(0)) Send(p.dragTarget, true, [&](PointerHandler& h) { h.OnDrag(e); });
}

void EventSystem::Release(Pointer& p, Vector2 pos) {
    if (pos != p.position) Move(p, pos);
    PointerEvent e{p.id, pos, p.press, {0, 0}, p.dragging};
    if (p.dragging) {
        Send(p.dragTarget, true, [&](PointerHandler& h) { h.OnEndDrag(e); });
    } else if (GameObject* target = p.pressTarget.get()) {
        Send(target, false, [&](PointerHandler& h) { h.OnPointerUp(e); });
        GameObject* now = FindHandler(RaycastWidget(pos), false);
        if (now == target) Send(target, false, [&](PointerHandler& h) { h.OnPointerClick(e); });
    }
    std::erase(g_captured, p.id);
    p.down = false;
    p.dragging = false;
    p.pressTarget.reset();
    p.dragTarget.reset();
    p.hitAtPress.reset();
}

void EventSystem::BeginFrame() {
    UpdateLayout();
    auto find = [&](int id) -> Pointer& {
        for (auto& p : m_pointers)
            if (p.id == id) return p;
        m_pointers.push_back({});
        m_pointers.back().id = id;
        return m_pointers.back();
    };
    // The mouse.
    Pointer& mouse = find(-1);
    Vector2 mp = Input::mousePosition();
    if (Input::GetMouseButtonDown(0))
        Press(mouse, mp);
    else if (mp != mouse.position)
        Move(mouse, mp);
    if (Input::GetMouseButtonUp(0) && mouse.down) Release(mouse, mp);
    if (float wheel = Input::mouseScrollDelta(); wheel != 0)
        if (GameObject* hit = RaycastWidget(mp))
            if (auto* scroll = hit->GetComponentInParent<ScrollRect>(); scroll && scroll->enabled())
                scroll->Scroll(wheel);
    // Fingers.
    for (const Touch& t : Input::touches()) {
        Pointer& p = find(t.fingerId);
        switch (t.phase) {
        case TouchPhase::Began:
            Press(p, t.position);
            break;
        case TouchPhase::Moved:
            Move(p, t.position);
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            if (p.down) Release(p, t.position);
            break;
        default:
            break;
        }
    }
    std::erase_if(m_pointers, [](const Pointer& p) { return p.id != -1 && !p.down; });
}

void EventSystem::Render() {
    // One search for the canvases serves both the layout pass and the drawing.
    const std::vector<Canvas*> canvases = Canvas::Sorted();
    for (Canvas* c : canvases)
        LayoutTree(c->gameObject());
    Draw2D& d = Draw2D::Get();
    for (Canvas* c : canvases) {
        float s = c->scaleFactor();
        std::vector<Rect> clips;
        VisitWidgets(c->gameObject(), true, clips,
                     [&](Graphic* g, const Rect& r, const Rect*) { g->Draw(d, r, s); });
    }
}

namespace {

// Widgets show at the centre of their rectangle.
[[maybe_unused]] const int s_locator = AddScreenLocator([](GameObject& g) -> std::optional<Vector2> {
    auto* rt = g.GetComponent<RectTransform>();
    if (!rt || !rt->canvas()) return std::nullopt;
    return rt->screenRect().center();
});

} // namespace

STALLORA_SYSTEMS(60, [](Runtime& r) { r.world().AddSystem(std::make_unique<EventSystem>()); });

} // namespace engine
