#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/input/gestures.h"
#include "game/riding/hoof_sounds.h"
#include "game/riding/walk_type.h"

namespace engine {
class Animation;
class AudioClip;
class AudioSource;
class BoxCollider;
class CharacterController;
class GameObject;
} // namespace engine
class RideUI;

// How a gait rocks the view.
struct SinusShakeInfo {
    engine::Vector3 maxMovement{0};
    // Degrees.
    engine::Vector3 rotationDelta{0};
    // Radians a second.
    float speed = 4;
};

// One gear of the ridden horse: its gait, ground speed, clips and sound.
struct RunMode {
    WalkType walkType = WalkType::None;
    // Units a second; negative backs the horse up.
    float speed = 0;
    // Only the last gear's value counts: the carrot is held this far ahead, plus 1.
    float slowdownDistance = 0;
    std::string texture;
    SinusShakeInfo shakeInfo;
    std::string animLeft, animCenter, animRight;
    std::shared_ptr<engine::AudioClip> sound;
};

// A steering input; x > 0 steers right.
class IInputAxis {
public:
    virtual ~IInputAxis() = default;
    virtual engine::Vector2 GetDelta() const = 0;
};

// The horse's own steering: the device's tilt, the steering keys (Left/Right, A/D: they ramp in
// and out instead of giving full lock at once) and a controller's left stick (in proportion).
class AccelerometerAxis : public engine::Behaviour, public IInputAxis {
public:
    float sensitivity = 0.1f;
    engine::Vector2 delta{0};
    // Seconds a held key takes to reach its full steering, and to let go of it.
    float keyRampTime = 0.3f;
    float keyReleaseTime = 0.15f;
    // Stick travel ignored around the middle.
    float stickDeadZone = 0.15f;

    engine::Vector2 GetDelta() const override { return delta; }
    void Update() override;

private:
    float m_keyLevel = 0;
};

// Steering by dragging a finger (or the mouse) across the view: the offset from where the finger
// went down, in screen fractions.
class VirtualAxis : public engine::Behaviour, public IInputAxis {
public:
    // In screen fractions: x, y, width, height.
    engine::Vector4 trackingArea{0, 0, 1, 1};
    int startFingerIndex = -1;
    engine::Vector2 fingerDownPos{0};
    engine::Vector2 delta{0};

    engine::Vector2 GetDelta() const override { return delta; }
    bool IsTracking() const { return startFingerIndex >= 0; }
    void OnEnable() override;
    void OnDisable() override;

    // The gesture reports (public for tests).
    void OnMoveBegin(const engine::FingerEvent& e);
    void OnMove(const engine::FingerEvent& e);
    void OnUp(const engine::FingerEvent& e);

private:
    bool InArea(engine::Vector2 fraction) const;
    engine::GestureSubscription m_sub;
};

// Rocks an object with a gait: an offset from its rest pose, so it never drifts and sways the
// same at every frame rate.
class SinusShake : public engine::Behaviour {
public:
    SinusShakeInfo shakeInfo;
    float iterator = 2;

    void Awake() override;
    void LateUpdate() override;
    // The pose it rocks about (when the object is moved on purpose).
    void SetRestPose();

private:
    engine::Vector3 m_restPos{0};
    engine::Quaternion m_restRot{1, 0, 0, 0};
    bool m_hasRest = false;
};

// The ridden horse: it follows a carrot held ahead of it, turned by the steering, at the speed
// of the selected gear; it jumps, leans into turns and keeps its feet on the ground.
class RidingHorse : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> triggerPoint;
    engine::Ref<RideUI> m_RideUI;
    engine::Ref<engine::AudioSource> audioSrc;
    engine::Ref<engine::BoxCollider> walkArea;
    bool isJumping = false;
    std::vector<RunMode> runModes;
    float travelledDistance = 0;
    engine::Ref<engine::Animation> anim, pimpAnim;
    engine::Ref<engine::GameObject> target;
    float steeringSensitivity = 9;
    float steerSmooth = 0.4f;
    float maxDelta = 8;
    float totalRotation = 0;
    float stopDistance = 1;
    int currentRunIndex = -1;
    engine::Ref<engine::CharacterController> controller;
    engine::Ref<engine::Component> steeringControl;
    // Optional finger steering of the scene; used while a finger steers.
    engine::Ref<VirtualAxis> touchSteering;
    std::string jumpAnimName = "jump";
    // The layer of the jumps' solid parts: a jumping horse passes over them.
    int jumpLayer = 12;
    // Seconds into the jump clip (at speed 1) of the leap's highest point.
    float jumpApexTime = 0.75f;
    // The rider's view is hung at this anchor of the horse model.
    std::string riderViewAnchor = "Anchor_RiderView";
    engine::Ref<engine::GameObject> riderCamera;
    // The hooves' steps per gait and ground, played on the model's footfall events.
    std::vector<HoofSoundClip> hoofClips;
    float hoofVolume = 0.6f;
    engine::Ref<HoofSounds> hoofSounds;
    // The horse model of the running ride.
    static inline engine::Ref<engine::GameObject> horse;

    const RunMode* runMode() const;
    void OnJump();
    void ChangeGear(int delta);
    void Stop();
    void SetRotation(const engine::Quaternion& orientation);
    engine::Vector3 GetControllerPos() const;
    bool IsJumping() const { return isJumping; }
    void SetRiderEnabled(bool on);
    void SetUiVislble(bool visible);
    // The gear model built beside the horse (none while there is no gear sync).
    engine::GameObject* gearModel() const { return m_gearModel.get(); }
    // Whether a jump may start now (the ride controls' jump button).
    bool CanJump() const;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Every frame's steps (public for tests that step them on their own).
    void ReadSteering(float f);
    void MoveCarrot();
    void FollowCarrot(float f);

private:
    void BuildModels();
    void SetRunMode(int index, bool force = false);
    void EndJump();
    void Lean(engine::Animation* a, float wL, float wR, bool write);
    engine::Ref<engine::GameObject> m_gearModel;
    engine::Vector3 m_lastGood{0};
    float m_jumpTime = 0;
};
