#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/input/gestures.h"
#include "game/framework/focus_manager.h"
#include "game/menus/helped_minigame.h"
#include "game/stable/minigame_variation.h"
#include "game/ui/event_listener.h"

namespace engine {
class Animation;
class Button;
class ParticleSystem;
} // namespace engine
class AnimationQueue;
class CameraTarget;
class CoatDirt;
class HorseTemplate;
class NUI_ProgressBar;
class Popup;

// What a finished game leaves behind for the cooldown: taken from the game before it goes.
struct CooldownOrder {
    MinigameType type = MinigameType::NONE;
    float seconds = 0;
    bool valid() const { return type != MinigameType::NONE; }
};

// One care game on the horse of a box: the camera moves close to a part of the horse, a tool
// follows the pointer, and rubbing the right part fills the bar. At the goal the horse gains
// energy, the player experience, the counters grow and the stable ends the game.
class StrokeMinigame : public HelpedMinigame, public IFocusHandler {
public:
    static inline const std::string STROKE_ANIM_NAME = "strokeAni";

    std::vector<MinigameVariation> gameVariations;
    engine::Ref<NUI_ProgressBar> progressBar;
    engine::Ref<engine::Button> infoButton;
    // Seconds without a counted rub before the tool sound counts as halted.
    float soundDelay = 0.1f;
    bool DEBUG = false;

    // Copies made for this game.
    engine::Ref<engine::GameObject> strokeEffect, fingerFollowingModel;
    engine::Ref<engine::Animation> staticModelAni;
    engine::Ref<AnimationQueue> horseAnimQueue;
    engine::Ref<engine::Animation> horseAni;
    engine::Ref<engine::GameObject> hitboxesAndCameras;
    std::vector<engine::Ref<engine::GameObject>> hitboxes;
    engine::Ref<engine::GameObject> hitboxParent;
    bool hasFocus = false;
    bool gameActive = false;
    float strokeDistance = 0;
    bool fingerMoved = false;
    float soundCounter = 0;
    engine::Ref<CameraTarget> currentBox;

    // Prepares the game of that type for the horse in the box, right after the stable made the
    // object. False (logged) when the type has no variation or the breed no zones: the stable
    // then drops the game without reward.
    bool SetGameType(MinigameType type, HorseTemplate* horseTemplate, CameraTarget* box);
    // The first variation of the type, or none (logged).
    const MinigameVariation* GetVariation(MinigameType type) const;
    // The same, without the error line (buttons ask every frame).
    const MinigameVariation* FindVariation(MinigameType type) const;
    const MinigameVariation* currentVariation() const { return m_current >= 0 ? &gameVariations[size_t(m_current)] : nullptr; }
    // The cooldown the running game sets when its chain is won.
    CooldownOrder TakeCooldownOrder() const;
    // Sets the active horse's cooldown of this game's chain head.
    void StartCooldown();
    static void StartCooldown(const CooldownOrder& order);
    // The types of the chain that starts at `type`, in order, each once (a cycle ends the walk).
    std::vector<MinigameType> Chain(MinigameType type) const;

    // Poses a box's model of that action (a trough, the bedding) at clip time t (0..1).
    void SetBoxModelTime(engine::GameObject* box, const MinigameVariation& v, float t) { SetStaticModelTime(box, v, t); }

    // Progress 0..1 of the running game.
    float progress() const;
    // Another game follows this one when it is won.
    bool followsUp() const;

    void OnInfoClicked(const EventInfo& info);
    void OnGetFocus() override;

    MinigameType CurrentMinigameType() const override;
    std::shared_ptr<engine::Texture> CurrentInfoImage() const override;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnDragBegin(const engine::FingerEvent& e);
    void OnDragMove(const engine::FingerEvent& e);
    void OnDragEnd(const engine::FingerEvent& e);
    // A rub of the tool to a screen point, moved by `delta` pixels (a drag or the keys).
    void RubAt(engine::Vector2 position, engine::Vector2 delta);
    // The arrow keys, the D-pad and the left stick move the tool as a finger would.
    void UpdateKeyRubbing();
    engine::Vector2 KeyDirection() const;
    // The screen point of the first zone the game works on (the middle of the screen without).
    engine::Vector2 ZoneOnScreen() const;
    // Places the tool on the pointer's ray, at the depth of the horse.
    void PlaceTool(engine::Vector2 screen, bool overZone, float hitDistance);
    void SetEmission(bool on);
    void ApplyProgress();
    void OnGameFinished();
    // The short praise over the scene after a win.
    void Cheer(const MinigameVariation& v, int energyGained);
    engine::Routine AchievementStep();
    void EndGame();
    void ShowOverlay(bool show);
    void SetStaticModelTime(engine::GameObject* box, const MinigameVariation& v, float t);
    engine::Animation* StaticModel(engine::GameObject* box, const MinigameVariation& v, bool add);

    int m_current = -1;
    bool m_started = false;
    bool m_showHelp = false;
    bool m_followUp = false;
    bool m_finished = false;
    bool m_dragOverWidget = false;
    bool m_keyRubbing = false, m_keyUsed = false;
    float m_coatDirtAtStart = 0, m_coatDirtAfter = 0;
    float m_toolDistance = 1.5f;
    engine::Vector2 m_pointer{-1, -1};
    engine::Vector2 m_lastMouse{-1, -1};
    engine::Ref<Popup> m_overlay;
    engine::Vector2 m_toolSway{0};
    engine::Ref<CoatDirt> m_coat;
    engine::GestureSubscription m_gestures;
};
