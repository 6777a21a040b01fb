// Sampling animated models: 100 models of 30 animated parts each. Run: build/bench/anim_bench
#include <benchmark/benchmark.h>

#include "engine/anim/animation.h"
#include "engine/anim/animation_system.h"
#include "engine/core/world.h"

using namespace engine;

namespace {

constexpr int kModels = 100;
constexpr int kParts = 30;

// A loop turning and moving every part with five keys.
ClipPtr MakeClip(const std::string& name, float swing) {
    auto c = std::make_shared<AnimationClip>();
    c->name = name;
    c->wrapMode = WrapMode::Loop;
    for (int p = 0; p < kParts; ++p) {
        // The benchmark names its child objects p0 to p29 the same way; the two have to keep
        // matching for a track to find its part.
        std::string path = "p" + std::to_string(p);
        std::vector<std::pair<float, Vector3>> rot;
        std::vector<std::pair<float, Vector4>> pos;
        for (int k = 0; k <= 4; ++k) {
            float t = k * 0.25f;
            // With swing 25 the keys at 0, 0.25, 0.5, 0.75 and 1 hold -25, 25, -25, 25 and -25.
            // First and last agree, so the rotation loops without a jump.
            rot.emplace_back(t, Vector3(swing * ((k % 2) ? 1 : -1), p * 3.0f, 0));
            pos.emplace_back(t, Vector4(0, 0.1f * k, p * 0.1f, 0));
        }
        c->SetRotationTrack(path, rot);
        c->SetTrack(path, TrackProperty::Position, pos);
    }
    return c;
}

// clips = 1: one clip per model; 2: a walk with a weighted lean blended over it.
void BM_Sample100ModelsOf30Parts(benchmark::State& state) {
    World world;
    // Built once and shared by the 100 models, so making the keys costs nothing per model.
    ClipPtr walk = MakeClip("walk", 25), lean = MakeClip("lean", 10);
    std::vector<Animation*> players;
    for (int m = 0; m < kModels; ++m) {
        GameObject* root = GameObject::Create("model");
        for (int p = 0; p < kParts; ++p) {
            GameObject* part = GameObject::Create("p" + std::to_string(p));
            part->transform().SetParent(&root->transform(), false);
        }
        auto* a = root->AddComponent<Animation>();
        a->AddClip(walk, "walk");
        a->AddClip(lean, "lean");
        a->Play("walk");
        if (state.range(0) == 2) a->Blend("lean", 0.4f, 0);
        players.push_back(a);
    }
    // Advance is called on the system itself, not through world.Step, so the rest of a frame stays
    // out of the timing.
    AnimationSystem* sys = AnimationSystem::Current();
    for (auto _ : state)
        sys->Advance(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * kModels);
    // Each iteration counts 100 * 30 = 3000 parts, also when two clips play: the rate compares
    // finished parts, not tracks sampled.
    state.counters["parts"] =
        benchmark::Counter(double(state.iterations()) * kModels * kParts, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Sample100ModelsOf30Parts)->Arg(1)->Arg(2)->ArgName("clips")->Unit(benchmark::kMicrosecond);

} // namespace
