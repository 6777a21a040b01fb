/*
 * Sets a particle system's emission rate from how hard the device is shaken. Apply decides by
 * scene whether snow is on, at Start and again at each scene load. FixedUpdate then measures the
 * shake, lets NextRate raise or lower the rate, and keeps it at least as high as the start's own
 * snow. While snow is off FixedUpdate returns at once, so the rate and the start counter stand
 * still and go on from there later.
 */
#include "game/paddock/snowglobe.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/data/reflect.h"
#include "engine/input/input.h"
#include "engine/render/particle_system.h"
#include "game/core/game.h"
#include "game/device/flurry_handler.h"

STALLORA_REFLECT(Snowglobe) {
    t.Field("minEmissionRate", &Snowglobe::minEmissionRate);
    t.Field("maxEmissionRate", &Snowglobe::maxEmissionRate);
    t.Field("minShakeDiff", &Snowglobe::minShakeDiff);
    t.Field("maxShakeDiff", &Snowglobe::maxShakeDiff);
    t.Field("startEmissionRateStart", &Snowglobe::startEmissionRateStart);
    t.Field("startEmissionDuration", &Snowglobe::startEmissionDuration);
    t.Field("startEmissionFade", &Snowglobe::startEmissionFade);
    t.Field("christmasOnly", &Snowglobe::christmasOnly);
}

// Names are compared exactly, and a scene not listed here counts as outdoors.
bool Snowglobe::SnowsIn(const std::string& scene) {
    return scene != "_lvl_ridinghall" && scene != "_lvl_saddlehouse" && scene != "_lvl_stable";
}

float Snowglobe::NextRate(float rate, float shake, float step, float minRate, float maxRate, float minShake,
                          float maxShake) {
    // With shake bounds 0.6 and 1.6, rates 0 to 60 and a step of 0.02, a shake of 1.1 adds 0.02 *
    // 60 * 0.5 = 0.6.
    if (shake >= minShake) {
        // Equal bounds (as shipped) leave no range to grow through: any shake is a full one.
        if (maxShake <= minShake) rate = maxRate;
        else rate += step * (maxRate - minRate) * (shake - minShake) / (maxShake - minShake);
        return std::clamp(rate, minRate, maxRate);
    }
    // About 0.4 less per 0.02 s step at a maximum of 60, so full snow ends after some 3 seconds.
    // The result may fall below zero; FixedUpdate lifts it to the start rate, which is 0 once the
    // start is over.
    return rate - maxRate * 0.33f * step;
}

void Snowglobe::Awake() {
    m_ps = gameObject()->GetComponent<engine::ParticleSystem>();
    if (m_ps) m_ps->emissionEnabled = false;
    m_lastAcceleration = engine::Input::acceleration();
    m_startCounter = startEmissionDuration + startEmissionFade;
    if (engine::World* world = engine::World::current())
        m_listener = world->AddSceneLoadedListener([this](const std::string& scene) { Apply(scene); });
}

void Snowglobe::Start() {
    if (engine::World* world = engine::World::current()) Apply(world->activeScene());
}

void Snowglobe::OnDestroy() {
    // Told of no scene load once gone.
    if (engine::World* world = engine::World::current(); world && m_listener) world->RemoveSceneLoadedListener(m_listener);
    m_listener = 0;
}

void Snowglobe::Apply(const std::string& scene) {
    m_on = SnowsIn(scene) && (!christmasOnly || Game::IsChristmas());
    if (!m_ps) return;
    if (m_on) {
        m_ps->Play();
    } else {
        m_ps->Stop(true);
        m_ps->emissionEnabled = false;
    }
}

void Snowglobe::FixedUpdate() {
    if (!m_on || !m_ps) return;
    const float step = engine::Time::fixedDeltaTime;
    const engine::Vector3 a = engine::Input::acceleration();
    float shake = 0;
    if (engine::Input::GetKey(engine::KeyCode::Space) || engine::Input::GetButton(engine::GamepadButton::Y)) {
        shake = maxShakeDiff;
    } else if (step > 0) {
        const engine::Vector3 d = glm::abs(a - m_lastAcceleration);
        shake = std::max({d.x, d.y, d.z}) / step;
    }
    // Kept up to date while the key is held too, so that letting go does not read as a jolt.
    m_lastAcceleration = a;
    float startRate = 0;
    if (m_startCounter > 0) {
        // With the defaults the counter runs down from 15: the rate is 20 until 10 seconds are
        // left, then falls evenly, for example to 20 * 5 / 10 = 10 with 5 left.
        m_startCounter -= step;
        startRate = m_startCounter > startEmissionFade
                        ? startEmissionRateStart
                        : startEmissionRateStart * std::max(m_startCounter, 0.0f) / std::max(startEmissionFade, 1e-6f);
    }
    // The old rate tells a new snowfall from a running one: the event is logged once per rise from
    // zero, the start's own snow included.
    const float before = m_rate;
    m_rate = std::max(NextRate(m_rate, shake, step, minEmissionRate, maxEmissionRate, minShakeDiff, maxShakeDiff), startRate);
    if (m_rate > 0) {
        m_ps->emissionRate = m_rate;
        if (before <= 0) FlurryHandler::LogEvent("SnowGlobe");
    }
    m_ps->emissionEnabled = m_rate > 0;
}
