// Skinned models: frame time of N animated models in a stable-sized scene (engine CPU, and GL on
// software drawing), the skin pose pass alone, and the load time of every model file.
// The horse models of content/models/horses are used when there are any, else the sample animal;
// STALLORA_CONTENT names another content folder to measure.
// Run: SDL_VIDEODRIVER=offscreen build/bench/model_bench
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/anim/animation.h"
#include "bench/bench_scene.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/data/instantiate.h"
#include "engine/data/resources.h"
#include "engine/model/model.h"
#include "engine/platform/log.h"
#include "engine/platform/storage.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/runtime/runtime.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

fs::path ContentRoot() {
    const char* c = std::getenv("STALLORA_CONTENT");
    return c && *c ? fs::path(c) : fs::path(STALLORA_CONTENT_DIR);
}

// Model paths below content/, horses first; with `animals`, only those with a skeleton of their
// own (not the gear files).
std::vector<std::string> ModelPaths(bool animals = false) {
    std::vector<std::string> out;
    const fs::path root = ContentRoot();
    std::error_code ec;
    for (const char* dir : {"models/horses", "models/samples"}) {
        for (auto& e : fs::directory_iterator(root / dir, ec))
            if (e.path().extension() == ".glb" &&
                !(animals && e.path().stem().string().find("_gear") != std::string::npos))
                out.push_back(fs::relative(e.path(), root).generic_string());
        std::sort(out.begin(), out.end());
        if (!out.empty()) break;
    }
    return out;
}

// A stable box: floor, walls, straw bales, a hay rack and posts (about 150 rigid meshes).
void BuildStable() {
    bench::AddCameraAndSun({0, 4, -14}, {14, 0, 0}, 120);
    RenderSettings::skybox = Material::Load("Sky");
    auto add = [](PrimitiveType shape, const char* material, Vector3 pos, Vector3 scale) {
        GameObject* g = GameObject::Create("prop");
        g->transform().SetPosition(pos);
        g->transform().SetLocalScale(scale);
        auto* mr = g->AddComponent<MeshRenderer>();
        mr->mesh = Mesh::Primitive(shape);
        mr->material = Material::Load(material);
    };
    add(PrimitiveType::Plane, "Straw", {0, 0, 0}, {30, 1, 20});
    for (int i = 0; i < 30; ++i) {
        add(PrimitiveType::Box, "Wood", {-15.0f + i, 1.2f, 10}, {0.95f, 2.4f, 0.2f});
        add(PrimitiveType::Box, "Wood", {-15.0f + i, 2.6f, 10}, {1, 0.2f, 0.3f});
    }
    for (int i = 0; i < 20; ++i) {
        add(PrimitiveType::Box, "BarnRed", {-15, 1.2f, -10.0f + i}, {0.2f, 2.4f, 0.95f});
        add(PrimitiveType::Box, "BarnRed", {15, 1.2f, -10.0f + i}, {0.2f, 2.4f, 0.95f});
        add(PrimitiveType::Cylinder, "Bark", {-12.0f + i * 1.3f, 0.8f, 6}, {0.15f, 0.8f, 0.15f});
    }
    for (int i = 0; i < 40; ++i)
        add(PrimitiveType::Box, "Straw", {-14.0f + (i % 10) * 3, 0.3f, -8.0f + (i / 10) * 0.7f},
            {1, 0.6f, 0.6f});
}

// n animated models in a grid, each playing a looping clip at its own phase.
void AddModels(int n, const std::vector<std::string>& paths) {
    const char* clips[] = {"walk", "idle", "trot", "schritt", "idle"};
    for (int i = 0; i < n; ++i) {
        GameObject* tmpl = Resources::Load(paths[static_cast<size_t>(i) % paths.size()]);
        if (!tmpl) continue;
        GameObject* g = Instantiate(tmpl);
        g->transform().SetPosition(
            {-10.0f + static_cast<float>(i % 7) * 3.3f, 0, -4.0f + static_cast<float>(i / 7) * 3});
        auto* a = g->GetComponent<Animation>();
        if (!a) continue;
        for (const char* c : clips)
            if (a->GetState(c)) {
                a->Play(c);
                a->GetState(c)->time = 0.13f * static_cast<float>(i);
                a->GetState(c)->wrapMode = WrapMode::Loop;
                break;
            }
    }
}

// range(0): models; range(1): 0 headless (null renderer), 1 drawn on software GL.
void BM_SkinnedModelsFrame(benchmark::State& state) {
    const bool drawn = state.range(1) != 0;
    if (drawn && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    Log::SetLevel(LogLevel::Warning);
    const auto paths = ModelPaths(true);
    if (paths.empty()) {
        state.SkipWithError("no models");
        return;
    }
    auto dir = fs::temp_directory_path() / "stallora-model-bench";
    RuntimeOptions o;
    o.contentDir = ContentRoot();
    o.dataDir = dir;
    o.headless = !drawn;
    {
        Runtime runtime(o);
        auto* rs = runtime.world().GetSystem<RenderSystem>();
        if (drawn && !rs->backend().drawsPictures()) {
            state.SkipWithError("no OpenGL context");
            return;
        }
        BuildStable();
        AddModels(static_cast<int>(state.range(0)), paths);
        for (int i = 0; i < 5; ++i)
            runtime.Step(1.0f / 60);
        bench::MeasureFrames(state, runtime, *rs);
        state.counters["joints"] = static_cast<double>(rs->jointPalette().size() / 3);
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_SkinnedModelsFrame)
    ->Args({1, 0})
    ->Args({13, 0})
    ->Args({40, 0})
    ->Args({13, 1})
    ->ArgNames({"models", "drawn"})
    ->Unit(benchmark::kMillisecond);

// The pose pass alone: joint matrices and bounds of 13 models after their animation.
void BM_PoseSkins(benchmark::State& state) {
    Log::SetLevel(LogLevel::Warning);
    auto dir = fs::temp_directory_path() / "stallora-model-bench";
    RuntimeOptions o;
    o.contentDir = ContentRoot();
    o.dataDir = dir;
    o.headless = true;
    {
        Runtime runtime(o);
        AddModels(13, ModelPaths(true));
        runtime.Step(1.0f / 60);
        auto* rs = runtime.world().GetSystem<RenderSystem>();
        for (auto _ : state)
            rs->UpdateSkins();
        state.counters["joints"] = static_cast<double>(rs->jointPalette().size() / 3);
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_PoseSkins)->Unit(benchmark::kMicrosecond);

// Reading every model file from memory: parse, checks, meshes, pictures, clips.
void BM_LoadAllModels(benchmark::State& state) {
    Log::SetLevel(LogLevel::Warning);
    std::vector<std::pair<std::string, std::string>> files;
    size_t bytes = 0;
    for (const auto& p : ModelPaths()) {
        auto text = Storage::ReadFile(ContentRoot() / p);
        if (text) bytes += text->size(), files.emplace_back(p, std::move(*text));
    }
    for (auto _ : state)
        for (const auto& [path, data] : files) {
            std::string error;
            auto m = Model::Parse(data, path, error);
            if (!m) state.SkipWithError(error.c_str());
            benchmark::DoNotOptimize(m);
        }
    state.counters["models"] = static_cast<double>(files.size());
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_LoadAllModels)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// What one model holds in memory once read, by kind (MiB): pictures, meshes (with their skins)
// and clips, and the heap it took in all. The first model file (a breed's horse) unless
// STALLORA_MODEL names one below the content folder.
void BM_ModelMemory(benchmark::State& state) {
    Log::SetLevel(LogLevel::Warning);
    const auto paths = ModelPaths();
    const char* chosen = std::getenv("STALLORA_MODEL");
    const std::string path = chosen ? chosen : paths.empty() ? "" : paths.front();
    auto text = Storage::ReadFile(ContentRoot() / path);
    if (!text) {
        state.SkipWithError("no model to read");
        return;
    }
    double pictures = 0, meshes = 0, clips = 0, heap = 0;
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks + mallinfo2().hblkhd;
        std::string error;
        auto m = Model::Parse(*text, path, error);
        if (!m) {
            state.SkipWithError(error.c_str());
            return;
        }
        heap = static_cast<double>(mallinfo2().uordblks + mallinfo2().hblkhd - before);
        pictures = meshes = clips = 0;
        for (const auto& t : m->textures) pictures += static_cast<double>(t->pixels().capacity());
        for (const auto& x : m->meshes)
            meshes += static_cast<double>(x->vertices.capacity() * sizeof(Vertex) +
                                          (x->indices.capacity() + x->coarseIndices.capacity()) * 4 +
                                          x->colors.capacity() * sizeof(Color) +
                                          x->boneWeights.capacity() * sizeof(BoneWeight) +
                                          x->bindposes.capacity() * sizeof(Matrix4));
        for (const auto& c : m->clips)
            for (const auto& t : c->tracks)
                clips += static_cast<double>(t.times.capacity() * sizeof(float) + t.values.capacity() * sizeof(Vector4));
    }
    constexpr double MiB = 1024.0 * 1024.0;
    state.counters["heap_MiB"] = heap / MiB;
    state.counters["pictures_MiB"] = pictures / MiB;
    state.counters["meshes_MiB"] = meshes / MiB;
    state.counters["clips_MiB"] = clips / MiB;
    state.SetLabel(path);
}
BENCHMARK(BM_ModelMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
