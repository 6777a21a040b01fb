#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/material.h"

namespace engine {

struct Particle {
    Vector3 position{0};
    Vector3 velocity{0};
    float age = 0;
    float lifetime = 1;
    float size = 0.1f;
};

// Camera-facing sparks, puffs and flakes. Emits from its object in a cone around +y (or in all
// directions), moves them under gravity and fades them through `colorOverLifetime`.
class ParticleSystem : public Component {
public:
    bool playOnAwake = true;
    bool loop = true;
    float duration = 5; // seconds of emission when not looping
    bool emissionEnabled = true;
    float emissionRate = 10; // particles per second
    float startLifetime = 1.5f;
    float startSpeed = 1;
    float startSize = 0.15f;
    float endSize = 0.05f;
    float gravityModifier = 0; // times 9.81 m/s^2 downwards
    float spreadAngle = 25;    // degrees around +y; 180 = every direction
    float shapeRadius = 0.1f;  // emission sphere radius
    int maxParticles = 500;
    bool worldSpace = true; // particles stay where they were born when the object moves
    std::vector<Color> colorOverLifetime{{1, 1, 1, 1}, {1, 1, 1, 0}};
    std::shared_ptr<Material> material;

    void Play();
    // Stops emitting; particles alive live on (clear: also removes them).
    void Stop(bool clear = false);
    void Clear();
    void Emit(int count);
    void Pause() { m_paused = true; }
    bool isPlaying() const { return m_playing && !m_paused; }
    bool isEmitting() const { return m_playing && emissionEnabled; }
    // Playing, or particles still alive.
    bool IsAlive() const;
    int particleCount() const { return static_cast<int>(m_particles.size()); }
    const std::vector<Particle>& particles() const { return m_particles; }
    Color ColorAt(float ageFraction) const;
    // Advances by `dt` seconds; the world does it every Update.
    void Simulate(float dt);
    int budget() const;

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    void Spawn();
    std::vector<Particle> m_particles;
    float m_emitCarry = 0;
    float m_playTime = 0;
    bool m_playing = false;
    bool m_paused = false;
};

} // namespace engine
