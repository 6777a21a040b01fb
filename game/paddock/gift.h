#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/framework/focus_manager.h"

namespace engine {
class BoxCollider;
class GameObject;
class ParticleSystem;
} // namespace engine

// A gift box standing about at Easter and at Christmas: a tap opens it for good (its id goes
// into the save) and adds money. Out of season it is not there.
class Gift : public engine::Behaviour, public IFocusHandler {
public:
    int id = 0;
    int stars = 1;
    engine::Ref<engine::GameObject> modelNormal, modelCollected;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Update() override;
    void OnGetFocus() override;
    // The tap message of the click dispatch.
    void OnUserClick();

    bool IsOpened() const;
    // Shows every gift of the scene as the season and the save say.
    static void UpdateGifts();
    // Switches the gifts' taps on or off.
    static void SetGiftsEnabled(bool enabled);
    // Emission of the sparkle at a viewport point and zoom fraction, particles a second.
    static float SparkleRate(float viewportX, float viewportY, float zoomPercent);

private:
    void Apply();
    engine::Ref<engine::ParticleSystem> m_particles;
    engine::Ref<engine::BoxCollider> m_collider;
};
