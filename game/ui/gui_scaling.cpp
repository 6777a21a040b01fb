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
} // namespace

STALLORA_REFLECT(GuiScaling) {}

STALLORA_STATIC_RESET({ s = Values{}; });

float GuiScaling::realWidth() {
    return s.realWidth;
}
float GuiScaling::realHeight() {
    return s.realHeight;
}
engine::Rect GuiScaling::realScreenRect() {
    return {0, 0, s.realWidth, s.realHeight};
}
float GuiScaling::realDiagonal() {
    return s.realDiagonal;
}
float GuiScaling::factor() {
    return s.factor;
}
float GuiScaling::scaledWidth() {
    return s.scaledWidth;
}
float GuiScaling::scaledHeight() {
    return s.scaledHeight;
}
float GuiScaling::scaledDiagonal() {
    return s.scaledDiagonal;
}
engine::Rect GuiScaling::scaledScreenRect() {
    return {0, 0, s.scaledWidth, s.scaledHeight};
}
engine::Rect GuiScaling::scaledScreenSquare() {
    return {(s.scaledWidth - s.scaledHeight) / 2, 0, s.scaledHeight, s.scaledHeight};
}

void GuiScaling::Compute(int screenWidth, int screenHeight) {
    Values v;
    v.realWidth = static_cast<float>(std::max(screenWidth, screenHeight));
    v.realHeight = static_cast<float>(std::min(screenWidth, screenHeight));
    v.realDiagonal = std::sqrt(v.realWidth * v.realWidth + v.realHeight * v.realHeight);
    v.factor = std::min(v.realHeight / 768.0f, v.realWidth / 1024.0f);
    if (v.factor <= 0) v.factor = 1;
    v.scaledWidth = v.realWidth / v.factor;
    v.scaledHeight = v.realHeight / v.factor;
    v.scaledDiagonal = std::sqrt(v.scaledWidth * v.scaledWidth + v.scaledHeight * v.scaledHeight);
    s = v;
}

engine::Matrix4 GuiScaling::matrix() {
    engine::Matrix4 m(1.0f);
    m[0][0] = s.factor;
    m[1][1] = s.factor;
    return m;
}

void GuiScaling::Awake() {
    if (!instance.Claim(this)) return;
    Compute(engine::Device::screenWidth(), engine::Device::screenHeight());
}

void GuiScaling::OnDestroy() {
    instance.Release(this);
}

void GuiScaling::SetScaling(bool on) {
    engine::Gui::matrix = on ? matrix() : engine::Matrix4(1.0f);
}

bool GuiScaling::IsFingerInScaledRect(engine::Vector2 position, const engine::Rect& rect) {
    float localX = position.x / s.factor - rect.x;
    float localY = (s.realHeight - position.y) / s.factor - rect.y;
    engine::Log::Infof("Finger in Rect: {} {} {} {} ", rect.x, rect.y, localX, localY);
    return localX >= 0 && localX <= rect.width && localY >= 0 && localY <= rect.height;
}

bool GuiScaling::IsFingerInScaledRect(engine::Vector2 position, const engine::Rect& rect, bool) {
    return IsFingerInScaledRect(position, rect);
}

engine::Rect GuiScaling::CreateRectScaled(float x, float y, float width, float height) {
    if (width <= 0) width = s.scaledWidth;
    if (height <= 0) height = s.scaledHeight;
    if (x <= 0) x = (s.scaledWidth - width) / 2;
    if (y <= 0) y = (s.scaledHeight - height) / 2;
    return {x, y, width, height};
}
