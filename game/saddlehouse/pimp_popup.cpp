/*
 * Paints the gear popup on behalf of its owner: each of the three button setters hands one
 * authored look to Apply, which repaints the equip button, and SetTabSelected passes a tab's state
 * on to its mark. Nothing here decides ownership or price. Separately from those calls, LateUpdate
 * places the equip button anew each frame, so a change of window width is followed without an
 * event.
 */
#include "game/saddlehouse/pimp_popup.h"

#include "engine/core/game_object.h"
#include "engine/data/reflect.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/loca/loca_manager.h"

STALLORA_REFLECT(PimpButtonState) {
    t.Field("edge", &PimpButtonState::edge);
    t.Field("face", &PimpButtonState::face);
    t.Field("label", &PimpButtonState::label);
    t.Field("labelId", &PimpButtonState::labelId);
    t.Field("horseshoe", &PimpButtonState::horseshoe);
}

STALLORA_REFLECT(PimpTabButton) {
    t.Field("m_Selection", &PimpTabButton::m_Selection);
}

STALLORA_REFLECT(PimpPopup) {
    t.Field("m_EquipButton", &PimpPopup::m_EquipButton);
    t.Field("m_PriceTag", &PimpPopup::m_PriceTag);
    t.Field("m_EnabledState", &PimpPopup::m_EnabledState);
    t.Field("m_EquippedState", &PimpPopup::m_EquippedState);
    t.Field("m_HorseshoeState", &PimpPopup::m_HorseshoeState);
    t.Field("m_TabButtons", &PimpPopup::m_TabButtons);
    t.Field("m_EquipLabel", &PimpPopup::m_EquipLabel);
    t.Field("m_EquipFace", &PimpPopup::m_EquipFace);
    t.Field("m_Horseshoe", &PimpPopup::m_Horseshoe);
    t.Field("m_OwnedMark", &PimpPopup::m_OwnedMark);
    t.Field("m_Status", &PimpPopup::m_Status);
    t.Field("m_HorseName", &PimpPopup::m_HorseName);
    t.Field("m_HorsePrev", &PimpPopup::m_HorsePrev);
    t.Field("m_HorseNext", &PimpPopup::m_HorseNext);
    t.Field("m_PrevItem", &PimpPopup::m_PrevItem);
    t.Field("m_NextItem", &PimpPopup::m_NextItem);
}

void PimpTabButton::Awake() {
    if (m_Selection) m_Selection->SetActive(false);
}

void PimpTabButton::SetTabSelected(bool selected) {
    if (m_Selection) m_Selection->SetActive(selected);
}

void PimpPopup::LateUpdate() {
    ArrangeForWidth();
}

// Compares the equip button's left edge with the next arrow's right edge. In a room 1000 wide, an
// arrow ending at 680 and a button starting at 760 keep the wide place, as 760 >= 680 + 16. At 800
// wide, a centre-anchored arrow ends at 580 and a right-anchored button starts at 560, so the
// button moves up.
void PimpPopup::ArrangeForWidth() {
    auto* equip = m_EquipButton ? m_EquipButton->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
    auto* prev = m_PrevItem ? m_PrevItem->GetComponent<engine::RectTransform>() : nullptr;
    auto* next = m_NextItem ? m_NextItem->GetComponent<engine::RectTransform>() : nullptr;
    engine::RectTransform* room = equip ? equip->parentRect() : nullptr;
    if (!equip || !prev || !next || !room) return;
    // Taken once, before the narrow branch can overwrite it. Later tests measure from this copy,
    // so the button finds its authored place again when the window widens.
    if (!m_WideEquip.taken) m_WideEquip = {true, equip->anchorMin, equip->anchorMax, equip->anchoredPosition};
    const float width = room->canvasRect().width;
    const float nextRight = width * next->anchorMin.x + next->anchoredPosition.x + next->sizeDelta.x * (1 - next->pivot.x);
    const float equipLeft = width * m_WideEquip.anchorMin.x + m_WideEquip.position.x - equip->sizeDelta.x * equip->pivot.x;
    if (equipLeft >= nextRight + 16) {
        equip->anchorMin = m_WideEquip.anchorMin;
        equip->anchorMax = m_WideEquip.anchorMax;
        equip->anchoredPosition = m_WideEquip.position;
        return;
    }
    // Centred over the card between the arrows, clear of them.
    equip->anchorMin = equip->anchorMax = next->anchorMin;
    // The midpoint is right only while both arrows share an anchor. With centred pivots, the
    // button's lower edge ends 28 units above the arrow's upper edge.
    equip->anchoredPosition = {(prev->anchoredPosition.x + next->anchoredPosition.x) / 2,
                               next->anchoredPosition.y + next->sizeDelta.y / 2 + 28 + equip->sizeDelta.y / 2};
}

void PimpPopup::SetButtonEnabled() {
    Apply(m_EnabledState, true);
}

void PimpPopup::SetButtonEquipped() {
    Apply(m_EquippedState, true);
}

void PimpPopup::SetButtonHorseshoes(bool canBuy, const std::string& price) {
    Apply(m_HorseshoeState, canBuy);
    // Must follow Apply, which switches the price tag off for every look.
    if (m_PriceTag) {
        m_PriceTag->gameObject()->SetActive(true);
        m_PriceTag->text = price;
    }
}

void PimpPopup::HideButton() {
    if (m_EquipButton) m_EquipButton->gameObject()->SetActive(false);
}

void PimpPopup::SetTabSelected(int tab, bool selected) {
    // A tab outside the list or an entry without a button is ignored; the negative test comes
    // first because the cast would turn -1 into a huge index.
    if (tab < 0 || static_cast<size_t>(tab) >= m_TabButtons.size() || !m_TabButtons[static_cast<size_t>(tab)])
        return;
    m_TabButtons[static_cast<size_t>(tab)]->SetTabSelected(selected);
}

void PimpPopup::Apply(const PimpButtonState& look, bool interactable) {
    if (!m_EquipButton) return;
    m_EquipButton->gameObject()->SetActive(true);
    m_EquipButton->interactable = interactable;
    if (auto* edge = m_EquipButton->gameObject()->GetComponent<engine::Image>()) edge->color = look.edge;
    if (m_EquipFace) m_EquipFace->color = look.face;
    if (m_EquipLabel) {
        m_EquipLabel->color = look.label;
        m_EquipLabel->text = LocaManager::GetString(look.labelId);
    }
    if (m_Horseshoe) m_Horseshoe->SetActive(look.horseshoe);
    // The price shows only on the buying look (SetButtonHorseshoes fills it).
    if (m_PriceTag) m_PriceTag->gameObject()->SetActive(false);
}
