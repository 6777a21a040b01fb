#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
} // namespace engine

// One look of the equip button: the colours of its edge, face and label, its caption and whether
// the horseshoe with the price shows.
struct PimpButtonState {
    engine::Color edge{0.31f, 0.51f, 0.26f, 1};
    engine::Color face{0.44f, 0.66f, 0.36f, 1};
    engine::Color label{1, 0.96f, 0.87f, 1};
    std::string labelId;
    bool horseshoe = false;
};

// A tab button of the gear popup; its selection mark shows while its tab is chosen.
class PimpTabButton : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> m_Selection;

    // Hidden before anything can select the tab.
    void Awake() override;
    void SetTabSelected(bool selected);
};

// The gear popup ("PimpMyHorse") of the saddle house: tab buttons, the arrows, the item's name and
// the equip button with its three looks (wear, worn, buy for coins).
class PimpPopup : public engine::Behaviour {
public:
    engine::Ref<engine::Button> m_EquipButton;
    engine::Ref<engine::Text> m_PriceTag;
    PimpButtonState m_EnabledState, m_EquippedState, m_HorseshoeState;
    // Indexed by tab.
    std::vector<engine::Ref<PimpTabButton>> m_TabButtons;
    // Parts of the equip button the looks change: caption, edge and face pictures, the horseshoe.
    engine::Ref<engine::Text> m_EquipLabel;
    engine::Ref<engine::Image> m_EquipFace;
    engine::Ref<engine::GameObject> m_Horseshoe;
    // The owned mark beside the name, and what the name card says under the name.
    engine::Ref<engine::GameObject> m_OwnedMark;
    engine::Ref<engine::Text> m_Status;
    // The horse being dressed, with the buttons that switch to the neighbouring horses.
    engine::Ref<engine::Text> m_HorseName;
    engine::Ref<engine::GameObject> m_HorsePrev, m_HorseNext;
    // The arrows beside the item's card: in a window too narrow for the equip button beside
    // them, it goes above the card.
    engine::Ref<engine::GameObject> m_PrevItem, m_NextItem;

    void LateUpdate() override;
    void SetButtonEnabled();
    void SetButtonEquipped();
    // Not owned: the price shows, and the button can be pressed only with coins enough.
    void SetButtonHorseshoes(bool canBuy, const std::string& price);
    void HideButton();
    void SetTabSelected(int tab, bool selected);

private:
    void Apply(const PimpButtonState& look, bool interactable);
    void ArrangeForWidth();
    struct WidePlace {
        bool taken = false;
        engine::Vector2 anchorMin{0}, anchorMax{0}, position{0};
    } m_WideEquip;
};
