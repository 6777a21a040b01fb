#include "game/core/game.h"

#include <algorithm>

#include "engine/core/layers.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/data/content.h"
#include "engine/data/reflect.h"
#include "engine/data/resources.h"
#include "engine/platform/clock.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "engine/platform/prefs.h"
#include "engine/render/camera.h"
#include "game/audio/music_theme.h"
#include "game/audio/sound_options.h"
#include "game/audio/sound_player.h"
#include "game/core/achievement_notices.h"
#include "game/core/level.h"
#include "game/core/marbis_utils.h"
#include "game/core/menu_controller.h"
#include "game/core/save_game_helper.h"
#include "game/device/flurry_handler.h"
#include "game/loca/loca_manager.h"
#include "game/framework/camera_control.h"
#include "game/horses/horse_manager.h"
#include "game/save/gains.h"
#include "game/save/save_data.h"
#include "game/save/xp.h"
#include "game/ui/fullscreen_rect.h"

namespace {
bool s_ingame = false;
// The last scene of the game (past "_main") that loaded; where a failed load goes back to.
std::string s_lastGoodScene;
// The scene a failed load is going back to, until it has loaded.
std::string s_returningTo;
// The player is told of the failed load once the scene gone back to has its level.
bool s_tellLoadFailed = false;
int s_sceneListener = -1;
} // namespace

STALLORA_REFLECT(Game) {}

namespace {
void ResetGameState() {
    Game::level = nullptr;
    Game::loadInAppItemId.clear();
    Game::onLoadLevel = nullptr;
    Game::christmasRange = {24, 28};
    s_ingame = false;
    s_lastGoodScene.clear();
    s_returningTo.clear();
    s_tellLoadFailed = false;
    s_sceneListener = -1;
}

// A text of the loca file, or the English words when the loca itself is what failed.
std::string TextOr(const std::string& id, const std::string& english) {
    return LocaManager::Exists(id) ? LocaManager::GetString(id) : english;
}
} // namespace

STALLORA_STATIC_RESET({ ResetGameState(); });

void Game::Awake() {
    if (!instance.Claim(this)) return;
    menuController = MenuController::instance.ref();
    if (auto* w = engine::World::current()) {
        w->SetSceneLoadFailedHandler(&Game::OnSceneLoadFailed);
        // The scenes of the build list before the game's own (the quality scene, "_main") are no
        // place to go back to.
        s_sceneListener = w->AddSceneLoadedListener([](const std::string& name) {
            const auto& build = engine::World::current()->buildScenes();
            if (std::find(build.begin(), build.begin() + std::min<size_t>(2, build.size()), name) ==
                build.begin() + std::min<size_t>(2, build.size()))
                s_lastGoodScene = name;
            if (name == s_returningTo) s_returningTo.clear();
        });
    }
}

MenuController* Game::GetMenuController() {
    // The reference taken in Awake comes first. Without a Game, or once that reference is empty,
    // the controller's own instance answers.
    if (instance && instance->menuController) return instance->menuController.get();
    return MenuController::instance.get();
}

void Game::OnDestroy() {
    if (instance.get() == this)
        if (auto* w = engine::World::current()) {
            w->SetSceneLoadFailedHandler(nullptr);
            w->RemoveSceneLoadedListener(s_sceneListener);
        }
    instance.Release(this);
}

void Game::OnSceneLoadFailed(const std::string& sceneName) {
    // Going back fails too, or there is nothing that worked: the game cannot go on.
    const bool wayBackFailed = !s_returningTo.empty() && sceneName == s_returningTo;
    s_returningTo.clear();
    if (wayBackFailed || s_lastGoodScene.empty() || sceneName == menuLevel) {
        engine::Device::QuitWithError(TextOr("SCENE_START_FAILED", "One of the game's scene files is damaged, so "
                                                                   "Stallora 3D has to close.") +
                                      " (" + sceneName + ")");
        return;
    }
    const std::string back = s_lastGoodScene;
    engine::Log::Errorf("the scene {} could not be loaded; going back to {}", sceneName, back);
    s_returningTo = back;
    s_tellLoadFailed = true;
    // Back in the menu nothing is played: the record is closed as leaving play closes it.
    if (back == menuLevel && s_ingame)
        StopPlaying();
    else
        LoadLevel(back);
}

void Game::Start() {
    // The window loop already paces at 60 frames a second and a desktop window has no rotation.
    if (auto* w = engine::World::current()) w->LoadScene(menuLevel);
    HorseManager::FindHorses();
    // RidingHall::FindChallenges() joins here once the riding hall exists.
    MuteMusic(isMusicMuted());
    // The stored setting is read and written back unchanged; the call is needed to hand it to the
    // sound player and to SoundOptions.
    MuteSound(isSoundMuted());
}

void Game::Update() {
    MarbisUtils::UpdateFingerPos();
    UpdateCooldowns();
    // Told once the scene gone back to is running, so its own start does not close the message.
    if (s_tellLoadFailed && s_returningTo.empty() && level) {
        s_tellLoadFailed = false;
        if (MenuController* menu = MenuController::instance.get())
            menu->Notify(TextOr("SCENE_LOAD_FAILED", "This place could not be opened."));
    }
}

SaveData* Game::GetSaveData() {
    return SaveGameHelper::GetSaveData();
}

bool Game::Save() {
    return SaveGameHelper::Save();
}

bool Game::IsIngame() {
    if (MenuController* menu = MenuController::instance.get()) return menu->isIngame;
    return s_ingame;
}

void Game::LoadLevel(const std::string& levelName) {
    if (!engine::Content::SceneExists(levelName)) {
        // Leaving for nothing would end on a black screen: the player stays and is told.
        engine::Log::Errorf("cannot load level {}: there is no such scene yet", levelName);
        if (MenuController* menu = MenuController::instance.get()) menu->Notify(LocaManager::GetString("COMING_SOON"));
        return;
    }
    CameraControl* cc = CameraControl::GetInstance();
    if (level) {
        FlurryHandler::LogEvent("load_level_" + levelName);
        // Freeze the camera where it is, so nothing fades towards targets of the old scene.
        if (cc) cc->UseTempTargetNow();
        // Cleared now and not when the next scene starts, so Level::RunningKind answers None while
        // the picture fades.
        level = nullptr;
        MenuController::ClosePopup();
    }
    // The picture fades to black first; the camera is reset and the scene replaced under the
    // black, so the player never sees the camera jump.
    auto leave = [levelName] {
        if (CameraControl* camera = CameraControl::GetInstance()) {
            camera->ResetMoveTarget();
            camera->InstantlySetTarget(camera->moveTarget.get());
        }
        engine::Resources::UnloadUnusedAssets();
        if (auto* w = engine::World::current()) w->LoadScene(levelName);
    };
    // A false result means that no fade will run the callback, so the change is made at once;
    // without this the player would stay in the old scene.
    if (!FullscreenRect::FadeOutThen(leave)) leave();
    // With a fade this can run before the scene is replaced, so a listener can rely on the name
    // but not on the new scene's objects.
    if (onLoadLevel) onLoadLevel(levelName);
}

void Game::ShowFarmOverview() {
    LoadLevel(farmLevel);
}
void Game::ShowFreerideSelection() {
    LoadLevel(rideselectionLevel);
}
void Game::ShowOutdoorSelection() {
    LoadLevel(outdoorselectionLevel);
}
void Game::ShowRidinghallSelection() {
    LoadLevel(ridinghallselectionLevel);
}

void Game::LoadSaveGame(const std::string& fileName) {
    SaveGameHelper::LoadSaveGame(fileName);
    if (!GetSaveData()) {
        // Starting play on nothing would leave every scene without a record.
        engine::Log::Errorf("cannot start playing: savegame {} could not be read", fileName);
        return;
    }
    StartPlaying();
}

void Game::StartPlaying() {
    SaveData* save = GetSaveData();
    if (!save) {
        engine::Log::Error("cannot start playing without a savegame");
        return;
    }
    save->SavegameMigration();
    // Goals met before this start are not announced again.
    if (AchievementNotices* notices = AchievementNotices::current) {
        notices->UpdateAchievementsNow();
        notices->ClearPendingIds();
    }
    // Gains already in the record raise no effects on arrival.
    Gains::Clear();
    s_ingame = true;
    if (MenuController* menu = MenuController::instance.get()) menu->HideMainMenu();
    LoadLevel(farmLevel);
}

void Game::StopPlaying() {
    SaveGameHelper::UnloadSaveGame();
    s_ingame = false;
    LoadLevel(menuLevel);
    if (MenuController* menu = MenuController::instance.get()) {
        // Comes after LoadLevel because closing a popup there can switch the HUD on again while
        // isIngame is still true.
        menu->HideIngameUi();
        // Nothing is played any more, even before the menu scene's start says so.
        menu->isIngame = false;
    }
    FullscreenRect::SetFadeAlpha(0);
}

void Game::OnNewGameStarted() {
    SaveData* save = GetSaveData();
    if (!save) {
        engine::Log::Error("cannot set up a new game without a savegame");
        return;
    }
    HorseManager::AddHorse(HorseType::BigBrownHorse);
    HorseManager::AddHorse(HorseType::BigWhiteHorse);
    static const std::pair<HorseType, const char*> rest[] = {{HorseType::PremiumPony, "pony"},
                                                             {HorseType::Appaloosa, "appaloosa"},
                                                             {HorseType::ShireHorse, "shirehorse"},
                                                             {HorseType::Quarterhorse, "quarterhorse"},
                                                             {HorseType::Clydesdale, "clydesdale"},
                                                             {HorseType::Mustang, "mustang"},
                                                             {HorseType::Knabstrupper, "knabstrupper"},
                                                             {HorseType::Unicorn, "unicorn"},
                                                             {HorseType::Tinker, "tinker"}};
    for (auto& [type, label] : rest) {
        engine::Log::Warningf("init savegame with {}", label);
        HorseManager::AddHorse(type);
    }
    save->activeHorseSlot = 0;
    // Saved last, so that the chosen slot is part of what is written.
    Save();
}

bool Game::IsEaster(const engine::DateTime& now) {
    // Easter Sunday of the Gregorian calendar (the anonymous computus); the season runs from Holy
    // Saturday for numEasterDays days.
    const int y = now.year;
    const int a = y % 19, b = y / 100, c = y % 100, d = b / 4, e = b % 4;
    const int f = (b + 8) / 25, g = (b - f + 1) / 3, h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4, k = c % 4, l = (32 + 2 * e + 2 * i - h - k) % 7, m = (a + 11 * h + 22 * l) / 451;
    const int month = (h + l - 7 * m + 114) / 31, day = (h + l - 7 * m + 114) % 31 + 1;
    // Days since 1 March of the year: Easter never falls outside March and April.
    auto ordinal = [](int mo, int da) { return mo == 3 ? da : mo == 4 ? 31 + da : -1000; };
    const int start = ordinal(month, day) - 1;
    const int today = now.month == 3 || now.month == 4 ? ordinal(now.month, now.day) : -1000;
    return today >= start && today <= start + numEasterDays - 1;
}

bool Game::IsChristmas(const engine::DateTime& now) {
    // Both ends belong to the window: with the default range the 24th and the 28th count and the
    // 29th does not.
    return now.month == 12 && static_cast<float>(now.day) >= christmasRange.first &&
           static_cast<float>(now.day) <= christmasRange.second;
}

bool Game::IsEaster() {
    return IsEaster(engine::Clock::Now());
}
bool Game::IsChristmas() {
    return IsChristmas(engine::Clock::Now());
}

int Game::GetGameProgress() {
    SaveData* save = GetSaveData();
    // Without a record the progress is 0.
    return save ? XP::GetLevelFromXp(save->m_xp) : 0;
}

bool Game::isMusicMuted() {
    // The stored number means the opposite of the key's name: 1 is audible, 0 is muted. A missing
    // entry reads as 1 and so counts as not muted.
    return engine::Prefs::GetInt(PLAYER_PREF_MUSIC_MUTED, 1) == 0;
}
bool Game::isSoundMuted() {
    return engine::Prefs::GetInt(PLAYER_PREF_SOUND_MUTED, 1) == 0;
}

void Game::MuteMusic(bool muted) {
    // Written in the same inverted form that isMusicMuted reads, and also when there is no menu or
    // theme to tell.
    engine::Prefs::SetInt(PLAYER_PREF_MUSIC_MUTED, muted ? 0 : 1);
    if (MenuController* menu = MenuController::instance.get())
        if (menu->musicTheme) menu->musicTheme->Mute(muted);
}

void Game::MuteSound(bool muted) {
    engine::Prefs::SetInt(PLAYER_PREF_SOUND_MUTED, muted ? 0 : 1);
    if (SoundPlayer* player = SoundPlayer::Instance()) player->Mute(muted);
    // Set even without a sound player, so this copy agrees with the preference.
    SoundOptions::m_IsSoundMuted = muted;
}

std::array<float, 32> Game::GetRenderDistances() {
    std::array<float, 32> d{};
    int small = engine::Layers::NameToLayer("PropsSmall");
    int large = engine::Layers::NameToLayer("PropsLarge");
    // The range test keeps a lookup result outside 0 to 31 from indexing the array; that layer's
    // distance is then simply not set.
    if (small >= 0 && small < 32) d[small] = 50;
    if (large >= 0 && large < 32) d[large] = 70;
    return d;
}

void Game::SetRenderDistances() {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) {
        engine::Log::Warning("SetRenderDistances: no main camera");
        return;
    }
    auto d = GetRenderDistances();
    camera->SetRenderDistances(std::vector<float>(d.begin(), d.end()));
}

void Game::UpdateCooldowns() {
    SaveData* save = GetSaveData();
    Horse* horse = save ? save->GetActiveHorse() : nullptr; // none without horses too
    if (!horse) return;
    float step = engine::Time::deltaTime; // already scaled by the time scale
    // Stops at zero: 0.01 seconds left and a step of 0.02 give 0, not -0.01. While a popup holds
    // the time scale at 0 the step is 0 too, and the cooldowns stand still.
    for (MinigameInfo& m : horse->minigames)
        m.cooldownSeconds = std::max(0.0f, m.cooldownSeconds - step);
}
