#pragma once

#include <filesystem>
#include <fstream>

#include "game/save/save_data.h"
#include "game/save/save_format.h"

namespace stallora_test {

// A farm that has been played past its welcome: every breed in its box, the first hints read, the
// level money paid (`without` stays out: a prize still to be won). Tests add what their story
// needs and write it with WriteSlot.
inline SaveData PlayedFarm(int money = 20, int xp = 40, HorseType without = HorseType::None) {
    SaveData farm;
    farm.name = "Farm 1";
    farm.m_money = money;
    farm.m_xp = xp;
    farm.hasGotLevelMoney = true;
    farm.hasSeenWelcomeMessage = true;
    farm.hasSeenShopMessage = true;
    for (HorseType t : {HorseType::BigBrownHorse, HorseType::BigWhiteHorse, HorseType::PremiumPony,
                        HorseType::Appaloosa, HorseType::ShireHorse, HorseType::Quarterhorse, HorseType::Clydesdale,
                        HorseType::Mustang, HorseType::Knabstrupper, HorseType::Unicorn, HorseType::Tinker,
                        HorseType::Halloween18, HorseType::Christmas18})
        if (t != without) farm.AddHorse(t).horseName = "Horse";
    return farm;
}

// Writes `farm` as slot `slot` of the data folder `<dir>/data`.
inline void WriteSlot(const std::filesystem::path& dir, const SaveData& farm, int slot = 1) {
    std::filesystem::create_directories(dir / "data");
    std::ofstream(dir / "data" / ("savegame" + std::to_string(slot) + ".xml")) << SaveFormat::Write(farm);
}

} // namespace stallora_test
