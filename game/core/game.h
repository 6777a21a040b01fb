#pragma once

#include <array>
#include <string>
#include <utility>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/single.h"

namespace engine {
struct DateTime;
}
class SaveData;
class MenuController;
class Level;

// The central object of the main scene: start-up order, scene loading, start and end of play,
// the new game, cooldowns, seasonal windows and the mute settings.
class Game : public engine::Behaviour {
public:
    static inline engine::Single<Game> instance;
    // The menu and popup controller, found once when the Game is created.
    engine::Ref<MenuController> menuController;

    static inline const std::string farmLevel = "_lvl_farm";
    static inline const std::string menuLevel = "_lvl_mainmenu";
    static inline const std::string rideselectionLevel = "_lvl_rideselection";
    static inline const std::string outdoorselectionLevel = "_lvl_outdoor_selection";
    static inline const std::string ridinghallselectionLevel = "_lvl_ridinghallselection";
    static inline const std::string PLAYER_PREF_MUSIC_MUTED = "GameIsMusicMuted";
    static inline const std::string PLAYER_PREF_SOUND_MUTED = "GameIsSoundMuted";

    // The running scene's Level; none between scenes.
    static inline engine::Ref<Level> level;
    static inline std::string loadInAppItemId;
    // Told the name of every scene LoadLevel leaves for (the HUD shows the farm's labels by it).
    static inline void (*onLoadLevel)(const std::string& levelName) = nullptr;
    static inline std::pair<float, float> christmasRange{24, 28};
    static constexpr int numEasterDays = 3;

    static SaveData* GetSaveData();
    static MenuController* GetMenuController();
    // Writes the running record; false when nothing was written (see SaveGameHelper::Save).
    static bool Save();
    static void LoadLevel(const std::string& levelName);
    static void ShowFarmOverview();
    static void ShowFreerideSelection();
    // Set by the event card: the next ride selection opens on the event's own ride.
    static inline bool rideSelectionAtEvent = false;
    static void ShowOutdoorSelection();
    static void ShowRidinghallSelection();
    static void LoadSaveGame(const std::string& fileName);
    static void StartPlaying();
    static void StopPlaying();
    static void OnNewGameStarted();
    // Play has started and not yet stopped (the in-game state of the menus).
    static bool IsIngame();

    static bool IsEaster();
    static bool IsChristmas();
    static bool IsEaster(const engine::DateTime& local);
    static bool IsChristmas(const engine::DateTime& local);
    static int GetGameProgress();

    static bool isMusicMuted();
    static bool isSoundMuted();
    static void MuteMusic(bool muted);
    static void MuteSound(bool muted);

    // Per-layer culling distances for the main camera (0 = the far plane).
    static std::array<float, 32> GetRenderDistances();
    static void SetRenderDistances();

    // Counts the active horse's cooldowns down by this frame's scaled time.
    void UpdateCooldowns();
    // A scene asked for could not be loaded: back to the last scene that worked, and the player
    // is told; with none to go back to (the main menu itself), the game ends with a message.
    static void OnSceneLoadFailed(const std::string& sceneName);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
};
