// The world's per-type component index answers exactly like a walk over every object would.
#include <gtest/gtest.h>

#include <random>

#include "engine/core/world.h"
#include "engine/data/reflect.h"

using namespace engine;

namespace {

class Animal : public Component {};
class Pony : public Animal {};
class Fence : public Component {};
STALLORA_REFLECT(Animal) {}
STALLORA_REFLECT(Pony) {}
STALLORA_REFLECT(Fence) {}

// Finds its sibling while it wakes: the sibling was added later to the same object.
class Seeker : public Component {
public:
    Fence* found = nullptr;
    void Awake() override { found = World::current()->FindObjectOfType<Fence>(); }
};
STALLORA_REFLECT(Seeker) {}

// What the index stands in for: every live object in creation order, each one's components.
template <class T>
std::vector<T*> Walk(const World& w, bool includeInactive = false) {
    std::vector<T*> out;
    for (auto& g : w.objects())
        if (g && !g->isTemplate() && (includeInactive || g->activeInHierarchy()))
            for (auto& c : g->components())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
void ExpectSame(const World& w, const std::string& step) {
    std::vector<T*> expected = Walk<T>(w);
    EXPECT_EQ(w.FindObjectsOfType<T>(), expected) << step;
    EXPECT_EQ(w.FindObjectOfType<T>(), expected.empty() ? nullptr : expected.front()) << step;
    EXPECT_EQ(w.FindObjectsOfType<T>(true), Walk<T>(w, true)) << step;
}

TEST(ComponentIndex, OrderIsObjectCreationThenComponentOrder) {
    World w;
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    Pony* onB = b->AddComponent<Pony>();
    Animal* onA = a->AddComponent<Animal>();
    Pony* secondOnA = a->AddComponent<Pony>();
    EXPECT_EQ(w.FindObjectsOfType<Animal>(), (std::vector<Animal*>{onA, secondOnA, onB}));
    EXPECT_EQ(w.FindObjectsOfType<Pony>(), (std::vector<Pony*>{secondOnA, onB}));
    // Switched off and on again, an object keeps its place.
    a->SetActive(false);
    EXPECT_EQ(w.FindObjectsOfType<Animal>(), (std::vector<Animal*>{onB}));
    a->SetActive(true);
    EXPECT_EQ(w.FindObjectsOfType<Animal>(), (std::vector<Animal*>{onA, secondOnA, onB}));
    // Disabled components still count; destroyed ones do not.
    onA->SetEnabled(false);
    EXPECT_EQ(w.FindObjectOfType<Animal>(), onA);
    w.DestroyImmediate(onA);
    EXPECT_EQ(w.FindObjectOfType<Animal>(), secondOnA);
}

TEST(ComponentIndex, AwakeSeesTheComponentsOfItsOwnObject) {
    World w;
    GameObject* g = w.CreateObject("held", true); // a template: nothing wakes yet
    auto* seeker = g->AddComponent<Seeker>();
    Fence* fence = g->AddComponent<Fence>();
    EXPECT_EQ(w.FindObjectOfType<Fence>(), nullptr);
    w.Activate(g);
    EXPECT_EQ(seeker->found, fence);
}

// Random changes of every kind the index follows, each compared with the full walk; types are
// first asked for at different moments so that late-built indexes are checked too.
TEST(ComponentIndex, FollowsEveryChangeLikeAFullWalk) {
    World w;
    std::mt19937 rng(12345);
    std::vector<Ref<GameObject>> objects;
    auto pick = [&]() -> GameObject* {
        std::erase_if(objects, [](auto& r) { return !r; });
        if (objects.empty()) return nullptr;
        return objects[std::uniform_int_distribution<size_t>(0, objects.size() - 1)(rng)].get();
    };
    for (int step = 0; step < 3000; ++step) {
        const std::string label = "step " + std::to_string(step);
        GameObject* g = pick();
        switch (std::uniform_int_distribution<int>(0, 9)(rng)) {
        case 0:
        case 1: {
            GameObject* n = GameObject::Create("o");
            if (g && rng() % 2) n->transform().SetParent(&g->transform(), false);
            objects.emplace_back(n);
            break;
        }
        case 2:
        case 3:
            if (g) {
                int kind = static_cast<int>(rng() % 3);
                if (kind == 0) g->AddComponent<Animal>();
                else if (kind == 1) g->AddComponent<Pony>();
                else g->AddComponent<Fence>();
            }
            break;
        case 4:
            if (g) g->SetActive(!g->activeSelf());
            break;
        case 5:
            if (GameObject* p = pick(); g && p && p != g && !p->transform().IsChildOf(&g->transform()))
                g->transform().SetParent(rng() % 4 ? &p->transform() : nullptr, false);
            break;
        case 6:
            if (g && !g->components().empty())
                g->components()[rng() % g->components().size()]->SetEnabled(rng() % 2 == 0);
            break;
        case 7:
            if (g && !g->components().empty() && rng() % 2)
                w.DestroyImmediate(g->components()[rng() % g->components().size()].get());
            else if (g && rng() % 3 == 0)
                w.DestroyImmediate(g);
            break;
        case 8:
            if (g) w.Destroy(g->components().empty() ? static_cast<Object*>(g) : g->components()[0].get());
            break;
        case 9:
            w.Step(1.0f / 60);
            break;
        }
        if (step > 50) ExpectSame<Animal>(w, label);
        if (step > 400) ExpectSame<Pony>(w, label);
        if (step > 1500) ExpectSame<Component>(w, label);
        ExpectSame<Fence>(w, label);
        if (HasFailure()) return;
    }
}

} // namespace
