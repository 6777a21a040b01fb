#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/deco/deco_item.h"
#include "game/deco/purchasable_list_element.h"

namespace engine {
class GameObject;
class RectTransform;
class ScrollRect;
class Text;
} // namespace engine
struct EventInfo;

// The gear shop (popup type Decoration): one list per tab, newest item first, each entry with
// its price or the tick of an owned item. Choosing an entry the player can afford asks once and
// buys it; the gear is then worn in the saddle house.
class DecorationPopup : public engine::Behaviour, public IPurchasableListPopup {
public:
    // Template of the cross-promotion banner that heads each list (none: no banner).
    engine::Ref<engine::GameObject> bannerTemplate;
    // Template of one entry (a PurchasableListElement).
    engine::Ref<engine::GameObject> elementTemplate;
    // The list's content object.
    engine::Ref<engine::RectTransform> m_Container;
    engine::Ref<engine::ScrollRect> m_Scroll;
    // One button per tab; the tab shown has its face ("Face") and label ("Face/Label") in the
    // selected colours.
    std::vector<engine::Ref<engine::GameObject>> tabButtons;
    engine::Color selectedTabColor{0.784f, 0.333f, 0.239f, 1};
    engine::Color selectedLabelColor{1, 0.957f, 0.871f, 1};
    // The player's coins.
    engine::Ref<engine::Text> moneyText;
    DecoTab tab = DecoTab::SaddleCloth;

    void Start() override;
    void Update() override;

    void OnClickedTab(const EventInfo& info);
    // Shows the entries of a tab (the previous tab's entries go).
    void SelectTab(DecoTab tab);
    // The entries shown now, top first (the banner is not one of them).
    const std::vector<engine::Ref<PurchasableListElement>>& elements() const { return m_elements; }

    // Buys an entry's item; only an entry the player can buy now (Enabled) is charged.
    void OnElementClicked(int type, PurchasableItem* item, PurchasableListElement* element) override;
    // Asks before buying an affordable item; other entries only answer with a sound.
    void OnElementSelected(PurchasableListElement* element) override;
    // The answers of the purchase question.
    void OnBuyConfirmed();
    void OnBuyCancelled();
    // Sent by the menu controller when the popup closes: everything in the catalogue counts as
    // seen, and the farm looks at its hints again.
    void OnPopupClosed();

private:
    void Refill(bool keepScroll);
    std::vector<engine::Ref<PurchasableListElement>> m_elements;
    engine::Ref<engine::GameObject> m_banner;
    struct TabLook {
        engine::Color face, label;
    };
    std::vector<TabLook> m_tabLooks;
    engine::Ref<PurchasableListElement> m_pending;
    bool m_closed = false;
};
