#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/data/enum_list.h"
#include "engine/input/gestures.h"
#include "game/core/level.h"
#include "game/horses/horse_nametag.h"
#include "game/stable/stroke_minigame.h"
#include "game/ui/event_listener.h"

namespace engine {
class Light;
class Material;
} // namespace engine
class CameraControl;
class CameraTarget;
class Popup;
class StablePaddockButton;

#define STALLORA_STABLE_STATES(X, R)                                                                         \
    X(None, 0)                                                                                               \
    X(Moving, 1)                                                                                             \
    X(RoomOverview, 2)                                                                                       \
    X(AtBox, 3)                                                                                              \
    X(StrokeGameActive, 4)                                                                                   \
    X(TempTarget, 5)                                                                                         \
    R(Reserved6, 6)                                                                                          \
    X(RenameHorse, 7)
STALLORA_ENUM_CLASS(StableState, STALLORA_STABLE_STATES);

// The stable ("_lvl_stable"): a row of boxes, one per breed, that the player pans along. Tapping a
// box zooms to it and opens the care actions (or the paddock note); the name board renames the
// horse. The state follows from the camera target the camera rests on, every frame.
class Stable : public HouseInside, public IHorseNametagStable {
public:
    static constexpr int maxBoxes = 13;
    // The breed of each box.
    static constexpr std::array<HorseType, maxBoxes> kBoxHorseTypes{
        HorseType::BigBrownHorse, HorseType::BigWhiteHorse, HorseType::Tinker,      HorseType::PremiumPony,
        HorseType::Appaloosa,     HorseType::ShireHorse,    HorseType::Quarterhorse, HorseType::Clydesdale,
        HorseType::Mustang,       HorseType::Knabstrupper,  HorseType::Unicorn,      HorseType::Halloween18,
        HorseType::Christmas18};

    std::array<HorseType, maxBoxes> m_BoxHorseTypes{};
    // Template of the minigame object and of one box.
    engine::Ref<engine::GameObject> strokeTemplate;
    engine::Ref<engine::GameObject> boxTemplate;
    std::vector<engine::Ref<engine::GameObject>> stableTemplates;
    StableState state = StableState::RoomOverview;
    engine::Ref<StrokeMinigame> strokeGame;
    std::vector<engine::Ref<engine::GameObject>> boxes, horses;
    std::vector<engine::Ref<HorseNametag>> m_NameTags;
    engine::Ref<CameraTarget> lastCamTarget;
    engine::Ref<CameraTarget> currentBox;
    int currentBoxNum = 0;
    engine::Ref<CameraControl> cc;
    float m_BoxOffsetX = -4.64f, m_BoxOffsetZ = 0.37f;
    float m_BoxWidth = 5;
    float m_CameraDragSpeed = 3;
    float m_CameraDragMin = 0, m_CameraDragMax = 0;
    // Pan speed of the arrow keys in the overview, metres a second.
    float m_KeyPanSpeed = 6;
    // Most horses out on the paddock at once (the paddock shows as many).
    int m_PaddockMaxHorses = 4;
    // Horses further along the row than this from the camera rest (not drawn, not animated).
    float m_HorseCullDistance = 12;
    // Lamps further along the row than this are dark (only a few lights shine in a frame).
    float m_LightDistance = 8;
    // The mud layer laid over the coat of each horse in a box.
    std::shared_ptr<engine::Material> coatDirtMaterial;
    engine::Ref<StablePaddockButton> m_StablePaddockButton;
    engine::Ref<HorseNametag> m_CurrentNameTag;

    Stable() { kind = LevelKind::Stable; }

    // The running stable, or none.
    static Stable* Running();

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnDisable() override;
    void OnBack() override;
    void SetNameTag(HorseNametag* tag) override;

    // A care-action button of the selection popup.
    void OnStartStroking(const EventInfo& info);
    void StartStroking(MinigameType type);
    // Ends the running game normally (the game calls it when won).
    void StopStroking();
    void StopStroking(bool ignoreFollowUp, bool goBack);
    // The paddock button: the horse of the box goes out and the paddock opens.
    void OnGoToPaddock(const EventInfo& info);
    // The horse of the box comes back in from the paddock.
    void OnBringBackFromPaddock(const EventInfo& info);
    bool IsHorseOnPaddock(HorseType type) const;
    int HorsesOnPaddock() const;
    // The breed of a box, None for a number outside the row.
    HorseType BoxHorseType(int box) const;
    // The box number in a target's name ("box_7" -> 7); -1 when it names no box of this row.
    int BoxNumberOf(const std::string& targetName) const;
    // The box the overview camera stands before (-1 without boxes).
    int BoxInView() const;
    // Zooms to the box in view, as a tap on it does (Enter, Space, the controller's A).
    void OpenBoxInView();
    // The stroke game template's component (the care actions' records).
    StrokeMinigame* MinigameTemplate() const;
    // The horse model standing in a box, or none.
    engine::GameObject* StableModelOf(int box) const;
    // Sets the boxes' troughs, mangers and bedding to how recently they were cared for.
    void RefreshBoxCare(int box);
    // How dirty a horse's coat is, 0..1: the share of the coat-cleaning actions open to the
    // player that are ready again (one just played, `justDone`, counts as resting).
    float CoatDirtOf(const Horse& horse, MinigameType justDone = MinigameType::NONE) const;
    // "Now open: ..." naming the care actions a level opens; empty when it opens none.
    std::string CareActionsOpenedAt(int level) const;
    // The active horse's dirt once the action of that type is done.
    float CoatDirtAfter(MinigameType type) const;

private:
    void BuildBoxes();
    void FillBox(int slot);
    void PlaceStartTarget();
    StableState DeriveState() const;
    void EnterState(StableState s);
    void SetBoxCollidersEnabled(bool on);
    void SubscribePan(bool on);
    void OnPanMove(const engine::FingerEvent& e);
    void Pan(float dz);
    void UpdateOverviewKeys();
    void UpdateCulling();
    void UpdateIdleFidgets();
    void RefreshPaddockCount();
    void ShowHint(const std::string& locaId);
    bool SwipeAllowed() const;
    engine::Routine FollowUp(MinigameType type);
    engine::Routine FocusCareButtons(engine::Ref<Popup> popup);
    // A chain left after a won stage still rests its head, as a finished one would.
    void SettleChainRest();

    engine::GestureSubscription m_pan;
    std::vector<float> m_fidgetIn;
    // The lamps' lights of each box: only the ones near the camera shine (a frame takes few).
    std::vector<std::vector<engine::Ref<engine::Light>>> m_boxLights;
    bool m_built = false;
    double m_noSwipeUntil = 0;
    // The rest owed by the running chain once one of its stages was won.
    CooldownOrder m_chainRest;
};
