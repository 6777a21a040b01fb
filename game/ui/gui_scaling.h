#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/single.h"

// Maps the immediate-mode screens from a virtual 1024 x 768 canvas to the real screen. While the
// scene object exists the values follow the screen: they are worked out again whenever its size
// has changed (a resize, F11).
class GuiScaling : public engine::Behaviour {
public:
    static inline engine::Single<GuiScaling> instance;

    // Computes every value for a screen of this size (width across, also in an upright window).
    static void Compute(int screenWidth, int screenHeight);

    static float realWidth();
    static float realHeight();
    static engine::Rect realScreenRect();
    static float realDiagonal();
    static float factor();
    static float scaledWidth();
    static float scaledHeight();
    static float scaledDiagonal();
    static engine::Rect scaledScreenRect();
    static engine::Rect scaledScreenSquare();
    // Scaling by factor in x and y, 1 in z.
    static engine::Matrix4 matrix();

    // Sets the immediate-mode drawing matrix to `matrix` (on) or the identity (off).
    static void SetScaling(bool on);
    // Whether a touch (pixels, origin bottom-left) lies in a rectangle of the virtual canvas
    // (origin top-left); the edges count as inside.
    static bool IsFingerInScaledRect(engine::Vector2 position, const engine::Rect& rect);
    static bool IsFingerInScaledRect(engine::Vector2 position, const engine::Rect& rect, bool invertY);
    // A rectangle of the virtual canvas; a size not above 0 fills the canvas on that axis, a
    // position not above 0 centres it on that axis.
    static engine::Rect CreateRectScaled(float x, float y, float width, float height);

    void Awake() override;
    void OnDestroy() override;
};
