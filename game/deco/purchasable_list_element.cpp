/*
 * Turns an item, its ownership and the player's coins into the look of one list entry. Setup
 * stores these values, derives a single state from them and calls Fill, which switches the parts
 * of the entry to match. Clicks are passed on to the popup set by SetPopup, which reads the state
 * back and decides what happens.
 */
#include "game/deco/purchasable_list_element.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/data/reflect.h"
#include "engine/platform/log.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/deco/deco_item.h"
#include "game/loca/loca_manager.h"

STALLORA_ENUM_NAMES(PurchasableListElement::PurchaseState, STALLORA_PURCHASE_STATES);

STALLORA_REFLECT(PurchasableListElement) {
    t.Field("nameText", &PurchasableListElement::nameText);
    t.Field("descriptionText", &PurchasableListElement::descriptionText);
    t.Field("starsText", &PurchasableListElement::starsText);
    t.Field("icon", &PurchasableListElement::icon);
    t.Field("iconNew", &PurchasableListElement::iconNew);
    t.Field("iconStar", &PurchasableListElement::iconStar);
    t.Field("iconStarFulfilled", &PurchasableListElement::iconStarFulfilled);
    t.Field("iconCheckbox", &PurchasableListElement::iconCheckbox);
    t.Field("bgDefault", &PurchasableListElement::bgDefault);
    t.Field("bgFulfilled", &PurchasableListElement::bgFulfilled);
    t.Field("bgCompleted", &PurchasableListElement::bgCompleted);
    t.Op("OnClicked", &PurchasableListElement::OnClicked);
}

namespace {
// Accepts null, so a template may leave out parts it does not use.
void Show(engine::GameObject* g, bool on) {
    if (g) g->SetActive(on);
}
} // namespace

// The reference is held as a plain component, so the item type is recovered here; the result is
// null when there is no item.
PurchasableItem* PurchasableListElement::item() const {
    return dynamic_cast<PurchasableItem*>(m_item.get());
}

void PurchasableListElement::SetPopup(engine::Component* popup) {
    m_popup = popup;
}

void PurchasableListElement::Setup(int type, PurchasableItem* item, bool alreadyOwnsItem, int money, bool isNew,
                                   bool allowed) {
    m_type = type;
    m_item = item;
    m_owned = alreadyOwnsItem;
    m_money = money;
    // What the player owns is no news, however recently it came.
    m_isNew = isNew && !alreadyOwnsItem;
    m_allowed = allowed;
    // The order of the tests decides: not allowed beats owned, and owned beats the price. At a
    // price of 50, 50 coins give Enabled and 49 give NotEnoughMoney. The result is a snapshot and
    // does not follow later changes of money.
    int price = item ? item->price : 0;
    if (!allowed)
        m_state = PurchaseState::NotAllowed;
    else if (alreadyOwnsItem)
        m_state = PurchaseState::Purchased;
    else if (money >= price)
        m_state = PurchaseState::Enabled;
    else
        m_state = PurchaseState::NotEnoughMoney;
    Fill();
}

void PurchasableListElement::Fill() {
    // Everything goes off first, so a repeated Setup leaves nothing of the earlier state behind.
    for (engine::GameObject* g : {iconNew.get(), iconStar.get(), iconStarFulfilled.get(), iconCheckbox.get(),
                                  bgDefault.get(), bgFulfilled.get(), bgCompleted.get()})
        Show(g, false);
    if (starsText) Show(starsText->gameObject(), false);
    // Makes the entry visible even if its template is kept switched off.
    gameObject()->SetActive(true);
    bool price = false;
    switch (m_state) {
    case PurchaseState::NotEnoughMoney:
        Show(bgDefault.get(), true);
        Show(iconStar.get(), true);
        price = true;
        break;
    case PurchaseState::Enabled:
        Show(bgFulfilled.get(), true);
        Show(iconStarFulfilled.get(), true);
        price = true;
        break;
    case PurchaseState::Purchased:
        Show(bgCompleted.get(), true);
        Show(iconCheckbox.get(), true);
        break;
    case PurchaseState::NotAllowed:
        Show(bgDefault.get(), true);
        break;
    }
    PurchasableItem* it = item();
    // Without an item the state's background and icon remain, but texts and picture keep what they
    // had.
    if (!it) return;
    if (starsText && price) {
        Show(starsText->gameObject(), true);
        starsText->text = std::to_string(it->price);
    }
    if (icon) icon->sprite = it->icon;
    // An item with no description id leaves the existing text alone.
    if (descriptionText && !it->descrId.empty()) descriptionText->text = LocaManager::GetString(it->descrId);
    Show(iconNew.get(), m_isNew);
    if (nameText) nameText->text = it->GetName();
}

void PurchasableListElement::OnClicked() {
    engine::Log::Info("clicked purchasable element");
    // The state is not tested here: clicks on owned or too dear entries reach the popup too. A
    // popup that does not implement the interface hears nothing.
    if (auto* popup = dynamic_cast<IPurchasableListPopup*>(m_popup.get())) popup->OnElementSelected(this);
}
