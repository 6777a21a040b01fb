/*
 * Bridges the achievement base class to the running savegame. Each method fetches the save record
 * afresh and gives up quietly or with a warning when there is none.
 */
#include "game/achievements/stallora_achievement_system.h"

#include "engine/data/reflect.h"
#include "engine/platform/log.h"
#include "game/audio/sound_player.h"
#include "game/core/game.h"
#include "game/save/save_data.h"

STALLORA_REFLECT(StalloraAchievementSystem) {
    t.Base<AchievementSystem>();
}

void StalloraAchievementSystem::SaveReward(int reward) {
    SaveData* save = Game::GetSaveData();
    if (!save) {
        engine::Log::Warning("achievement reward without a running save game");
        return;
    }
    // The coins go in before the write, so the saved record already holds them.
    save->AddMoney(reward);
    Game::Save();
    SoundPlayer::Play(ESound::RidingGotStar);
}

std::vector<int> StalloraAchievementSystem::GetCompletedAchievements() {
    SaveData* save = Game::GetSaveData();
    if (!save || !save->achievementData) return {};
    return save->achievementData->completedAchievements;
}

void StalloraAchievementSystem::SetCompletedAchievements(const std::vector<int>& ids) {
    SaveData* save = Game::GetSaveData();
    if (!save) return;
    // The record is created on first write. The list is then replaced whole, and writing it to
    // disk is left to the caller.
    if (!save->achievementData) save->achievementData.emplace();
    save->achievementData->completedAchievements = ids;
}
