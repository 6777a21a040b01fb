#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/ui/selectable.h"

namespace engine {

class Draw2D;
class GameObject;

// Keyboard and controller use of the widgets: one navigation focus over every screen.
//
// Tab / Shift+Tab step through the usable widgets in reading order; arrow keys, the D-pad and
// the left stick move to the nearest one in that direction (held, they repeat); Enter, Space and
// the controller's A press the focused one. Escape and the controller's B are the back action
// (BackPressed), which the screens' own back handling reads.
//
// A screen opts in by being made of Selectables (Button, Slider, Toggle, or a new class derived
// from Selectable) on a canvas; nothing else is needed. The usable widgets are those a pointer
// could reach now: a dialog's dim (or any widget drawn over them) takes the widgets below out of
// reach, and a canvas group that blocks no pointers or forbids interaction does the same. So
// the focus stays inside the topmost dialog, moves into a dialog when it opens (to its
// `defaultFocus` widget, else the first in reading order) and back to where it was when the
// dialog closes. Widgets scrolled out of a scroll view stay reachable and are scrolled into view.
//
// The focus is shown (a ring around the widget, the widget's highlighted look) once the player
// uses a key or the controller, and hidden again when the pointer moves or presses.
//
// Immediate-mode buttons (Gui::Button in OnGUI) take part too: the focus moves over them and
// the widgets alike; an immediate-mode screen that catches the pointer over the widgets (a
// full-screen backdrop) takes them out of reach like a dialog.
class Navigation final : public WorldSystem {
public:
    void BeginFrame() override;

    // The widget with the navigation focus, or none.
    static GameObject* selected();
    // Gives a widget the focus; `show` also shows it.
    static void Select(GameObject* g, bool show = true);
    static bool focusVisible();
    // The immediate-mode button with the shown focus (its order of drawing), -1 when none.
    static int focusedGuiButton();
    static void HideFocus();
    // A scene that answers keys itself (a row of boxes to walk and open) holds the focus while
    // no widget has it: Enter, Space and A are then left to the scene, Tab steps from it to the
    // widgets and past the last one back to it. Turned on, the focus goes to the scene, so a
    // dialog that closes gives it back there; turned off, the widgets have it as usual.
    static void SetSceneFocus(bool on);
    // The scene holds the focus now (not yet in the frame it got it, whose key was another's).
    static bool sceneHasFocus();
    // Whether the arrow keys and the D-pad move the focus. A scene whose world listens to them
    // (a camera, a ridden horse) turns this off while no dialog is open; Tab still works.
    static void SetArrowNavigation(bool on);
    static bool arrowNavigation();
    // Whether the controller's D-pad and stick move the focus while the arrow keys do not (a
    // view the keyboard moves, whose signs the controller reaches as buttons).
    static void SetPadNavigation(bool on);
    // The back action this frame: Escape (unless it ends typing in a text field), or B or Back on
    // a controller.
    static bool BackPressed();

    // The usable widgets a pointer could reach now, in reading order (top to bottom, then left
    // to right).
    static std::vector<Selectable*> Reachable();
    // Where the focus goes from `from` (none: the first) on Tab, or backwards on Shift+Tab.
    static Selectable* Next(const std::vector<Selectable*>& all, const Selectable* from, bool backwards);
    // The nearest widget in a direction from `from`, or none.
    static Selectable* InDirection(const std::vector<Selectable*>& all, const Selectable* from, NavDirection dir);

    // Draws the focus ring around a widget drawn at `rect` (pixels) and `scale`, whose corners
    // are rounded by `cornerRadius` canvas units (default: the focused widget's own).
    static void DrawFocusRing(Draw2D& out, const Rect& rect, float scale, float cornerRadius = -1);

    // The same rules for any set of rectangles (the immediate-mode buttons use them):
    // indexes in reading order, and the nearest one in a direction from index `from` (-1: none).
    static std::vector<size_t> ReadingOrder(const std::vector<Rect>& rects);
    static int Nearest(const std::vector<Rect>& rects, size_t from, NavDirection dir);
};

} // namespace engine
