// The paddock with four horses out, reached as a player does (a new game, the farm's hints
// closed, the farm's paddock tapped): the scene load (the longest frame of the way in, which
// loads the scene and makes the horses) and the frame while they wander, headless (engine CPU
// only) and drawn at the low level under software GL.
// Run: build/bench/paddock_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "bench/bench_scene.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_system.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/script_driver.h"
#include "game/core/game.h"
#include "game/save/save_data.h"

using namespace engine;

namespace {

void PaddockFrames(benchmark::State& state, bool drawn) {
    bench::WithStartedGame(state, drawn, "stallora-paddock-bench", [&](Runtime& runtime, RenderSystem& rs, ScriptDriver& driver) {
        if (!bench::ReachFarm(state, runtime, driver)) return;
        QualitySettings::SetQualityLevel(0);
        SaveData* save = Game::GetSaveData();
        if (!save || !save->horses) {
            state.SkipWithError("no save");
            return;
        }
        int out = 4;
        for (Horse& h : *save->horses) h.m_IsOnPaddock = out-- > 0;
        save->hasSeenPaddockInteractMessage = save->hasSeenPaddockReturnMessage = true;
        if (!driver.Run("tap PaddockLabel\n", "to the paddock")) {
            state.SkipWithError("the paddock cannot be tapped");
            return;
        }
        double longest = 0;
        for (int i = 0; i < 600 && runtime.world().activeScene() != "_lvl_paddock"; ++i) {
            auto t0 = std::chrono::steady_clock::now();
            runtime.Step(1.0f / 60);
            longest = std::max(longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        }
        if (runtime.world().activeScene() != "_lvl_paddock" || !driver.Run("wait seconds 3\n", "the horses come out")) {
            state.SkipWithError("the paddock was not reached");
            return;
        }
        bench::MeasureFrames(state, runtime, rs);
        state.counters["scene_load_ms"] = longest * 1000;
    });
}

void BM_PaddockFrame_Headless(benchmark::State& state) {
    PaddockFrames(state, false);
}
void BM_PaddockFrame_SoftwareGlLow(benchmark::State& state) {
    PaddockFrames(state, true);
}
BENCHMARK(BM_PaddockFrame_Headless)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaddockFrame_SoftwareGlLow)->Iterations(60)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
