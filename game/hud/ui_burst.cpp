/*
 * Simulates a burst of textured squares and draws them itself. Play appends particles with random
 * values from the configured ranges, Update ages and moves them and drops the expired ones, and
 * Draw turns each survivor into a rotated quad. Positions are canvas units from the rectangle's
 * centre and are scaled only when drawn, so a burst follows its widget. Play leaves particles
 * already in flight alone, so bursts can overlap.
 */
#include "game/hud/ui_burst.h"

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"
#include "engine/data/reflect.h"
#include "engine/render/draw2d.h"
#include "engine/ui/ui_motion.h"

STALLORA_REFLECT(UIBurst) {
    t.Base<engine::Graphic>();
    t.Field("sprite", &UIBurst::sprite);
    t.Field("count", &UIBurst::count);
    t.Field("minSpeed", &UIBurst::minSpeed);
    t.Field("maxSpeed", &UIBurst::maxSpeed);
    t.Field("direction", &UIBurst::direction);
    t.Field("spread", &UIBurst::spread);
    t.Field("gravity", &UIBurst::gravity);
    t.Field("minLifetime", &UIBurst::minLifetime);
    t.Field("maxLifetime", &UIBurst::maxLifetime);
    t.Field("startSize", &UIBurst::startSize);
    t.Field("endSize", &UIBurst::endSize);
    t.Field("maxSpin", &UIBurst::maxSpin);
    t.Op("Play", &UIBurst::Play);
}

void UIBurst::Play() {
    // A burst under the reduced-motion setting is a short glow of a few still pictures.
    const bool still = engine::UiMotion::reducedMotion;
    // A negative count throws nothing, and one call adds at most 200 particles.
    const int n = std::clamp(count, 0, 200);
    for (int i = 0; i < n; ++i) {
        Particle p;
        // Half of the spread goes to either side: the defaults 90 and 180 give angles from 0 to
        // 180 degrees.
        float angle = (direction + engine::Random::Range(-spread * 0.5f, spread * 0.5f)) * 3.14159265f / 180.0f;
        float speed = still ? 0.0f : engine::Random::Range(minSpeed, maxSpeed);
        p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        // With no speed to part them the pictures would all start on one spot, so they are
        // scattered up to 30 units from the centre on each axis.
        if (still) p.position = {engine::Random::Range(-30.0f, 30.0f), engine::Random::Range(-30.0f, 30.0f)};
        // The lower bound also keeps Draw's division by the lifetime away from zero.
        p.lifetime = std::max(0.05f, engine::Random::Range(minLifetime, maxLifetime));
        p.angle = engine::Random::Range(0.0f, 6.2831853f);
        p.spin = still ? 0.0f : engine::Random::Range(-maxSpin, maxSpin) * 6.2831853f;
        m_particles.push_back(p);
    }
}

void UIBurst::Update() {
    if (m_particles.empty()) return;
    const float dt = engine::UiMotion::DeltaTime();
    for (Particle& p : m_particles) {
        p.age += dt;
        p.velocity.y += gravity * dt;
        p.position += p.velocity * dt;
        p.angle += p.spin * dt;
    }
    std::erase_if(m_particles, [](const Particle& p) { return p.age >= p.lifetime; });
}

void UIBurst::Draw(engine::Draw2D& out, const engine::Rect& rect, float scale) {
    const engine::Vector2 centre = rect.center();
    const engine::Color base = drawColor();
    for (const Particle& p : m_particles) {
        float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        // Pops in quickly, holds, then fades over the last part of its life.
        float grow = std::min(1.0f, t / 0.12f);
        // Half the side length: the size runs from startSize to endSize over the life, times a pop
        // from 60 to 100 percent in the first 12 percent. At age 0 with the defaults and scale 1
        // it is 0.5 * 34 * 0.6 = 10.2.
        float half = 0.5f * scale * (startSize + (endSize - startSize) * t) * (0.6f + 0.4f * grow);
        // Full until 60 percent of the life, then linear to zero; at t = 0.8 it is 0.5.
        float alpha = t < 0.6f ? 1.0f : 1.0f - (t - 0.6f) / 0.4f;
        engine::Vector2 c = centre + p.position * scale;
        float cs = std::cos(p.angle) * half, sn = std::sin(p.angle) * half;
        // The corners (-half, -half), (half, -half), (half, half) and (-half, half), each turned
        // by the particle's angle.
        const engine::Vector2 corners[4] = {c + engine::Vector2(-cs + sn, -sn - cs), c + engine::Vector2(cs + sn, sn - cs),
                                            c + engine::Vector2(cs - sn, sn + cs), c + engine::Vector2(-cs - sn, -sn + cs)};
        out.QuadCorners(corners, {0, 0, 1, 1}, sprite.get(), {base.r, base.g, base.b, base.a * alpha});
    }
}
