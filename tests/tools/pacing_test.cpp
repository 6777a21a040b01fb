// The economy's pacing on the shipped content: short profiles of the pacing driver over a new farm.
// A content change that starves the players, leaves them waiting or makes the catalogue too quick
// a buy fails here with the target it broke.
#include <gtest/gtest.h>

#include "game/deco/deco_item.h"
#include "game/deco/deco_manager.h"
#include "support/test_world.h"
#include "tools/pacing/pacing.h"
#include "tools/pacing/profiles.h"

namespace {

std::string Lines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines)
        out += l + "\n";
    return out;
}

pacing::Profile Named(const std::string& name) {
    for (const pacing::Profile& p : pacing::Profiles())
        if (p.name == name) return p;
    ADD_FAILURE() << "no profile " << name;
    return {};
}

class Pacing : public stallora_test::TestWorld {};

TEST_F(Pacing, EachProfileMeetsTheTargetsOfItsFirstHours) {
    struct Case {
        const char* profile;
        int days; // three hours of play: long enough for every early target
    };
    for (const Case& c : {Case{"child", 18}, Case{"hour", 3}, Case{"rider", 6}}) {
        SCOPED_TRACE(c.profile);
        Restart();
        StartNewGame();
        Frames(2); // the farm, which brings the other breeds
        pacing::Profile p = Named(c.profile);
        p.days = c.days;
        p.committed = false;
        const pacing::Report r = pacing::Play(p);
        EXPECT_GE(r.playSeconds, 3 * 3600 - 60);
        EXPECT_GT(r.rides, 0);
        EXPECT_GT(r.gearOwned, 0);
        EXPECT_TRUE(pacing::Misses(r).empty()) << Lines(pacing::Misses(r)) << pacing::Summary(r);
    }
}

TEST_F(Pacing, AnHourADayOwnsTheWholeCatalogueInWeeks) {
    StartNewGame();
    Frames(2);
    const pacing::Report r = pacing::Play(Named("hour"));
    EXPECT_TRUE(pacing::Misses(r).empty()) << Lines(pacing::Misses(r)) << pacing::Summary(r);
    EXPECT_GE(r.catalogueOwnedDay, 14) << pacing::Summary(r);
    EXPECT_EQ(r.gearOwned, r.gearItems);
}

// The guard itself: a shop twenty times as dear is caught.
TEST_F(Pacing, ADearShopIsCaught) {
    StartNewGame();
    Frames(2);
    for (auto& ref : DecoManager::decoItems())
        if (DecoItem* item = ref.get()) item->price *= 20;
    pacing::Profile p = Named("child");
    p.days = 1;
    const std::string misses = Lines(pacing::Misses(pacing::Play(p)));
    EXPECT_NE(misses.find("first gear"), std::string::npos) << misses;
}

} // namespace
