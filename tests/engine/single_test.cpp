// Single managers: one registration path, a second instance refused before it does anything.
#include <gtest/gtest.h>

#include "engine/core/single.h"
#include "engine/core/world.h"
#include "engine/data/reflect.h"
#include "support/test_world.h"

using namespace engine;

namespace {

class TestManager : public Component {
public:
    // One slot shared by every instance of the class: Awake claims it and OnDestroy gives it back,
    // which lets a later manager take over.
    static inline Single<TestManager> instance;
    static inline int started = 0;
    void Awake() override {
        // A refused instance leaves before setting awoke, so that flag tells the two outcomes
        // apart.
        if (!instance.Claim(this)) return;
        awoke = true;
    }
    void Start() override { ++started; }
    void OnDestroy() override { released = instance.Release(this); }
    bool awoke = false;
    bool released = false;
};
STALLORA_REFLECT(TestManager) {}

// A sibling after the manager on the same object.
class Sibling : public Component {
public:
    static inline int awoken = 0;
    void Awake() override { ++awoken; }
};
STALLORA_REFLECT(Sibling) {}

class SingleTest : public stallora_test::TestWorld {
protected:
    // The counters are static and outlive a test, so without this reset one test's counts would
    // leak into the next.
    void SetUp() override {
        TestWorld::SetUp();
        TestManager::started = 0;
        Sibling::awoken = 0;
    }
};

TEST_F(SingleTest, ASecondInstanceIsRefusedAndRemovesItsObjectBeforeItDoesAnything) {
    GameObject* a = GameObject::Create("first");
    auto* first = a->AddComponent<TestManager>();
    a->AddComponent<Sibling>();
    EXPECT_EQ(TestManager::instance.get(), first);
    EXPECT_TRUE(errorLines().empty());

    GameObject* b = GameObject::Create("second");
    // Turns null once the object is destroyed, so it can be tested after the frame, when the raw
    // pointer b can no longer be used.
    Ref<GameObject> second(b);
    auto* refused = b->AddComponent<TestManager>();
    // Added after the refusal has switched the object off, so its Awake does not run and awoken
    // stays at the 1 counted on the first object.
    b->AddComponent<Sibling>();
    EXPECT_FALSE(refused->awoke);
    EXPECT_FALSE(b->activeSelf()) << "the refused one's object is switched off at once";
    ASSERT_EQ(errorLines().size(), 1u);
    EXPECT_NE(errorLines()[0].find("a second TestManager was created on 'second'"), std::string::npos);

    // This one frame both runs Start on the first manager, making started 1, and carries out the
    // pending destruction of the second object.
    Frames(1);
    EXPECT_FALSE(second) << "destroyed at the end of the frame";
    EXPECT_EQ(TestManager::instance.get(), first);
    EXPECT_EQ(TestManager::started, 1) << "the refused one never started";
    EXPECT_EQ(Sibling::awoken, 1) << "nothing after it on its object woke up";
}

TEST_F(SingleTest, DestroyingTheInstanceFreesTheSlotAndTeardownClearsIt) {
    GameObject* a = GameObject::Create("first");
    a->AddComponent<TestManager>();
    // Immediate destruction empties the slot without a frame passing, so the next manager can
    // claim it straight away.
    world().DestroyImmediate(a);
    EXPECT_EQ(TestManager::instance.get(), nullptr);

    auto* next = GameObject::Create("next")->AddComponent<TestManager>();
    EXPECT_EQ(TestManager::instance.get(), next);
    EXPECT_TRUE(next->awoke);
    // Called while next still holds the slot, so it is the teardown that must empty it. Pointers
    // into the old world are not used afterwards.
    Restart();
    EXPECT_FALSE(TestManager::instance);
}

} // namespace
