#include "engine/ui/event_system.h"

#include <algorithm>
#include <optional>

#include "engine/core/game_object.h"
#include "engine/input/gestures.h"
#include "engine/input/input.h"
#include "engine/render/draw2d.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/gui.h"
#include "engine/ui/navigation.h"
#include "engine/ui/selectable.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/vertical_layout_group.h"

namespace engine {

namespace {

Ref<GameObject> g_focus;
// Pointers held down on widgets, by id, for IsPointerCaptured.
std::vector<int> g_captured;

// What a widget inherits from the widgets around it while the tree is visited.
struct Inherited {
    RectTransform::Placement place;
    float alpha = 1;
    bool blocks = true;
    // The nearest canvas's own rectangle: what a widget below an object without a rectangle is
    // placed in (as RectTransform::screenRect does).
    Rect canvasRoot;
};

// Visits a widget tree in drawing order; `fn` gets each active graphic with its screen rectangle,
// the scale it is drawn at, whether pointers may hit it, and the clip rectangle of the scroll
// views around it (none when unclipped). With `draw` the clips are also pushed onto the frame's
// flat drawing and buttons' press feedback is drawn (pointers ignore it); `after` runs once a
// node's subtree is done.
template <class Fn, class After>
void VisitWidgets(GameObject* g, const Inherited& up, float canvasScale, bool draw, std::vector<Rect>& clips,
                  Fn&& fn, After&& after) {
    if (!g->activeInHierarchy()) return;
    Inherited here = up;
    auto* canvas = g->GetComponent<Canvas>();
    auto* rt = g->GetComponent<RectTransform>();
    if (rt) here.place = rt->PlaceIn(up.place);
    // A canvas inside a tree starts its own units and scale for itself and what it holds.
    if (canvas) canvasScale = canvas->scaleFactor();
    for (CanvasGroup* cg : g->GetComponents<CanvasGroup>()) {
        if (!cg->enabled()) continue;
        here.alpha *= std::clamp(cg->alpha, 0.0f, 1.0f);
        here.blocks = here.blocks && cg->blocksRaycasts;
    }
    if (draw && rt && rt->motionScale != 1) here.place = here.place.ScaledAboutCentre(rt->motionScale);
    if (auto* sel = g->GetComponent<Selectable>()) {
        if (!sel->interactable) here.alpha *= sel->disabledAlpha;
        if (draw && sel->feedbackScale() != 1) here.place = here.place.ScaledAboutCentre(sel->feedbackScale());
    }
    Rect v = here.place.visual();
    Rect r{v.x * canvasScale, v.y * canvasScale, v.width * canvasScale, v.height * canvasScale};
    float drawScale = canvasScale * here.place.scale.y;
    // Invisible is not absent: a dialog fading in already keeps pointers from what lies below.
    if (rt && (here.alpha > 0.001f || !draw))
        for (Graphic* gr : g->GetComponents<Graphic>())
            if (gr->enabled()) {
                gr->groupAlpha = here.alpha;
                fn(gr, r, drawScale, here.blocks, clips.empty() ? nullptr : &clips.back());
            }
    auto* scroll = g->GetComponent<ScrollRect>();
    bool clip = rt && scroll && scroll->enabled() && scroll->clip;
    if (clip) {
        clips.push_back(clips.empty() ? r : Intersection(r, clips.back()));
        if (draw) Draw2D::Get().PushClip(r);
    }
    Inherited below = here;
    if (canvas) below.canvasRoot = canvas->rootRect();
    if (canvas || !rt) {
        below.place = {};
        below.place.layout = below.canvasRoot;
    }
    for (Transform* c : g->transform().children())
        VisitWidgets(c->gameObject(), below, canvasScale, draw, clips, fn, after);
    if (clip) {
        clips.pop_back();
        if (draw) Draw2D::Get().PopClip();
    }
    after(g, r, drawScale);
}

Inherited CanvasRoot(Canvas* c) {
    Inherited root;
    root.place.layout = root.canvasRoot = c->rootRect();
    return root;
}

void LayoutTree(GameObject* g) {
    if (!g->activeInHierarchy()) return;
    // Children first: a parent's list needs its children's final sizes.
    for (Transform* c : g->transform().children())
        LayoutTree(c->gameObject());
    for (VerticalLayoutGroup* l : g->GetComponents<VerticalLayoutGroup>())
        if (l->enabled()) l->Apply();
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

EventSystem::Hits::Hits() {
    std::vector<Rect> clips;
    for (Canvas* c : Canvas::Sorted()) {
        VisitWidgets(
            c->gameObject(), CanvasRoot(c), c->scaleFactor(), false, clips,
            [&](Graphic* gr, const Rect& r, float, bool blocks, const Rect* clip) {
                if (gr->raycastTarget && blocks)
                    m_hits.push_back({gr->gameObject(), r, clip != nullptr, clip ? *clip : Rect{}});
            },
            [](GameObject*, const Rect&, float) {});
    }
}

GameObject* EventSystem::Hits::At(Vector2 p, bool ignoreClip) const {
    // Immediate-mode screens draw over every widget and take their pointers first.
    if (Gui::CatchesPointer(p)) return nullptr;
    for (auto it = m_hits.rbegin(); it != m_hits.rend(); ++it) {
        const Rect& r = it->rect;
        bool inside = p.x >= r.x && p.y >= r.y && p.x <= r.x + r.width && p.y <= r.y + r.height;
        if (inside && it->clipped && !ignoreClip) inside = it->clip.Contains(p);
        if (inside) return it->object;
    }
    return nullptr;
}

GameObject* EventSystem::RaycastWidget(Vector2 p) {
    return Hits().At(p);
}

GameObject* EventSystem::HandlerOf(GameObject* widget) {
    return FindHandler(widget, false);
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

void EventSystem::ForEachGraphic(const std::function<void(Graphic&, const Rect&, float, const Rect*)>& fn) {
    const std::vector<Canvas*> canvases = Canvas::Sorted();
    for (Canvas* c : canvases)
        LayoutTree(c->gameObject());
    for (Canvas* c : canvases) {
        std::vector<Rect> clips;
        VisitWidgets(
            c->gameObject(), CanvasRoot(c), c->scaleFactor(), false, clips,
            [&](Graphic* g, const Rect& r, float scale, bool, const Rect* clip) { fn(*g, r, scale, clip); },
            [](GameObject*, const Rect&, float) {});
    }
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
    GameObject* focus = Navigation::focusVisible() ? Navigation::selected() : nullptr;
    for (Canvas* c : canvases) {
        float s = c->scaleFactor();
        std::vector<Rect> clips;
        std::optional<std::pair<Rect, float>> ring;
        VisitWidgets(
            c->gameObject(), CanvasRoot(c), s, true, clips,
            [&](Graphic* g, const Rect& r, float scale, bool, const Rect*) { g->Draw(d, r, scale); },
            [&](GameObject* g, const Rect& r, float scale) {
                if (g == focus) ring.emplace(r, scale);
            });
        // Over the focused widget and what it holds, under any canvas above.
        if (ring) Navigation::DrawFocusRing(d, ring->first, ring->second);
    }
}

void EventSystem::EndFrame() {
    Font::PreparePending(0.002);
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
