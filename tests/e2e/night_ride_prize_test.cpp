// The pumpkin horse won over days through the real program: the ninth pumpkin on one day, none a
// second time that day, the tenth on the next, and the horse in the save and in the stable after
// the event. Headless but for one look at the farm.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "support/e2e_run.h"
#include "support/played_farm.h"
#include "support/test_world.h"

namespace fs = std::filesystem;

namespace {

pugi::xml_node Root(pugi::xml_document& doc, const fs::path& dir) {
    EXPECT_TRUE(doc.load_file((dir / "data" / "savegame1.xml").c_str()));
    return doc.child("SaveData");
}

bool OwnsPrize(const pugi::xml_node& root) {
    for (pugi::xml_node h : root.child("horses").children("Horse"))
        if (std::string(h.child_value("horseType")) == "Halloween18") return true;
    return false;
}

TEST(NightRidePrize, TenPumpkinsOverDaysWinThePumpkinHorseKeptAfterTheEvent) {
    stallora_test::TempDir dir;
    // Every breed but the prize; eight pumpkins found this October, the last yesterday.
    SaveData farm = stallora_test::PlayedFarm(20, 50, HorseType::Halloween18);
    farm.hasSeenStable = true;
    farm.activeHorseSlot = 0;
    (*farm.horses)[0].SetEnergyRaw(100);
    farm.eventName = "Halloween2026";
    farm.eventCollectedItems = 8;
    farm.eventLastCollect = "19.10.2026";
    stallora_test::WriteSlot(dir.path(), farm);

    struct Day {
        const char* script;
        const char* date;
        int collected;
    };
    for (const Day& d : {Day{"night_ride_ninth.txt", "--date 2026-10-20T18:00", 9},
                         Day{"night_ride_again.txt", "--date 2026-10-20T19:00", 9},
                         Day{"night_ride_tenth.txt", "--date 2026-10-21T17:00", 10}}) {
        SCOPED_TRACE(d.script);
        const bool looks = std::string(d.script) == "night_ride_again.txt";
        auto run = stallora_test::RunE2EScript(dir.path(), d.script, !looks, d.date);
        ASSERT_TRUE(run.ok()) << run.log;
        if (looks) stallora_test::KeepScreenshots(dir.path(), {"event_card.png"});
        pugi::xml_document doc;
        const pugi::xml_node root = Root(doc, dir.path());
        EXPECT_EQ(root.child("eventCollectedItems").text().as_int(), d.collected);
        EXPECT_EQ(OwnsPrize(root), d.collected == 10) << "the horse comes with the tenth, not before";
    }

    // November: the event is over, the horse stays and has its box.
    auto after = stallora_test::RunE2EScript(dir.path(), "night_ride_after.txt", false, "--date 2026-11-05T12:00");
    ASSERT_TRUE(after.ok()) << after.log;
    stallora_test::KeepScreenshots(dir.path(), {"prize_farm.png", "prize_stable.png"});
    pugi::xml_document doc;
    EXPECT_TRUE(OwnsPrize(Root(doc, dir.path())));
    EXPECT_EQ(after.log.find("[error]"), std::string::npos) << after.log;
}

} // namespace
