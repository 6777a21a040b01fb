// One random source for the game and the engine: the same seed plays the same choices.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/render/particle_system.h"
#include "game/audio/sound_player.h"
#include "game/framework/animation_set.h"
#include "support/test_world.h"

using namespace engine;

namespace {

TEST(RandomSource, DrawsStayInTheirRanges) {
    Random::Seed(1);
    struct Case {
        int min, max, lo, hi; // bounds asked for, bounds expected
    } cases[] = {{0, 3, 0, 2}, {-2, 2, -2, 1}, {5, 6, 5, 5}, {4, 4, 4, 4}, {7, 2, 7, 7}};
    for (const Case& c : cases)
        for (int i = 0; i < 200; ++i) {
            int v = Random::Range(c.min, c.max);
            ASSERT_GE(v, c.lo) << c.min << ".." << c.max;
            ASSERT_LE(v, c.hi) << c.min << ".." << c.max;
        }
    for (int i = 0; i < 1000; ++i) {
        float f = Random::Value();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
        float r = Random::Range(2.0f, 3.0f);
        ASSERT_GE(r, 2.0f);
        ASSERT_LT(r, 3.0f);
    }
    EXPECT_EQ(Random::Index(0), 0u);
    EXPECT_EQ(Random::Range(1.5f, 1.5f), 1.5f);
}

using RandomRepeat = stallora_test::TestWorld;

// What the game and the engine chose at random after a seed: clips of a weighted set, sound
// variants and where particles were born.
std::vector<float> Choices() {
    std::vector<float> out;
    AnimationSet set;
    set.anims = {{"a", 1, 1, nullptr, 1}, {"b", 1, 3, nullptr, 1}, {"c", 1, 6, nullptr, 1}};
    for (int i = 0; i < 20; ++i)
        out.push_back(static_cast<float>(set.GetRandomAni() - set.anims.data()));
    for (int i = 0; i < 20; ++i)
        out.push_back(static_cast<float>(SoundPlayer::PickVariant(4)));
    auto* sparks = GameObject::Create("Sparks")->AddComponent<ParticleSystem>();
    sparks->Emit(5);
    for (const Particle& p : sparks->particles())
        out.insert(out.end(), {p.position.x, p.velocity.y, p.lifetime});
    return out;
}

TEST_F(RandomRepeat, TheSameSeedPlaysTheSameChoicesOfGameAndEngine) {
    Random::Seed(42);
    const std::vector<float> first = Choices();
    Random::Seed(42);
    EXPECT_EQ(Choices(), first);
    Random::Seed(43);
    EXPECT_NE(Choices(), first);
}

} // namespace
