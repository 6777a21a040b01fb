#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"

namespace engine {

class GameObject;
class Graphic;

// One pointer (the mouse as pointer -1, fingers by id) over the widgets.
struct PointerEvent {
    int pointerId = -1;
    Vector2 position{0}; // screen pixels
    Vector2 pressPosition{0};
    Vector2 delta{0}; // since the last event, pixels
    bool dragging = false;
};

// Implemented by widgets that react to pointers. The event goes to the topmost widget under the
// pointer; when it (or its parents) has no handler for the kind of event, the nearest parent
// that has one gets it.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnPointerClick(const PointerEvent&) {}
    virtual void OnPointerEnter(const PointerEvent&) {}
    virtual void OnPointerExit(const PointerEvent&) {}
    // Only handlers that answer true here get the drag events.
    virtual bool HandlesDrag() const { return false; }
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnEndDrag(const PointerEvent&) {}
};

// Lays out and draws every canvas, and routes pointers to widgets. Runs at the start of a frame
// (right after input) and in the render pass.
class EventSystem final : public WorldSystem {
public:
    void BeginFrame() override;
    void Render() override;
    // After the frame is shown: a little of the glyph preparation asked for (Font::PreparePending).
    void EndFrame() override;

    // The topmost widget that catches pointers at a screen point, or none.
    static GameObject* RaycastWidget(Vector2 screen);
    // The object at or above a widget that handles its pointer events (a button for its label).
    static GameObject* HandlerOf(GameObject* widget);

    // Every widget that catches pointers, collected once, for many point tests in one frame.
    class Hits {
    public:
        Hits();
        // The topmost widget at a screen point; with ignoreClip, scroll views do not cut.
        GameObject* At(Vector2 screen, bool ignoreClip = false) const;

    private:
        struct Hit {
            GameObject* object;
            Rect rect;
            bool clipped;
            Rect clip;
        };
        std::vector<Hit> m_hits;
    };
    // Whether a screen point is over a widget: game code leaves such touches to the widgets.
    static bool IsPointerOverWidget(Vector2 screen);
    // Whether the pointer (mouse = -1, else finger id) went down on a widget and is still held.
    static bool IsPointerCaptured(int pointerId);
    // The widget with keyboard focus (an input field), or none.
    static GameObject* focused();
    static void SetFocus(GameObject* g);
    // Runs the layout groups of every canvas (also done each frame).
    static void UpdateLayout();
    // Every active graphic of every canvas, laid out as it would be drawn now (motion and press
    // feedback aside): its screen rectangle (pixels, y up), its drawing scale and the clip of the
    // scroll views around it (none when unclipped). For checking a layout without drawing it.
    static void ForEachGraphic(const std::function<void(Graphic&, const Rect&, float, const Rect*)>& fn);

private:
    struct Pointer {
        int id = -1;
        bool down = false;
        Vector2 position{0}, press{0};
        Ref<GameObject> pressTarget; // handler object that got the press
        Ref<GameObject> hitAtPress;  // widget under the press
        Ref<GameObject> dragTarget;
        Ref<GameObject> hover;
        bool dragging = false;
    };
    void Move(Pointer& p, Vector2 pos);
    void Press(Pointer& p, Vector2 pos);
    void Release(Pointer& p, Vector2 pos);
    std::vector<Pointer> m_pointers;
};

} // namespace engine
