#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/input/gestures.h"
#include "game/core/level.h"
#include "game/ui/event_listener.h"

namespace engine {
class Button;
class Camera;
class Canvas;
class GameObject;
class Image;
class Text;
} // namespace engine
class CoinDrop;
class PaddockHorse;
class PaddockWP;

// The paddock ("_lvl_paddock"): the horses the player let out walk about on their own, one walk
// at a time. A tapped horse is selected: the camera goes to it and the horse menu offers an
// apple, a roll, stroking, the hay rack and the way back to the stable; every finished action
// gives it energy. A few coins lie in the grass each day.
class Paddock : public Level {
public:
    // Most horses shown; also the second number of the HUD count.
    static constexpr int m_PaddockMaxHorses = 4;
    static constexpr float m_EnergyPercentPerAction = 25;
    // Horses on the paddock; -1 = to be recounted from the save.
    static inline int m_HorsesOnPaddock = -1;

    engine::Ref<engine::GameObject> m_WaypointParent;
    std::vector<engine::Ref<PaddockWP>> m_Waypoints;
    std::vector<engine::Ref<engine::GameObject>> m_HorseGUIMenu;
    engine::Ref<engine::GameObject> m_PaddockHorseTemplate;
    std::vector<engine::Ref<PaddockHorse>> m_Horses;
    engine::Ref<PaddockHorse> m_SelectedHorse;
    float m_MinActionTime = 2, m_MaxActionTime = 6;
    float m_NextActionTimer = 0;
    int m_Waiting = 0;
    bool m_Paused = false;
    std::string m_HorseAction;
    engine::Ref<engine::GameObject> m_Apple;
    // Draws the apple; the main camera when none is set.
    engine::Ref<engine::Camera> m_AppleCam;
    engine::Vector3 m_ApplePos{0.1f, 0.1f, 1};
    engine::Rect m_AppleFeedScreenCenter{0.4f, 0.35f, 0.2f, 0.3f};
    bool m_FadeToBlack = false;
    float m_FadeToCurrentTime = 0, m_FadeToEndTime = 0.5f;
    bool m_FadeToLoadStable = false;
    engine::Vector3 m_PonyOffset{0};
    engine::Ref<engine::GameObject> m_CanvasGUI;
    engine::Ref<engine::Image> m_BarImage;
    engine::Ref<CoinDrop> m_CoinDrop;
    engine::Ref<engine::Button> m_AppleButton, m_StrokeButton;
    // Shown with the apple: how to give it.
    engine::Ref<engine::GameObject> m_AppleHint;
    // The selected horse's name at the top of its menu.
    engine::Ref<engine::Text> m_HorseNameText;
    // Where the views of a horse may stand (x, z, width, depth): inside the fence, so it never
    // hides the horse; a view that would stand outside looks from the horse's other side.
    engine::Rect m_ViewArea{-12.5f, -8.5f, 25, 17};
    // Pixels a second the arrow keys and the left stick move the apple.
    float m_AppleKeySpeed = 520;
    // Share of walks that go to the trough rather than to a plain waypoint.
    float m_DrinkWalkChance = 0.15f;
    // Seconds without any horse walking after which a walk is started whatever the reports say:
    // a lost arrival report must never stop the wandering for good.
    float m_StallTimeout = 12;

    Paddock() { kind = LevelKind::Paddock; }

    // The running paddock, or none.
    static Paddock* Running();

    // Recounts when needed and shows "n / 4" in the HUD.
    static void UpdateHorseNum();
    static void UpdateEnergy() { UpdateHorseNum(); }
    // The stable sent a horse out (already marked in the save).
    static void SendHorseToPaddock();
    static int GetHorsesOnPaddock() { return m_HorsesOnPaddock; }

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void OnBack() override;

    void StartHorseAction(const std::string& action);
    void CloseHorseMenu();
    void BackToFarm();
    void HorseSelected(PaddockHorse* horse);
    void HorseReachedWaypoint();
    // An action of `horse` has run its time; ignored for any horse but the selected one acting.
    void EndHorseAction(PaddockHorse* horse);
    void SetBarPercent(float value);

    // Button bindings: the action named by the button's string data, closing, leaving.
    void OnHorseAction(const EventInfo& info);
    void OnCloseHorseMenu(const EventInfo& info);
    void OnBackButton(const EventInfo& info);

    // Where the apple is on the screen (pixels) while it is held out.
    engine::Vector2 appleScreenPoint() const { return m_appleScreen; }
    bool appleShown() const;

private:
    void PlaceHorses();
    void StartWalk();
    void ShowMenu(bool show);
    void SetMenuInteractable(bool on);
    void ShowApple(bool show);
    void ShowBarFrame(bool show);
    void ShowTutorial(const std::string& locaId);
    void UpdateApple();
    void UpdateTouches();
    engine::Camera* AppleCamera() const;
    float RandomPause() const;

    engine::GestureSubscription m_fingers;
    std::vector<engine::Vector2> m_releases;
    bool m_appleHeld = false;
    engine::Vector2 m_appleScreen{0};
    float m_noWalkFor = 0;
    bool m_started = false;
    bool m_fadeDone = false;
};
