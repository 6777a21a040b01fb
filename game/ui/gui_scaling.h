#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

// Maps the immediate-mode screens from a virtual 1024 x 768 canvas to the real screen. The values
// are computed once, from the screen size when the scene object is created.
class GuiScaling : public engine::Behaviour {
public:
    static inline engine::Ref<GuiScaling> instance;

    // Computes every value for a screen of this size (either orientation).
    static void Compute(int screenWidth, int screenHeight);

    static float realWidth() { return s.realWidth; }
    static float realHeight() { return s.realHeight; }
    static engine::Rect realScreenRect() { return {0, 0, s.realWidth, s.realHeight}; }
    static float realDiagonal() { return s.realDiagonal; }
    static float factor() { return s.factor; }
    static float scaledWidth() { return s.scaledWidth; }
    static float scaledHeight() { return s.scaledHeight; }
    static float scaledDiagonal() { return s.scaledDiagonal; }
    static engine::Rect scaledScreenRect() { return {0, 0, s.scaledWidth, s.scaledHeight}; }
    static engine::Rect scaledScreenSquare() {
        return {(s.scaledWidth - s.scaledHeight) / 2, 0, s.scaledHeight, s.scaledHeight};
    }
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

private:
    struct Values {
        float realWidth = 1024, realHeight = 768, realDiagonal = 1280;
        float factor = 1, scaledWidth = 1024, scaledHeight = 768, scaledDiagonal = 1280;
    };
    static inline Values s;
    friend struct GuiScalingReset;
};
