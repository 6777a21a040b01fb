/*
 * Spawns particles, moves and ages them, and removes them when their lifetime ends. Update passes
 * the frame time to Simulate, which advances living particles first, then drops expired ones, and
 * only then emits through Emit and Spawn. New particles therefore start at age 0 and first move in
 * the next step, and the expired ones have already made room in the budget. Stopping ends only the
 * emission, while pausing freezes everything.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/data/reflect.h"
#include "engine/render/quality_settings.h"

namespace engine {

STALLORA_REFLECT(ParticleSystem) {
    t.Field("playOnAwake", &ParticleSystem::playOnAwake);
    t.Field("loop", &ParticleSystem::loop);
    t.Field("duration", &ParticleSystem::duration);
    t.Field("emissionEnabled", &ParticleSystem::emissionEnabled);
    t.Field("emissionRate", &ParticleSystem::emissionRate);
    t.Field("startLifetime", &ParticleSystem::startLifetime);
    t.Field("startSpeed", &ParticleSystem::startSpeed);
    t.Field("startSize", &ParticleSystem::startSize);
    t.Field("endSize", &ParticleSystem::endSize);
    t.Field("gravityModifier", &ParticleSystem::gravityModifier);
    t.Field("spreadAngle", &ParticleSystem::spreadAngle);
    t.Field("shapeRadius", &ParticleSystem::shapeRadius);
    t.Field("maxParticles", &ParticleSystem::maxParticles);
    t.Field("worldSpace", &ParticleSystem::worldSpace);
    t.Field("colorOverLifetime", &ParticleSystem::colorOverLifetime);
    t.Field("material", &ParticleSystem::material);
    t.Op("Play", &ParticleSystem::Play);
    t.Op("Stop", &ParticleSystem::Stop);
    t.Op("Clear", &ParticleSystem::Clear);
    t.Op("Emit", &ParticleSystem::Emit);
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    // Calling this while already playing keeps the elapsed time, so it also resumes a paused
    // effect where it was.
    if (!m_playing) m_playTime = 0;
    m_playing = true;
    m_paused = false;
}

void ParticleSystem::Stop(bool clear) {
    m_playing = false;
    m_emitCarry = 0;
    if (clear) Clear();
}

void ParticleSystem::Clear() {
    m_particles.clear();
}

bool ParticleSystem::IsAlive() const {
    return m_playing || !m_particles.empty();
}

// The stricter of the effect's own limit and the quality level's: 500 at a level allowing 150
// gives 150. Lowering it removes no living particles, it only holds back new ones.
int ParticleSystem::budget() const {
    return std::max(0, std::min(maxParticles, QualitySettings::current().particleBudget));
}

// Works while stopped too, for single bursts. Whatever exceeds the budget is dropped, not
// postponed.
void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count && particleCount() < budget(); ++i)
        Spawn();
}

void ParticleSystem::Spawn() {
    auto u = [] { return Random::Value(); };
    float spread = std::clamp(spreadAngle, 0.0f, 180.0f) * Deg2Rad;
    // Uniform direction inside the cone around +y.
    float cosMax = std::cos(spread);
    // Equal steps in height cover equal areas of a sphere, so drawing the cosine evenly avoids
    // crowding around the axis. At 180 degrees cosMax is -1 and the whole sphere is covered.
    float cz = 1 - u() * (1 - cosMax);
    // Rounding could push 1 - cz * cz just below zero, and sqrt would then give NaN.
    float sz = std::sqrt(std::max(0.0f, 1 - cz * cz));
    float phi = u() * 6.2831853f;
    Vector3 dir(sz * std::cos(phi), cz, sz * std::sin(phi));
    // One draw per statement: the order of arguments is not fixed, the order of draws must be.
    const float ox = u() - 0.5f;
    const float oy = u() - 0.5f;
    const float oz = u() - 0.5f;
    Vector3 offset = Vector3(ox, oy, oz) * (2 * shapeRadius);
    Particle p;
    if (worldSpace) {
        p.position = transform().TransformPoint(offset);
        p.velocity = transform().TransformDirection(dir) * startSpeed;
    } else {
        p.position = offset;
        p.velocity = dir * startSpeed;
    }
    // Varies the lifetime by 20% either way, so 1.5 s becomes 1.2 to 1.8 s. The minimum keeps
    // Simulate from dividing by zero.
    p.lifetime = std::max(0.01f, startLifetime * (0.8f + 0.4f * u()));
    p.size = startSize;
    m_particles.push_back(p);
}

Color ParticleSystem::ColorAt(float f) const {
    if (colorOverLifetime.empty()) return {1, 1, 1, 1};
    if (colorOverLifetime.size() == 1) return colorOverLifetime[0];
    float x = std::clamp(f, 0.0f, 1.0f) * static_cast<float>(colorOverLifetime.size() - 1);
    // The colours are evenly spaced. With three, f = 0.75 gives x = 1.5, halfway between the
    // second and third. The cap keeps i + 1 valid at f = 1.
    size_t i = std::min(static_cast<size_t>(x), colorOverLifetime.size() - 2);
    return Color::Lerp(colorOverLifetime[i], colorOverLifetime[i + 1], x - static_cast<float>(i));
}

void ParticleSystem::Simulate(float dt) {
    if (m_paused || dt <= 0) return;
    Vector3 g(0, -9.81f * gravityModifier, 0);
    for (auto& p : m_particles) {
        p.age += dt;
        p.velocity += g * dt;
        p.position += p.velocity * dt;
        p.size = Lerp(startSize, endSize, p.age / p.lifetime);
    }
    std::erase_if(m_particles, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!m_playing) return;
    m_playTime += dt;
    if (!loop && m_playTime >= duration) {
        m_playing = false;
        return;
    }
    if (emissionEnabled && emissionRate > 0) {
        // The fraction carries over so that low rates survive short frames: 10 per second at 0.25
        // s gives 2.5, so 2 now and 3 in the next step.
        m_emitCarry += emissionRate * dt;
        int n = static_cast<int>(m_emitCarry);
        m_emitCarry -= static_cast<float>(n);
        Emit(n);
    }
}

void ParticleSystem::Update() {
    Simulate(Time::deltaTime);
}

void ParticleSystem::OnDisable() {
    // A hidden effect starts afresh when shown again.
    m_particles.clear();
    m_emitCarry = 0;
}

} // namespace engine
