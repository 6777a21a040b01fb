#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class ParticleSystem;
}

// Snow over an outdoor scene that thickens while the player shakes the device (or holds Space, or
// the controller's Y button) and thins out again; a little falls on its own for a while at the
// start. Off inside the stable, the riding hall and the saddle house.
class Snowglobe : public engine::Behaviour {
public:
    float minEmissionRate = 0, maxEmissionRate = 60;
    float minShakeDiff = 0.6f, maxShakeDiff = 0.6f;
    float startEmissionRateStart = 20, startEmissionDuration = 5, startEmissionFade = 10;
    // Snow only in the Christmas season.
    bool christmasOnly = false;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void FixedUpdate() override;

    // The rate after one step of `step` seconds with this shake, before the start's own snow.
    static float NextRate(float rate, float shake, float step, float minRate, float maxRate, float minShake,
                          float maxShake);
    // Whether snow falls in that scene.
    static bool SnowsIn(const std::string& scene);
    float rate() const { return m_rate; }
    bool snowing() const { return m_on; }

private:
    void Apply(const std::string& scene);

    engine::Ref<engine::ParticleSystem> m_ps;
    engine::Vector3 m_lastAcceleration{0};
    float m_startCounter = 0;
    float m_rate = 0;
    bool m_on = false;
    int m_listener = 0;
};
