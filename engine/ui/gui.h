#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/texture.h"
#include "engine/ui/font.h"

namespace engine {

// Margins or padding of an immediate-mode style, in pixels.
struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
};

// The look of one state of an immediate-mode control.
struct GuiStyleState {
    std::shared_ptr<Texture> background;
    Color textColor{1, 1, 1, 1};
};

// How an immediate-mode control looks: backgrounds and text colours per state, font, size,
// alignment, and an optional fixed size that overrides the rectangle's.
struct GuiStyle {
    GuiStyleState normal, hover, active;
    std::shared_ptr<Font> font;
    int fontSize = 20;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = false;
    float fixedWidth = 0, fixedHeight = 0;
    RectOffset margin, padding;
    float cornerRadius = 0;
    Color backgroundColor{0, 0, 0, 0}; // a plain panel when there is no background picture
};

enum class ScaleMode { StretchToFill, ScaleAndCrop, ScaleToFit };

// Immediate-mode drawing for OnGUI. Rectangles are in GUI units with the origin at the top-left
// and y down, transformed by `matrix` (GUI units -> screen pixels) and offset by open groups.
// Buttons answer true in the frame a press that began on them is released on them, or when the
// keyboard or controller pressed them: the widgets' navigation moves its focus over these buttons
// too (a ring shows it) and Enter, Space or A press the focused one in the next frame. Buttons
// are told apart by the order they are drawn in, so a screen that draws the same buttons in the
// same order keeps its focus.
class Gui {
public:
    static inline Matrix4 matrix{1.0f};
    static inline Color color{1, 1, 1, 1};
    static inline Color contentColor{1, 1, 1, 1};
    static inline Color backgroundColor{1, 1, 1, 1};
    static inline bool enabled = true;

    static bool Button(const Rect& r, const std::string& text, const GuiStyle* style = nullptr);
    static bool Button(const Rect& r, const Texture* image, const GuiStyle* style = nullptr);
    static void Label(const Rect& r, const std::string& text, const GuiStyle* style = nullptr);
    static void Box(const Rect& r, const std::string& text, const GuiStyle* style = nullptr);
    static void DrawTexture(const Rect& r, const Texture* texture, ScaleMode mode = ScaleMode::StretchToFill,
                            bool alphaBlend = true);
    // Moves the origin to the group's corner and clips drawing and input to it.
    static void BeginGroup(const Rect& r);
    static void EndGroup();

    // Styles used when none is given.
    static GuiStyle& defaultLabel();
    static GuiStyle& defaultButton();
    static GuiStyle& defaultBox();

    // The mouse or first finger in GUI units (undoing matrix and groups).
    static Vector2 PointerPosition();
    // Keeps pointers in a rectangle (GUI units) from the widgets and the 3D world below, as
    // buttons and boxes do by themselves: for backdrops of full-screen immediate-mode screens.
    static void CatchPointer(const Rect& r);
    // Whether a screen point (pixels, origin bottom-left) lay on a button, box or caught
    // rectangle of the last immediate-mode pass, which draws over every widget.
    static bool CatchesPointer(Vector2 screen);
    // Called by the world before and after OnGUI.
    static void BeginFrame();
    static void EndFrame();
    static void Reset();
    // The enabled buttons of the last frame: order of drawing and screen rectangle (for the
    // keyboard and controller navigation).
    static const std::vector<std::pair<int, Rect>>& drawnButtons();
    // Makes the button drawn as `id` answer true in the next frame (a key pressed it).
    static void Press(int id);
    // Whether the button that last answered true was pressed by a key or the controller (not by
    // a pointer), for screens that check where a pointer press began.
    static bool pressedByKey();
    // The button with the shown focus (its order of drawing), -1 when none.
    static int focusedButton();

private:
    static bool DoButton(const Rect& r, const std::string& text, const Texture* image, const GuiStyle* style);
    static Rect Apply(const Rect& r, const GuiStyle& s);
    static void DrawStyled(const Rect& r, const std::string& text, const Texture* image, const GuiStyle& s,
                           const GuiStyleState& state);
};

} // namespace engine
