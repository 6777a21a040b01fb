// The Halloween night ride with a ride under way, reached as a player does on a day of the event
// (a new game, the farm's hints closed, the HUD's pumpkin button, the card's ride button, the first
// visit's text, the night course): the scene load (the longest frame of the way in) and the frame
// while the horse trots along the loop past the wood, headless (engine CPU only) and drawn at the
// low level under software GL at 1280 x 720.
// Run: build/bench/night_ride_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "bench/bench_scene.h"
#include "engine/platform/clock.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_system.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/script_driver.h"
#include "game/core/game.h"
#include "game/save/save_data.h"

using namespace engine;

namespace {

void NightRide(benchmark::State& state, bool drawn) {
    // A day inside the event's window, at dusk.
    DateTime day;
    day.year = 2026;
    day.month = 10;
    day.day = 10;
    day.hour = 18;
    Clock::SetFixedLocal(day);
    bench::WithStartedGame(state, drawn, "stallora-night-ride-bench", [&](Runtime& runtime, RenderSystem& rs, ScriptDriver& driver) {
        if (!bench::ReachFarm(state, runtime, driver)) return;
        QualitySettings::SetQualityLevel(0);
        if (SaveData* save = Game::GetSaveData())
            if (Horse* horse = save->GetActiveHorse()) horse->SetEnergyRaw(100);
        if (!driver.Run("tap EventButton\nexpect open popup: PopupEvent within 3\nwait seconds 1\ntap RideButton\n",
                        "to the night ride")) {
            state.SkipWithError("the event's card or its ride button was not there");
            return;
        }
        double longest = 0;
        for (int i = 0; i < 600 && runtime.world().activeScene() != "_lvl_halloween"; ++i) {
            auto t0 = std::chrono::steady_clock::now();
            runtime.Step(1.0f / 60);
            longest = std::max(longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        }
        if (runtime.world().activeScene() != "_lvl_halloween" ||
            !driver.Run("wait seconds 2.5\ntap ContinueButton\nwait seconds 1\ntap Challenge58\nwait seconds 1.5\n"
                        "tap ContinueButton\nwait seconds 1\nkey W\nkey W\nwait seconds 1\n",
                        "a ride at night")) {
            state.SkipWithError("no night ride was started");
            return;
        }
        bench::MeasureFrames(state, runtime, rs);
        state.counters["scene_load_ms"] = longest * 1000;
    });
    Clock::Reset();
}

void BM_NightRideFrame_Headless(benchmark::State& state) {
    NightRide(state, false);
}
void BM_NightRideFrame_SoftwareGlLow(benchmark::State& state) {
    NightRide(state, true);
}
BENCHMARK(BM_NightRideFrame_Headless)->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NightRideFrame_SoftwareGlLow)->Iterations(40)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
