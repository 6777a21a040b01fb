#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/single.h"
#include "engine/input/gestures.h"
#include "game/framework/focus_manager.h"

namespace engine {
class BoxCollider;
}
class CameraControl;
class CameraTarget;

// Lets the player drag the overview (the camera control's move target) with one finger, pinch
// it up and down, steer it with the arrow keys, and lets it glide on after the finger lifts.
// Lives beside CameraControl on the main camera's object.
class CameraMove : public engine::Component, public IFocusHandler {
public:
    float moveAngleKeyboard = -50;
    float moveSpeedKeyboard = 0.8f;
    float moveSensitivity = 20;
    // World box the move target stays in.
    engine::Ref<engine::BoxCollider> cameraArea;
    // The glide keeps this much per 1/30 s; the higher, the longer it glides.
    float fadeoutIntensity = 0.9f;
    float minMovement = 0.01f;
    float zoomSensitivity = 4;
    float minHeight = 4;
    float maxHeight = 13;
    float zoomMovementScale = 0.2f;
    // A one-finger drag is under way (whether or not it moves the camera).
    bool dragged = false;

    static inline engine::Single<CameraMove> instance;
    static CameraMove* GetInstance();

    // Gives up the focus and forgets the finger.
    void EndDrag();
    // Stops the glide.
    void ResetDelta();
    float GetZoomPercent() const { return m_zoomPercent; }
    bool isActive() const { return m_isActive; }
    engine::Vector3 lastDelta() const { return m_lastDelta; }
    void OnGetFocus() override;

    // Moves the move target by a vector and keeps it inside the area and the height range.
    void ApplyMovement(const engine::Vector3& movement);

    void Awake() override;
    void OnDestroy() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void FixedUpdate() override;

private:
    void AskForFocus();
    void GiveUpFocus();
    engine::Vector2 GetMovementDelta();
    CameraTarget* MoveTarget() const;

    engine::GestureSubscription m_gestures;
    engine::Ref<CameraControl> m_camControl;
    float m_moveAngleSin = 0, m_moveAngleCos = 1;
    engine::Vector2 m_oldPos{-1, -1};
    bool m_isActive = false;
    engine::Vector3 m_lastDelta{0};
    float m_zoom = 0;
    float m_zoomPercent = 0;
    // A pinch step that arrived in the frame the focus was asked for.
    float m_pendingZoom = 0;
    uint64_t m_askedInFrame = 0;
};
