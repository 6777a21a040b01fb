#pragma once

#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/texture.h"
#include "engine/ui/graphic.h"

// A screen-space burst of little pictures (stars, coins) thrown out from the middle of its
// rectangle; they spin, fall a little and fade. Drawn by the widget itself, so a burst of forty
// costs one component. Runs on unscaled time: a reward shows even under a paused dialog.
class UIBurst : public engine::Graphic {
public:
    std::shared_ptr<engine::Texture> sprite;
    int count = 14;
    // Canvas units per second.
    float minSpeed = 160, maxSpeed = 360;
    // Direction of the throw (degrees, 90 = up) and how far either side it spreads.
    float direction = 90, spread = 180;
    float gravity = -420;
    float minLifetime = 0.6f, maxLifetime = 1.1f;
    float startSize = 34, endSize = 18;
    // Turns per second at most, either way.
    float maxSpin = 1.2f;

    UIBurst() { raycastTarget = false; }
    void Play();
    bool playing() const { return !m_particles.empty(); }
    size_t liveCount() const { return m_particles.size(); }

    void Update() override;
    void Draw(engine::Draw2D& out, const engine::Rect& rect, float scale) override;

private:
    struct Particle {
        engine::Vector2 position, velocity;
        float age = 0, lifetime = 1, angle = 0, spin = 0;
    };
    std::vector<Particle> m_particles;
};
