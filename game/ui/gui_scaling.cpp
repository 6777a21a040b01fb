/*
 * Caches the sizes, diagonals and factor that map the virtual canvas to the window. The getters,
 * matrix() and the rectangle helpers read them through Current(), which first calls Compute() if a
 * live instance sees a new device size. Without an instance they return the last computed values,
 * or the 1024 x 768 defaults.
 */
#include "game/ui/gui_scaling.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/data/reflect.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "engine/ui/gui.h"

namespace {
struct Values {
    float realWidth = 1024, realHeight = 768, realDiagonal = 1280;
    float factor = 1, scaledWidth = 1024, scaledHeight = 768, scaledDiagonal = 1280;
};
Values s;
// The screen size the values were last worked out for; a window can be resized at any time.
int s_seenWidth = -1, s_seenHeight = -1;

// Recomputes when the screen has changed size since the last look (resize, F11).
const Values& Current() {
    if (GuiScaling::instance &&
        (engine::Device::screenWidth() != s_seenWidth || engine::Device::screenHeight() != s_seenHeight)) {
        s_seenWidth = engine::Device::screenWidth();
        s_seenHeight = engine::Device::screenHeight();
        GuiScaling::Compute(s_seenWidth, s_seenHeight);
    }
    return s;
}
} // namespace

STALLORA_REFLECT(GuiScaling) {}

STALLORA_STATIC_RESET({
    s = Values{};
    s_seenWidth = s_seenHeight = -1;
});

float GuiScaling::realWidth() {
    return Current().realWidth;
}
float GuiScaling::realHeight() {
    return Current().realHeight;
}
engine::Rect GuiScaling::realScreenRect() {
    const Values& v = Current();
    return {0, 0, v.realWidth, v.realHeight};
}
float GuiScaling::realDiagonal() {
    return Current().realDiagonal;
}
float GuiScaling::factor() {
    return Current().factor;
}
float GuiScaling::scaledWidth() {
    return Current().scaledWidth;
}
float GuiScaling::scaledHeight() {
    return Current().scaledHeight;
}
float GuiScaling::scaledDiagonal() {
    return Current().scaledDiagonal;
}
engine::Rect GuiScaling::scaledScreenRect() {
    const Values& v = Current();
    return {0, 0, v.scaledWidth, v.scaledHeight};
}
engine::Rect GuiScaling::scaledScreenSquare() {
    const Values& v = Current();
    return {(v.scaledWidth - v.scaledHeight) / 2, 0, v.scaledHeight, v.scaledHeight};
}

void GuiScaling::Compute(int screenWidth, int screenHeight) {
    // A desktop window is never turned: its width is its width, also when it stands upright.
    Values v;
    // Clamping to 1 keeps the factor above 0 for the divisions below, even for a size of 0.
    v.realWidth = static_cast<float>(std::max(screenWidth, 1));
    v.realHeight = static_cast<float>(std::max(screenHeight, 1));
    v.realDiagonal = std::sqrt(v.realWidth * v.realWidth + v.realHeight * v.realHeight);
    // The smaller ratio keeps at least 1024 x 768 units visible. 1920 x 1080 gives min(1.406,
    // 1.875) = 1.406, so the canvas is about 1365 x 768; an upright 768 x 1024 gives 0.75 and 1024
    // x 1365.
    v.factor = std::min(v.realHeight / 768.0f, v.realWidth / 1024.0f);
    if (v.factor <= 0) v.factor = 1;
    v.scaledWidth = v.realWidth / v.factor;
    v.scaledHeight = v.realHeight / v.factor;
    v.scaledDiagonal = std::sqrt(v.scaledWidth * v.scaledWidth + v.scaledHeight * v.scaledHeight);
    // The seen size is not touched here, so values from a direct call last until Current() notices
    // a different device size.
    s = v;
}

engine::Matrix4 GuiScaling::matrix() {
    engine::Matrix4 m(1.0f);
    m[0][0] = m[1][1] = Current().factor;
    return m;
}

void GuiScaling::Awake() {
    if (!instance.Claim(this)) return;
    // No clamped or real size equals -1, so the next line recomputes even if an earlier instance
    // saw this size. It needs the claim above, as Current() only recomputes with an instance.
    s_seenWidth = s_seenHeight = -1;
    Current();
}

void GuiScaling::OnDestroy() {
    instance.Release(this);
}

void GuiScaling::SetScaling(bool on) {
    engine::Gui::matrix = on ? matrix() : engine::Matrix4(1.0f);
}

bool GuiScaling::IsFingerInScaledRect(engine::Vector2 position, const engine::Rect& rect) {
    const Values& v = Current();
    float localX = position.x / v.factor - rect.x;
    // Flips y before scaling: on a 1080 pixel high screen a touch at y = 1080 is canvas y 0.
    float localY = (v.realHeight - position.y) / v.factor - rect.y;
    engine::Log::Infof("Finger in Rect: {} {} {} {} ", rect.x, rect.y, localX, localY);
    return localX >= 0 && localX <= rect.width && localY >= 0 && localY <= rect.height;
}

bool GuiScaling::IsFingerInScaledRect(engine::Vector2 position, const engine::Rect& rect, bool) {
    return IsFingerInScaledRect(position, rect);
}

engine::Rect GuiScaling::CreateRectScaled(float x, float y, float width, float height) {
    const Values& v = Current();
    if (width <= 0) width = v.scaledWidth;
    if (height <= 0) height = v.scaledHeight;
    // Needs the width settled above: 400 wide on a 1024 canvas lands at 312, a filled axis at 0.
    // Passing 0 therefore centres and does not align to the edge.
    if (x <= 0) x = (v.scaledWidth - width) / 2;
    if (y <= 0) y = (v.scaledHeight - height) / 2;
    return {x, y, width, height};
}
