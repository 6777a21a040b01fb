#pragma once

// Pieces the benchmark scenes share.

#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/render_system.h"
#include "engine/runtime/runtime.h"

namespace bench {

// The main camera at a pose, and a sun.
inline void AddCameraAndSun(engine::Vector3 position, engine::Vector3 euler, float farClip) {
    engine::GameObject* cam = engine::GameObject::Create("Camera");
    cam->tag = "MainCamera";
    cam->transform().SetPosition(position);
    cam->transform().SetEulerAngles(euler);
    cam->AddComponent<engine::Camera>()->farClipPlane = farClip;
    engine::GameObject* sun = engine::GameObject::Create("Sun");
    sun->transform().SetEulerAngles({50, 30, 0});
    sun->AddComponent<engine::Light>();
}

// Steps the runtime once per iteration and reports the frame time split into engine CPU and
// time in the graphics library (frame_ms, engine_cpu_ms, gl_ms, fps, draws).
inline void MeasureFrames(benchmark::State& state, engine::Runtime& runtime, engine::RenderSystem& rs) {
    rs.backend().TakeGpuSeconds();
    double total = 0, gl = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        runtime.Step(1.0f / 60);
        double g = rs.backend().TakeGpuSeconds(); // waits for the driver to finish the frame
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        gl += g;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["frame_ms"] = total / n * 1000;
    state.counters["fps"] = n / total;
    state.counters["engine_cpu_ms"] = (total - gl) / n * 1000;
    state.counters["gl_ms"] = gl / n * 1000;
    state.counters["draws"] = static_cast<double>(rs.lastDrawCount());
}

} // namespace bench
