#include "engine/ui/navigation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/platform/log.h"
#include "engine/render/draw2d.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/event_system.h"
#include "engine/ui/gui.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_motion.h"

namespace engine {

namespace {

struct NavState {
    Ref<GameObject> selected;
    bool visible = false;
    bool arrows = true;
    // Where the focus was before a dialog covered it, most recent last.
    std::vector<Ref<GameObject>> history;
    int heldDirection = -1;
    float repeatIn = 0;
    // The immediate-mode button with the focus (by its order of drawing), -1 when a widget has it.
    int guiFocus = -1;
    // A text field had the keyboard when this frame began: Escape gives up the typing only.
    bool typing = false;
    // The focus went to the first thing at hand because neither an earlier place nor a
    // screen's default could be reached (a scene still fading in): they win once they can.
    bool makeshift = false;
    // A scene takes keys while no widget has the focus, and it holds the focus now.
    bool sceneMode = false;
    // The controller moves the focus while the arrow keys are the world's.
    bool pad = false;
    bool onScene = false;
    // The frame the scene got the focus: the key that closed a dialog is not the scene's too.
    uint64_t sceneSince = 0;
};

NavState& S() {
    static NavState s;
    return s;
}

// A held direction repeats after this long, then this often.
constexpr float kRepeatDelay = 0.4f;
constexpr float kRepeatEvery = 0.1f;
// The stick counts as pushed beyond this.
constexpr float kStickThreshold = 0.5f;
constexpr size_t kHistory = 16;

Selectable* SelectableOn(GameObject* g) {
    return g ? g->GetComponent<Selectable>() : nullptr;
}

bool Reachable(const Selectable& s, const EventSystem::Hits& hits) {
    if (!s.IsInteractable()) return false;
    auto* rt = s.gameObject()->GetComponent<RectTransform>();
    if (!rt || !rt->canvas()) return false;
    Rect r = rt->screenRect();
    if (r.width <= 0 || r.height <= 0) return false;
    // Several points, so that a widget partly under another (a delete button on a slot) counts.
    static const Vector2 points[] = {{0.5f, 0.5f}, {0.25f, 0.5f}, {0.75f, 0.5f}, {0.5f, 0.25f}, {0.5f, 0.75f},
                                     {0.15f, 0.15f}, {0.85f, 0.85f}};
    for (Vector2 f : points) {
        Vector2 p(r.x + r.width * f.x, r.y + r.height * f.y);
        if (EventSystem::HandlerOf(hits.At(p, true)) == s.gameObject()) return true;
    }
    return false;
}

Rect ScreenRect(const Selectable* s) {
    auto* rt = s->gameObject()->GetComponent<RectTransform>();
    return rt ? rt->screenRect() : Rect{};
}

void Remember(GameObject* g) {
    auto& h = S().history;
    std::erase_if(h, [g](const Ref<GameObject>& r) { return !r || r.get() == g; });
    h.emplace_back(g);
    if (h.size() > kHistory) h.erase(h.begin());
}

// The most recent earlier focus that can be used again (a dialog above it closed).
Selectable* Restore(const std::vector<Selectable*>& all) {
    auto& h = S().history;
    for (auto it = h.rbegin(); it != h.rend(); ++it) {
        if (!*it) continue;
        for (Selectable* s : all)
            if (s->gameObject() == it->get()) {
                h.erase(std::next(it).base(), h.end());
                return s;
            }
    }
    return nullptr;
}

void SetSelected(Selectable* s) {
    S().selected = s ? s->gameObject() : nullptr;
    if (!s) return;
    auto* rt = s->gameObject()->GetComponent<RectTransform>();
    if (!rt) return;
    for (Transform* t = s->transform().parent(); t; t = t->parent())
        if (auto* scroll = t->gameObject()->GetComponent<ScrollRect>(); scroll && scroll->enabled()) {
            scroll->ScrollIntoView(*rt);
            break;
        }
}

// The direction asked for this frame: on a fresh press, and again while held.
int DirectionThisFrame(bool keysFree, bool padFree) {
    int held = -1;
    auto key = [&](KeyCode k) { return keysFree && Input::GetKey(k); };
    auto pad = [&](GamepadButton b) { return padFree && Input::GetButton(b); };
    if (key(KeyCode::Up) || pad(GamepadButton::DpadUp)) held = static_cast<int>(NavDirection::Up);
    else if (key(KeyCode::Down) || pad(GamepadButton::DpadDown)) held = static_cast<int>(NavDirection::Down);
    else if (key(KeyCode::Left) || pad(GamepadButton::DpadLeft)) held = static_cast<int>(NavDirection::Left);
    else if (key(KeyCode::Right) || pad(GamepadButton::DpadRight)) held = static_cast<int>(NavDirection::Right);
    if (held < 0 && padFree) {
        float x = Input::GetAxis(GamepadAxis::LeftX), y = Input::GetAxis(GamepadAxis::LeftY);
        if (std::max(std::fabs(x), std::fabs(y)) > kStickThreshold)
            held = std::fabs(x) > std::fabs(y) ? static_cast<int>(x > 0 ? NavDirection::Right : NavDirection::Left)
                                               : static_cast<int>(y > 0 ? NavDirection::Up : NavDirection::Down);
    }
    NavState& st = S();
    if (held != st.heldDirection) {
        st.heldDirection = held;
        st.repeatIn = kRepeatDelay;
        return held;
    }
    if (held < 0) return -1;
    st.repeatIn -= std::max(Time::unscaledDeltaTime, 0.0f);
    if (st.repeatIn > 0) return -1;
    st.repeatIn = kRepeatEvery;
    return held;
}

} // namespace

STALLORA_STATIC_RESET({ S() = NavState{}; });

GameObject* Navigation::selected() {
    return S().selected.get();
}

void Navigation::Select(GameObject* g, bool show) {
    S().guiFocus = -1;
    const GameObject* old = S().selected.get();
    SetSelected(SelectableOn(g));
    if (S().selected && S().selected.get() != old) Log::Infof("focus: {}", S().selected->name);
    if (show) S().visible = true;
}

bool Navigation::focusVisible() {
    return S().visible && (S().selected || S().guiFocus >= 0);
}

int Navigation::focusedGuiButton() {
    return focusVisible() ? S().guiFocus : -1;
}

void Navigation::HideFocus() {
    S().visible = false;
}

void Navigation::SetSceneFocus(bool on) {
    NavState& st = S();
    if (on && !st.sceneMode) {
        st.onScene = true;
        st.sceneSince = Time::frameCount;
        st.selected = nullptr;
        st.guiFocus = -1;
        st.makeshift = false;
        Log::Info("focus: scene");
    }
    if (!on) st.onScene = false;
    st.sceneMode = on;
}

bool Navigation::sceneHasFocus() {
    return S().sceneMode && S().onScene && S().sceneSince != Time::frameCount;
}

void Navigation::SetPadNavigation(bool on) {
    S().pad = on;
}

void Navigation::SetArrowNavigation(bool on) {
    S().arrows = on;
}

bool Navigation::arrowNavigation() {
    return S().arrows;
}

bool Navigation::BackPressed() {
    return (Input::GetKeyDown(KeyCode::Escape) && !S().typing) || Input::GetButtonDown(GamepadButton::B) ||
           Input::GetButtonDown(GamepadButton::Back);
}

std::vector<Selectable*> Navigation::Reachable() {
    std::vector<Selectable*> out;
    World* w = World::current();
    if (!w) return out;
    EventSystem::Hits hits;
    for (Selectable* s : w->FindObjectsOfType<Selectable>())
        if (engine::Reachable(*s, hits)) out.push_back(s);
    std::vector<Rect> rects;
    for (Selectable* sel : out)
        rects.push_back(ScreenRect(sel));
    std::vector<Selectable*> sorted;
    for (size_t i : ReadingOrder(rects))
        sorted.push_back(out[i]);
    return sorted;
}

std::vector<size_t> Navigation::ReadingOrder(const std::vector<Rect>& rects) {
    // Rows from the top (centres less than half a widget apart share a row), left to right
    // inside a row.
    std::vector<size_t> order(rects.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    auto cy = [&](size_t i) { return rects[i].center().y; };
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return cy(a) > cy(b); });
    for (size_t i = 0; i < order.size();) {
        size_t j = i + 1;
        float top = cy(order[i]), h = rects[order[i]].height;
        while (j < order.size() && top - cy(order[j]) < 0.5f * std::min(h, rects[order[j]].height)) ++j;
        std::stable_sort(order.begin() + static_cast<long>(i), order.begin() + static_cast<long>(j),
                         [&](size_t a, size_t b) { return rects[a].center().x < rects[b].center().x; });
        i = j;
    }
    return order;
}

Selectable* Navigation::Next(const std::vector<Selectable*>& all, const Selectable* from, bool backwards) {
    if (all.empty()) return nullptr;
    auto it = std::find(all.begin(), all.end(), from);
    if (it == all.end()) return backwards ? all.back() : all.front();
    auto i = static_cast<size_t>(it - all.begin());
    size_t n = all.size();
    return all[backwards ? (i + n - 1) % n : (i + 1) % n];
}

Selectable* Navigation::InDirection(const std::vector<Selectable*>& all, const Selectable* from, NavDirection dir) {
    auto it = std::find(all.begin(), all.end(), from);
    if (it == all.end()) return nullptr;
    std::vector<Rect> rects;
    for (Selectable* s : all)
        rects.push_back(ScreenRect(s));
    int i = Nearest(rects, static_cast<size_t>(it - all.begin()), dir);
    return i < 0 ? nullptr : all[static_cast<size_t>(i)];
}

int Navigation::Nearest(const std::vector<Rect>& rects, size_t from, NavDirection dir) {
    if (from >= rects.size()) return -1;
    static const Vector2 dirs[] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
    Vector2 d = dirs[static_cast<int>(dir)];
    const Rect& fr = rects[from];
    Vector2 c = fr.center();
    bool vertical = d.y != 0;
    int best = -1;
    float bestScore = 0;
    for (size_t i = 0; i < rects.size(); ++i) {
        if (i == from) continue;
        const Rect& r = rects[i];
        Vector2 v = r.center() - c;
        float along = glm::dot(v, d);
        if (along <= 1) continue;
        // Sideways distance counts double, nothing when the two overlap across the direction.
        float lo = vertical ? std::max(fr.x, r.x) : std::max(fr.y, r.y);
        float hi = vertical ? std::min(fr.x + fr.width, r.x + r.width) : std::min(fr.y + fr.height, r.y + r.height);
        float side = hi > lo ? 0.0f : std::fabs(vertical ? v.x : v.y);
        if (side > along * 3) continue;
        float score = along + 2 * side;
        if (best < 0 || score < bestScore) {
            best = static_cast<int>(i);
            bestScore = score;
        }
    }
    return best;
}


namespace {
// One thing the focus can be on: a widget, or an immediate-mode button by its order of drawing.
struct Target {
    Selectable* widget = nullptr;
    int gui = -1;
    Rect rect;
};

// Widgets a pointer can reach and the immediate-mode buttons of the last frame, in reading order.
std::vector<Target> Targets() {
    std::vector<Target> all;
    for (Selectable* s : Navigation::Reachable())
        all.push_back({s, -1, ScreenRect(s)});
    for (const auto& [id, rect] : Gui::drawnButtons())
        all.push_back({nullptr, id, rect});
    std::vector<Rect> rects;
    for (const Target& t : all)
        rects.push_back(t.rect);
    std::vector<Target> sorted;
    for (size_t i : Navigation::ReadingOrder(rects))
        sorted.push_back(all[i]);
    return sorted;
}

void SetTarget(const Target* t) {
    const int oldGui = S().guiFocus;
    GameObject* old = S().selected.get();
    S().guiFocus = t && !t->widget ? t->gui : -1;
    SetSelected(t ? t->widget : nullptr);
    // Scripted runs and players' logs can follow the focus.
    if (S().selected && S().selected.get() != old)
        Log::Infof("focus: {}", S().selected->name);
    else if (S().guiFocus >= 0 && S().guiFocus != oldGui)
        Log::Infof("focus: immediate-mode button {}", S().guiFocus);
}

bool GuiButtonDrawn(int id) {
    for (const auto& b : Gui::drawnButtons())
        if (b.first == id) return true;
    return false;
}
} // namespace

void Navigation::BeginFrame() {
    NavState& st = S();
    if (Input::pointerActivity()) st.visible = false;
    std::erase_if(st.history, [](const Ref<GameObject>& r) { return !r; });
    const bool editing = EventSystem::focused() != nullptr;
    st.typing = editing;
    const bool shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
    const bool tab = Input::GetKeyDown(KeyCode::Tab);
    const bool submit = Input::GetButtonDown(GamepadButton::A) ||
                        (!editing && (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::Space)));
    int dir = DirectionThisFrame(!editing && st.arrows, st.arrows || st.pad);
    // The back key is the keyboard too: the next screen shows where the focus is.
    if (BackPressed() && !editing) st.visible = true;
    const bool asked = tab || submit || dir >= 0;
    if (st.sceneMode && st.onScene) {
        // Only Tab leaves the scene; every other key is the scene's.
        if (!tab) return;
        std::vector<Target> all = Targets();
        if (all.empty()) return;
        st.onScene = false;
        st.visible = true;
        SetTarget(shift ? &all.back() : &all.front());
        return;
    }
    if (!asked && !st.visible) return;
    Selectable* widget = SelectableOn(st.selected.get());
    // Checked every frame while shown: a dialog may have opened over it.
    if (!asked && !st.makeshift) {
        if (st.guiFocus >= 0 && GuiButtonDrawn(st.guiFocus)) return;
        if (widget && engine::Reachable(*widget, EventSystem::Hits())) return;
    }

    std::vector<Target> all = Targets();
    int current = -1;
    for (size_t i = 0; i < all.size(); ++i)
        if ((widget && all[i].widget == widget) || (!widget && st.guiFocus >= 0 && all[i].gui == st.guiFocus))
            current = static_cast<int>(i);
    if (asked) st.makeshift = false;
    if (current < 0 && st.sceneMode) {
        // The widget went out of reach: the scene has the focus again.
        st.onScene = true;
        st.sceneSince = Time::frameCount;
        SetTarget(nullptr);
        return;
    }
    if (current < 0 || (st.makeshift && !asked)) {
        if (widget && current < 0) Remember(widget->gameObject());
        std::vector<Selectable*> widgets;
        for (const Target& t : all)
            if (t.widget) widgets.push_back(t.widget);
        // Back where it was before a dialog covered it, else the screen's default widget, else
        // the first thing in reading order.
        Selectable* pick = Restore(widgets);
        if (!pick)
            for (Selectable* w : widgets)
                if (w->defaultFocus) {
                    pick = w;
                    break;
                }
        Target picked{pick, -1, pick ? ScreenRect(pick) : Rect{}};
        if (st.makeshift && !pick && current >= 0) return; // kept until something better shows up
        const Target* chosen = pick ? &picked : all.empty() ? nullptr : &all.front();
        SetTarget(chosen);
        st.makeshift = chosen && !pick;
        if (asked && chosen) st.visible = true;
        // The first key only shows where the focus is.
        return;
    }
    if (!st.visible) {
        st.visible = true;
        return;
    }
    Target& now = all[static_cast<size_t>(current)];
    if (tab) {
        size_t n = all.size(), i = static_cast<size_t>(current);
        if (st.sceneMode && (shift ? i == 0 : i + 1 == n)) {
            // Past the last widget the scene has the focus again.
            st.onScene = true;
            st.sceneSince = Time::frameCount;
            SetTarget(nullptr);
            Log::Info("focus: scene");
            return;
        }
        SetTarget(&all[shift ? (i + n - 1) % n : (i + 1) % n]);
    } else if (dir >= 0) {
        auto d = static_cast<NavDirection>(dir);
        if (now.widget && now.widget->OnNavigate(d)) return;
        std::vector<Rect> rects;
        for (const Target& t : all)
            rects.push_back(t.rect);
        int next = Nearest(rects, static_cast<size_t>(current), d);
        if (next >= 0) SetTarget(&all[static_cast<size_t>(next)]);
    } else if (submit) {
        if (now.widget)
            now.widget->OnSubmit();
        else
            Gui::Press(now.gui);
    }
}

void Navigation::DrawFocusRing(Draw2D& out, const Rect& rect, float scale, float cornerRadius) {
    if (cornerRadius < 0) {
        Selectable* s = SelectableOn(S().selected.get());
        cornerRadius = s ? s->focusCornerRadius() : 8.0f;
    }
    float radius = cornerRadius * scale;
    float gap = 4 * scale, band = 4 * scale, light = 3 * scale;
    auto grow = [](const Rect& r, float by) { return Rect{r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by}; };
    // A slow breath makes the focus easy to find without flashing.
    float pulse = UiMotion::reducedMotion
                      ? 1.0f
                      : 0.88f + 0.12f * std::sin(static_cast<float>(Time::unscaledTime) * 5.2f);
    out.Ring(grow(rect, gap + band), {0.29f, 0.2f, 0.13f, pulse}, radius + gap + band, band);
    out.Ring(grow(rect, gap), {1.0f, 0.96f, 0.87f, 0.95f}, radius + gap, light);
}

// After the widgets' own pointer routing in the same frame.
STALLORA_SYSTEMS(61, [](Runtime& r) { r.world().AddSystem(std::make_unique<Navigation>()); });

} // namespace engine
