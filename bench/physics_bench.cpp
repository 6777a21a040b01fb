// Ray casts and line tests against a field of colliders; character moves. Run: build/bench/physics_bench
#include <benchmark/benchmark.h>

#include <random>

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics.h"
#include "engine/physics/sphere_collider.h"

using namespace engine;

namespace {

constexpr int kColliders = 500;
// Also the factor in SetItemsProcessed, so the reported rates are per ray, not per pass over the
// whole set.
constexpr int kRays = 1000;

// 500 boxes, spheres and capsules on layers 0 and 8, scattered through a 100 x 20 x 100 volume.
void Scatter(std::mt19937& rng) {
    std::uniform_real_distribution<float> xz(-50, 50), y(0, 20), size(0.5f, 3), angle(0, 360);
    for (int i = 0; i < kColliders; ++i) {
        GameObject* g = GameObject::Create("c");
        // Layer follows i % 2 and shape i % 3, so the pairing repeats after six objects and both
        // layers hold all three shapes: object 0 is a box on layer 0, object 3 a box on layer 8.
        g->SetLayer(i % 2 ? 8 : 0);
        g->transform().SetPosition({xz(rng), y(rng), xz(rng)});
        g->transform().SetEulerAngles({0, angle(rng), 0});
        switch (i % 3) {
        case 0:
            g->AddComponent<BoxCollider>()->size = Vector3(size(rng), size(rng), size(rng));
            break;
        case 1:
            g->AddComponent<SphereCollider>()->radius = size(rng) * 0.5f;
            break;
        default:
            g->AddComponent<CapsuleCollider>()->radius = size(rng) * 0.3f;
            break;
        }
    }
}

std::vector<Ray> Rays(std::mt19937& rng) {
    std::uniform_real_distribution<float> xz(-60, 60), y(0, 20), d(-1, 1);
    std::vector<Ray> rays;
    for (int i = 0; i < kRays; ++i)
        rays.emplace_back(Vector3(xz(rng), y(rng), xz(rng)), Vector3(d(rng), d(rng) * 0.2f, d(rng)));
    return rays;
}

void BM_Raycast1000Against500(benchmark::State& state) {
    // The world must exist before Scatter, because GameObject::Create is static and is handed no
    // world. The fixed seed repeats the same random sequence on each run, and setup stays outside
    // the timed loop.
    World world;
    std::mt19937 rng(1);
    Scatter(rng);
    auto rays = Rays(rng);
    // 256 is 1 << 8, the bit of layer 8, so with argument 1 the rays can hit just the 250
    // colliders with an odd index.
    const int mask = state.range(0) ? 256 : Physics::DefaultRaycastLayers;
    int hits = 0;
    for (auto _ : state) {
        // Reset for each pass, so the counter shows the hits of one pass and does not grow with
        // the iteration count.
        hits = 0;
        RaycastHit hit;
        for (const Ray& r : rays)
            hits += Physics::Raycast(r, hit, 100, mask);
    }
    state.counters["hits"] = hits;
    state.SetItemsProcessed(state.iterations() * kRays);
}
BENCHMARK(BM_Raycast1000Against500)->Arg(0)->Arg(1)->ArgName("layer8only")->Unit(benchmark::kMicrosecond);

void BM_Linecast1000Against500(benchmark::State& state) {
    World world;
    std::mt19937 rng(2);
    Scatter(rng);
    auto rays = Rays(rng);
    for (auto _ : state)
        for (const Ray& r : rays)
            benchmark::DoNotOptimize(Physics::Linecast(r.origin, r.GetPoint(10)));
    state.SetItemsProcessed(state.iterations() * kRays);
}
BENCHMARK(BM_Linecast1000Against500)->Unit(benchmark::kMicrosecond);

// A query after every collider moved pays for bringing all poses up to date.
void BM_RaycastAfterAllMoved(benchmark::State& state) {
    World world;
    std::mt19937 rng(3);
    Scatter(rng);
    std::vector<Transform*> ts;
    // Pointers are collected before timing so that the loop pays for moves and the query, not for
    // walking the object list; empty slots are skipped.
    for (auto& g : world.objects())
        if (g) ts.push_back(&g->transform());
    float dx = 0.01f;
    for (auto _ : state) {
        for (Transform* t : ts)
            t->Translate({dx, 0, 0}, false);
        // The sign flips after each pass, so colliders swing between two places 0.01 apart and the
        // scene does not drift however long the benchmark runs.
        dx = -dx;
        benchmark::DoNotOptimize(Physics::Raycast(Vector3(0, 5, -60), Vector3(0, 0, 1)));
    }
}
BENCHMARK(BM_RaycastAfterAllMoved)->Unit(benchmark::kMicrosecond);

void BM_CharacterMove(benchmark::State& state) {
    World world;
    std::mt19937 rng(4);
    Scatter(rng);
    GameObject* floor = GameObject::Create("floor");
    // The box is 1 high and centred at -0.5, which puts its top face at y = 0, below the mover's
    // start at y = 1.
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->size = {200, 1, 200};
    GameObject* g = GameObject::Create("mover");
    g->transform().SetPosition({0, 1, 0});
    auto* cc = g->AddComponent<CharacterController>();
    float dir = 1;
    int i = 0;
    for (auto _ : state) {
        // The small downward part keeps pushing the mover toward the floor, so ground contact is
        // part of the measured move.
        cc->Move({0.1f * dir, -0.02f, 0.07f * dir});
        // Turning after 500 moves limits an unblocked leg to 50 units in x and 35 in z, well
        // inside the floor's 100 units on either side of the centre.
        if (++i % 500 == 0) dir = -dir;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CharacterMove)->Unit(benchmark::kMicrosecond);

} // namespace
