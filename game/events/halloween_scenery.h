#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/math.h"

namespace engine {
class Animator;
class AudioSource;
class Camera;
class Collider;
class GameObject;
class Light;
class Material;
class ParticleSystem;
} // namespace engine

// The Halloween night ride's pieces. Each reacts to the ridden horse entering its trigger.

// Of its children (the places a pumpkin may hide) one is left on, while a pumpkin may be
// collected now; otherwise none.
class PumpkinHider : public engine::Behaviour {
public:
    void Start() override;
};

// The day's pumpkin: faces the camera, and riding into it collects it, once.
class CollectablePumpkin : public engine::Behaviour {
public:
    engine::Ref<engine::AudioSource> m_CollectSound;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;
    bool collected() const { return m_collected; }

private:
    bool m_collected = false;
};

// A pumpkin that hops away when approached (its animator's "startFlee").
class PumpkinStartAni : public engine::Behaviour {
public:
    void Start() override;
    void OnTriggerEnter(engine::Collider* other) override;
};

// On the hopping part of a fleeing pumpkin: its clip's end removes the pumpkin.
class PumpkinDestroy : public engine::Behaviour {
public:
    void AniFinished();
};

class Lightning;

// A spooky moment on the way: bats, the ghost horse or a friendly zombie, with a flash. Once
// per eight seconds at most; whatever it switched on is off again after five, or when the
// trigger goes away.
class HalloweenHorror : public engine::Behaviour {
public:
    engine::Ref<Lightning> m_Lightning;
    engine::Ref<engine::ParticleSystem> m_Bats;
    engine::Ref<engine::AudioSource> m_BatsAudio;
    engine::Ref<engine::Animator> m_GhostHorseAni;
    engine::Ref<engine::AudioSource> m_GhostHorseAudio;
    engine::Ref<engine::Animator> m_ZombieAni;
    engine::Ref<engine::AudioSource> m_ZombieAudio;

    void OnTriggerEnter(engine::Collider* other) override;
    void OnDisable() override;
    // Which scare the last entry started (-1: none yet).
    int lastScare() const { return m_last; }

private:
    engine::Routine EndScare();
    engine::Routine Rearm();
    void AllOff();
    std::vector<engine::GameObject*> Parts() const;
    int m_last = -1;
};

// Flashes of the night sky: a light above the camera, the fog and the lit-by-night materials
// follow each flash as it fades; thunder rolls with it. The materials and the fog are given back
// their own values when the scene ends.
class Lightning : public engine::Behaviour {
public:
    float m_LightningRandMin = 0.5f;
    float m_LightningRandMax = 8;
    float m_LightningMaxIntensity = 5;
    float m_LightningDuration = 0.5f;
    std::vector<std::shared_ptr<engine::Material>> m_UnlitIllumMaterials;

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    // A flash of random strength.
    void StartLightning();
    // A full flash of the given length.
    void StartLightning(float duration);

    bool flashing() const { return m_LightningOn; }
    float timer() const { return m_LightningTimer; }

private:
    void EndLightning();
    void Place();
    float m_LightningTimer = 10000;
    bool m_LightningOn = false;
    float m_flashLength = 0.5f;
    engine::Ref<engine::Light> m_Lightning;
    engine::Ref<engine::AudioSource> m_Thunder;
    std::vector<float> m_savedGlobal;
    engine::Color m_savedFog{0, 0, 0, 1};
    bool m_started = false;
};

// Groups props into cells of the ground and shows only the cells near the camera.
class DistanceHider : public engine::Behaviour {
public:
    float m_RegroupObjectsDimension = 10;
    float m_HideDistanceSqr = 100;
    std::vector<engine::Ref<engine::GameObject>> m_HideGroups;
    engine::Ref<engine::Camera> m_StartCamera;

    void Start() override;
    void Update() override;
    const std::vector<engine::Ref<engine::GameObject>>& groups() const { return m_groups; }

private:
    std::vector<engine::Ref<engine::GameObject>> m_groups;
};
