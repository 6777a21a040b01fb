#pragma once

#include <array>

#include "engine/core/component.h"
#include "engine/core/math.h"

// Base of full-screen overlays that want plain per-finger callbacks: touches by finger id and
// the left and right mouse buttons as fingers 0 and 1. The derived class calls UpdateFingers()
// once per frame.
class FingerHelper : public engine::Component {
public:
    static constexpr int kMaxFingers = 5;

    void UpdateFingers();
    // The last known position of a touch; (0, 0) with a warning for an index out of range.
    engine::Vector2 GetFingerPos(int fingerIndex) const;

protected:
    virtual void OnFingerDown(int /*fingerIndex*/, engine::Vector2 /*position*/) {}
    virtual void OnFingerUp(int /*fingerIndex*/, engine::Vector2 /*position*/) {}
    virtual void OnFingerMove(int /*fingerIndex*/, engine::Vector2 /*position*/, engine::Vector2 /*delta*/) {}
    virtual void OnFingerHoldDown(int /*fingerIndex*/, engine::Vector2 /*position*/) {}

    std::array<bool, kMaxFingers> fingerDown{};
    std::array<engine::Vector2, kMaxFingers> lastFingerPos{};
    engine::Vector2 mousePos{0};
    engine::Vector2 lastMousePos{0};
};
