#pragma once

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/input/gestures.h"
#include "game/core/level.h"
#include "game/deco/deco_item.h"
#include "game/ui/event_listener.h"

namespace engine {
class Animation;
class GameObject;
class Text;
} // namespace engine
class CameraTarget;
class Horse;
class PimpPopup;

// The saddle house ("_lvl_saddlehouse"): the active horse stands in the tack room wearing its
// gear; the gear popup's tabs move the camera to the part of the horse they dress, the arrows (or
// swipes, or Left/Right) step through the tab's items, and the equip button puts the shown item
// on, or buys it for coins after a question. Only equipping changes what is worn; stepping
// previews. Up/Down (or the popup's horse arrows) switch to the next owned horse.
class SaddleHouse : public HouseInside {
public:
    // The clip horse and gear share.
    static inline const std::string animName = "idle";
    // Catalogue index of the "nothing" entry of a tab that may be left empty.
    static constexpr int kNothing = -1;

    // One per tab, placed for a horse of `referenceHeight`; moved to each horse's own size.
    std::vector<engine::Ref<CameraTarget>> cameraTargets;
    engine::Ref<engine::GameObject> horseContainer;
    // Per tab, the bone each camera looks at ("Saddle", "Head" ...).
    std::vector<std::string> cameraAnchors;
    // Height of the "Saddle" bone of the horse the camera targets were placed for (metres).
    float referenceHeight = 1.45f;
    // Tabs that may be left empty: they start with a "nothing" entry.
    std::vector<DecoTab> emptyTabs{DecoTab::Fun};

    std::vector<int> equippedIndices = std::vector<int>(kDecoSlotCount, kNothing);
    int activeTab = static_cast<int>(DecoTab::Fun);
    int activeItem = kNothing;
    engine::Ref<engine::GameObject> pimpModel;
    engine::Ref<engine::Animation> horseAnim;
    engine::Ref<engine::GameObject> arrowPrev, arrowNext;
    engine::Ref<engine::Text> m_CurrentItemName;
    engine::Ref<PimpPopup> m_Pimp;

    SaddleHouse() { kind = LevelKind::SaddleHouse; }

    // The running saddle house, or none.
    static SaddleHouse* Running();
    // The catalogue as this scene reads it (a copy of DecoManager's, same order).
    static std::vector<engine::Ref<DecoItem>>& decoItems();
    // The gear model shows the active horse's gear (see GearModel).
    static void UpdateItems(engine::GameObject* model, bool levelIsRiding, engine::Animation* horseAnimation);
    static void SyncAnis(engine::GameObject* model, engine::Animation* horseAnimation);

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void OnSelectType(const EventInfo& info);
    void OnNext(const EventInfo& info);
    void OnPrev(const EventInfo& info);
    void OnEquip();
    void OnBuyConfirmed();
    void OnBuyCancelled();
    void OnNextHorse(const EventInfo& info);
    void OnPrevHorse(const EventInfo& info);
    void OnBack() override;

    void SelectTab(int tab);
    // Moves the shown item by offset (+1 next, -1 previous, 0 refresh) within the active tab.
    void Step(int offset);
    // Switches to the next (+1) or previous (-1) owned horse and dresses it.
    void SwitchHorse(int offset);
    // The item shown, or none for the "nothing" entry.
    DecoItem* ShownItem() const;

private:
    void OpenPopup();
    void ReadEquipped();
    void BuildHorse();
    void PlaceCameras();
    void ShowItems();
    void RefreshButton();
    void RefreshHorseBar();
    void StoreGear();
    void Buy(DecoItem& item);
    // Catalogue indices of the active tab's entries, "nothing" first where the tab has it.
    std::vector<int> TabEntries(int tab) const;
    bool MayBeEmpty(int tab) const;
    void HandleKeys();
    void OnSwipe(const engine::SwipeEvent& e);

    engine::Ref<engine::GameObject> m_HorseCopy;
    std::vector<engine::Vector3> m_authoredOffsets;
    engine::GestureSubscription m_gestures;
    // Whether the focus ring showed last frame: the first Enter equips, later ones press the
    // widget the ring is on.
    bool m_focusShown = false;
    bool m_started = false;
    bool m_popupOnTop = false;
    int m_pendingBuy = -1;
};
