#pragma once

#include <functional>
#include <vector>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/single.h"

namespace engine {
class RawImage;
class Text;
} // namespace engine
class NUI_ProgressBar;
class SaveData;

// The heads-up display over every scene while a save is played: the active horse's energy and
// breed icon, experience and level, coins, the round menu buttons, the back-to-farm button, the
// paddock counter, the event button and the farm's building labels. Each frame it decides from
// the running scene's kind what shows, refreshes the values, and turns gains into sounds, blinks
// and screen bursts.
class IngameUI : public engine::Behaviour {
public:
    static inline engine::Single<IngameUI> instance;

    engine::Ref<engine::GameObject> roundButtons;
    engine::Ref<engine::GameObject> backToFarmButton;
    engine::Ref<engine::GameObject> hackCloseButton;
    engine::Ref<NUI_ProgressBar> energyBar, xpBar;
    engine::Ref<engine::GameObject> moneyDisplay;
    // The panel behind the breed icon and the bars; it shows and hides with them.
    engine::Ref<engine::GameObject> barPanel;
    engine::Ref<engine::Text> txtLevel, txtMoney, txtPaddock;
    engine::Ref<engine::RawImage> horseTypeIcon;
    engine::Ref<engine::GameObject> xpIcon, moneyIcon;
    engine::Ref<engine::GameObject> paddockBar;
    engine::Ref<engine::GameObject> eventButton;
    engine::Ref<engine::GameObject> m_FarmLabels;
    engine::Ref<engine::GameObject> m_RideUI;
    // The player level seen last frame; the first refresh only takes it over.
    int lastLevel = 999999;

    // Gains not yet shown: kept while the bars are hidden (or the HUD is off), shown when they
    // are back.
    static inline bool pendingEnergyParticle = false, pendingXPParticle = false, pendingMoneyParticle = false;
    // Takes this frame's gains into the pending flags (once a frame, whoever asks first).
    static void CollectGains();
    // Whether a seasonal event runs now; set by the event manager (none: no event button).
    static inline std::function<bool()> isEventActive;

    // The farm's building labels on or off (every scene load sets them).
    static void ShowFarmLabel(bool show);
    // A short cheer over the scene (a won care game, a new level): a title and a line that pop
    // in, stay a moment and fade, one after another; they never block play.
    static void Cheer(const std::string& title, const std::string& line);
    // What a new level opens in the running scene (the stable names its care actions); none or
    // empty: the level-up cheer says only the level.
    static inline std::function<std::string(int level)> levelOpens;
    // The cheer banner and its two texts.
    engine::Ref<engine::GameObject> cheerPanel;
    engine::Ref<engine::Text> cheerTitle, cheerLine;
    static void SetHorsesOnPaddockTxt(const std::string& text);
    static void ShowRideUI(bool show);
    static engine::GameObject* GetRideUI();

    void Awake() override;
    void OnDestroy() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;

    // The experience bar's fill for an experience total: progress from this level to the next.
    static float XpProgress(int xp);

private:
    // Which parts show in the running scene; false when the bars (and values) are hidden.
    bool ApplySceneKind();
    // In a window too narrow for the horse panel, the coins and the round buttons in one row,
    // the coins move under the round buttons (and the close button of a house below them).
    void ArrangeForWidth();
    struct WidePlaces {
        bool taken = false;
        engine::Vector2 money{0}, close{0};
    } m_WidePlaces;
    void RefreshValues(SaveData& save);
    void PlayGainEffects(int level);
    void UpdateCheer();
    struct CheerText {
        std::string title, line;
    };
    std::vector<CheerText> m_cheers;
    float m_cheerAge = -1;
    engine::Routine Blink(bool coins);
    const SaveData* m_Save = nullptr;
    int m_CoinBlinks = 0;
    bool m_BarsShown = false;
};
