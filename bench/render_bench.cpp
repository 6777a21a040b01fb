// Frame time of a scene of 2,000 meshes and 500 widgets, split into engine CPU time and time in
// the graphics library (software GL on SDL's offscreen driver).
// Run: SDL_VIDEODRIVER=offscreen build/bench/render_bench
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "bench/bench_scene.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

using namespace engine;

namespace {

void BuildScene() {
    bench::AddCameraAndSun({0, 18, -40}, {25, 0, 0}, 300);
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogStartDistance = 30;
    RenderSettings::fogEndDistance = 150;
    RenderSettings::skybox = Material::Load("Sky");
    const char* mats[] = {"Grass", "Wood", "BarnRed", "White", "Roof", "Leaves", "Bark", "Straw"};
    const PrimitiveType shapes[] = {PrimitiveType::Box, PrimitiveType::Sphere, PrimitiveType::Capsule,
                                    PrimitiveType::Cylinder, PrimitiveType::Cone};
    for (int i = 0; i < 2000; ++i) {
        GameObject* g = GameObject::Create("m");
        // Fifty columns and forty rows, 2 units apart: x runs from -50 to 48 and z from 0 to 78.
        // Object 51, for example, lands at x = -48, z = 2.
        g->transform().SetPosition(
            {static_cast<float>(i % 50) * 2 - 50, 0.5f, static_cast<float>(i / 50) * 2});
        auto* mr = g->AddComponent<MeshRenderer>();
        // Five shapes and eight materials share no factor, so all 40 pairs occur before the
        // pattern repeats, and neighbours differ in both mesh and material.
        mr->mesh = Mesh::Primitive(shapes[i % 5]);
        mr->material = Material::Load(mats[i % 8]);
    }
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    for (int i = 0; i < 500; ++i) {
        GameObject* g = GameObject::Create("w");
        g->transform().SetParent(&canvas->transform(), false);
        auto* rt = g->AddComponent<RectTransform>();
        // With anchors and pivot all at zero, anchoredPosition is the offset of the widget's own
        // corner from the same corner of the canvas.
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        // Steps of 51 by 36 around 48 by 32 widgets leave gaps of 3 and 4, so none overlap. The
        // last one ends at 24 * 51 + 48 = 1272 across and 19 * 36 + 32 = 716 up.
        rt->anchoredPosition = {static_cast<float>(i % 25) * 51, static_cast<float>(i / 25) * 36};
        rt->sizeDelta = {48, 32};
        if (i % 2) {
            auto* img = g->AddComponent<Image>();
            img->cornerRadius = 8;
            img->color = {1, 0.9f, 0.7f, 0.8f};
        } else {
            auto* t = g->AddComponent<Text>();
            // The number makes each label's string different, so the texts are not 250 copies of
            // one string.
            t->text = "Hay " + std::to_string(i);
            t->fontSize = 14;
        }
    }
}

void Frames(benchmark::State& state, bool drawn) {
    // Must happen before the Runtime is built, since SDL reads the variable when video starts. A
    // driver chosen by the caller is kept.
    if (drawn && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    Log::SetLevel(LogLevel::Warning);
    auto dir = std::filesystem::temp_directory_path() / "stallora-render-bench";
    RuntimeOptions o;
    o.contentDir = STALLORA_CONTENT_DIR;
    o.dataDir = dir;
    o.headless = !drawn;
    {
        // The inner block ends the runtime's life before remove_all deletes the data directory it
        // was given.
        Runtime runtime(o);
        BuildScene();
        QualitySettings::SetQualityLevel(static_cast<int>(state.range(0)));
        auto* rs = runtime.world().GetSystem<RenderSystem>();
        // Without this check a run lacking a GL context would report times for frames that were
        // not drawn.
        if (drawn && !rs->backend().drawsPictures()) {
            state.SkipWithError("no OpenGL context");
            return;
        }
        // Three untimed frames take first-use costs out of the measurement.
        for (int i = 0; i < 3; ++i)
            runtime.Step(1.0f / 60);
        bench::MeasureFrames(state, runtime, *rs);
    }
    std::filesystem::remove_all(dir);
}

void BM_Frame2000Meshes500Widgets_Headless(benchmark::State& state) {
    Frames(state, false);
}
void BM_Frame2000Meshes500Widgets_SoftwareGl(benchmark::State& state) {
    Frames(state, true);
}
// The argument is the quality level: 0 low, 1 medium, 2 high.
BENCHMARK(BM_Frame2000Meshes500Widgets_Headless)->Arg(2)->Unit(benchmark::kMillisecond);
// Wall time is used because the default CPU time covers the main thread alone, and a software GL
// library may rasterise on threads of its own.
BENCHMARK(BM_Frame2000Meshes500Widgets_SoftwareGl)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
