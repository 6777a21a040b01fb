#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/data/enum_list.h"

namespace engine {
class GameObject;
class Image;
class Text;
} // namespace engine
class PurchasableItem;
class PurchasableListElement;

// A list popup whose entries sell items (the gear popup).
class IPurchasableListPopup {
public:
    virtual ~IPurchasableListPopup() = default;
    // The purchase of an entry's item; `type` is the list the entry was set up for.
    virtual void OnElementClicked(int type, PurchasableItem* item, PurchasableListElement* element) = 0;
    // A click on an entry: the popup decides whether and how it buys.
    virtual void OnElementSelected(PurchasableListElement* element) = 0;
};

#define STALLORA_PURCHASE_STATES(X, R)                                                                       \
    X(NotEnoughMoney, 0)                                                                                     \
    X(Enabled, 1)                                                                                            \
    X(Purchased, 2)                                                                                          \
    X(NotAllowed, 3)

// One entry of a sales list: icon, name, description, and by its state the price with a dim or a
// bright horseshoe, or the tick of an owned item.
class PurchasableListElement : public engine::Behaviour {
public:
    STALLORA_ENUM_CLASS(PurchaseState, STALLORA_PURCHASE_STATES);

    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Text> descriptionText;
    engine::Ref<engine::Text> starsText; // the price
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::GameObject> iconNew;
    engine::Ref<engine::GameObject> iconStar;
    engine::Ref<engine::GameObject> iconStarFulfilled;
    engine::Ref<engine::GameObject> iconCheckbox;
    engine::Ref<engine::GameObject> bgDefault;
    engine::Ref<engine::GameObject> bgFulfilled;
    engine::Ref<engine::GameObject> bgCompleted;

    // Stores what it shows, works out the state and fills the entry.
    void Setup(int type, PurchasableItem* item, bool alreadyOwnsItem, int money, bool isNew, bool allowed);
    // The popup that hears the entry's clicks.
    void SetPopup(engine::Component* popup);

    PurchaseState state() const { return m_state; }
    PurchasableItem* item() const;
    int type() const { return m_type; }
    bool isNew() const { return m_isNew; }

    // Bound to the entry's button.
    void OnClicked();

private:
    void Fill();
    int m_type = 0;
    engine::Ref<engine::Component> m_item;
    engine::Ref<engine::Component> m_popup;
    bool m_owned = false, m_isNew = false, m_allowed = true;
    int m_money = 0;
    PurchaseState m_state = PurchaseState::NotEnoughMoney;
};
