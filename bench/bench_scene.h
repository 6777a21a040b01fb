#pragma once

// Pieces the benchmark scenes share.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/game_object.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/render_system.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/script_driver.h"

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
    rs.backend().TakeTriangles();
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
    state.counters["triangles"] = static_cast<double>(rs.backend().TakeTriangles()) / n;
}

// The game as a player starts it, on a fresh data folder `folder` (in the temporary folder),
// drawn under SDL's offscreen driver or headless; `fn(runtime, renderSystem, driver)` runs once
// the game is up. A game that cannot start or draw skips the benchmark with the reason; `fn`
// reports its own failures the same way.
template <class Fn>
void WithStartedGame(benchmark::State& state, bool drawn, const char* folder, Fn&& fn) {
    if (drawn && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("ALSOFT_DRIVERS", "null", 0);
    engine::Log::SetLevel(engine::LogLevel::Error);
    auto dir = std::filesystem::temp_directory_path() / folder;
    std::filesystem::remove_all(dir);
    engine::RuntimeOptions o;
    o.contentDir = STALLORA_CONTENT_DIR;
    o.dataDir = dir;
    o.headless = !drawn;
    {
        engine::Runtime runtime(o);
        auto* rs = runtime.world().GetSystem<engine::RenderSystem>();
        const auto& build = runtime.world().buildScenes();
        if (!rs || (drawn && !rs->backend().drawsPictures()))
            state.SkipWithError("no OpenGL context");
        else if (build.empty() || !runtime.Start(build.front()))
            state.SkipWithError("the game does not start");
        else {
            engine::ScriptDriver driver(runtime);
            fn(runtime, *rs, driver);
        }
    }
    std::filesystem::remove_all(dir);
    engine::Log::SetLevel(engine::LogLevel::Info);
}

// A new game from the main menu to the farm, its two welcome hints closed. False, with the
// benchmark skipped, when the farm is not reached.
inline bool ReachFarm(benchmark::State& state, engine::Runtime& runtime, engine::ScriptDriver& driver) {
    static const char* const kToFarm = "wait seconds 1\n"
                                       "tap PlayButton\n"
                                       "expect enter_house_selection within 5\n"
                                       "wait seconds 2\n"
                                       "tap ContinueButton\n"
                                       "wait seconds 1\n"
                                       "tap ContinueButton\n"
                                       "wait seconds 1\n";
    if (driver.Run(kToFarm, "to the farm") && runtime.world().activeScene() == "_lvl_farm") return true;
    state.SkipWithError("the farm was not reached");
    return false;
}

} // namespace bench
