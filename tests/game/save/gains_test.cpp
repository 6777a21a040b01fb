// Gains of the save record reach readers as a batch published after each frame's Update pass.
#include <gtest/gtest.h>

#include "game/save/gains.h"
#include "game/save/save_data.h"
#include "support/test_world.h"

namespace {

class GainsTest : public stallora_test::TestWorld {};

TEST_F(GainsTest, AFramesGainsAreReadableFromItsLateUpdateUntilTheNextFrame) {
    SaveData save;
    save.AddMoney(5);
    save.AddHorse(HorseType::Tinker).SetEnergy(30);
    EXPECT_TRUE(Gains::Read().empty()) << "nothing is published before the Update pass";
    Frames(1);
    ASSERT_EQ(Gains::Read().size(), 2u);
    EXPECT_TRUE(Gains::Has(GainKind::Money));
    EXPECT_TRUE(Gains::Has(GainKind::Energy));
    EXPECT_FALSE(Gains::Has(GainKind::XP));
    EXPECT_EQ(Gains::Read()[0].amount, 5);
    // Reading does not consume: the batch stays for every reader of the frame, and goes with the next.
    EXPECT_EQ(Gains::Read().size(), 2u);
    Frames(1);
    EXPECT_TRUE(Gains::Read().empty());
}

} // namespace
