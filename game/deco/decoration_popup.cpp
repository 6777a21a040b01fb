/*
 * Fills the gear shop's list and carries a purchase from click to save. SelectTab recolours the
 * tab buttons and has Refill rebuild the entries from the catalogue. A click goes to
 * OnElementSelected, which either tells the player what is missing or asks; a yes returns through
 * OnBuyConfirmed to OnElementClicked, where the coins are taken. Entries hold a snapshot of money
 * and ownership, so a purchase rebuilds the list, and m_pending remembers the chosen entry while
 * the question is open.
 */
#include "game/deco/decoration_popup.h"

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/data/instantiate.h"
#include "engine/data/reflect.h"
#include "engine/platform/log.h"
#include "engine/ui/count_up_text.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/navigation.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "game/audio/sound_player.h"
#include "game/core/game.h"
#include "game/core/level.h"
#include "game/core/menu_controller.h"
#include "game/deco/deco_manager.h"
#include "game/loca/loca_manager.h"
#include "game/save/save_data.h"
#include "game/ui/event_listener.h"

STALLORA_REFLECT(DecorationPopup) {
    t.Field("bannerTemplate", &DecorationPopup::bannerTemplate);
    t.Field("elementTemplate", &DecorationPopup::elementTemplate);
    t.Field("m_Container", &DecorationPopup::m_Container);
    t.Field("m_Scroll", &DecorationPopup::m_Scroll);
    t.Field("tabButtons", &DecorationPopup::tabButtons);
    t.Field("selectedTabColor", &DecorationPopup::selectedTabColor);
    t.Field("selectedLabelColor", &DecorationPopup::selectedLabelColor);
    t.Field("moneyText", &DecorationPopup::moneyText);
    t.Field("tab", &DecorationPopup::tab);
    // The names matter: OnBuyConfirmed and OnBuyCancelled are handed to the menu's question as
    // strings, so a rename must change both places.
    t.Op("OnClickedTab", &DecorationPopup::OnClickedTab);
    t.Op("OnBuyConfirmed", &DecorationPopup::OnBuyConfirmed);
    t.Op("OnBuyCancelled", &DecorationPopup::OnBuyCancelled);
    t.Op("OnPopupClosed", &DecorationPopup::OnPopupClosed);
}


// Overrides whatever tab was loaded into the field. No entries exist yet, so the list starts at
// the top.
void DecorationPopup::Start() {
    SelectTab(DecoTab::SaddleCloth);
}

// Reads the coins each frame, so a change made elsewhere shows up without a message to the popup.
void DecorationPopup::Update() {
    SaveData* save = SaveData::Running();
    if (!save || !moneyText) return;
    if (auto* counter = moneyText->gameObject()->GetComponent<engine::CountUpText>()) {
        // The target is compared first, so a count that is already heading for the right sum is
        // left to run.
        if (counter->target() != save->m_money) counter->SetValue(save->m_money);
    } else {
        moneyText->text = std::to_string(save->m_money);
    }
}

void DecorationPopup::OnClickedTab(const EventInfo& info) {
    int t = info.userData.intData;
    // The number comes from the button's event data and is checked before it becomes a DecoTab:
    // valid tabs run from 0 to kDecoSlotCount - 1.
    if (t < 0 || t >= kDecoSlotCount) {
        engine::Log::Warningf("no gear tab {}", t);
        return;
    }
    SelectTab(static_cast<DecoTab>(t));
}

void DecorationPopup::SelectTab(DecoTab t) {
    // Must be worked out before `tab` is overwritten. It is true when a filled list is shown
    // again, as after a purchase, and then the scroll position is kept.
    bool same = t == tab && !m_elements.empty();
    tab = t;
    auto parts = [](engine::GameObject* b) {
        engine::Transform* face = b ? b->transform().Find("Face") : nullptr;
        engine::Transform* label = face ? face->Find("Label") : nullptr;
        return std::pair{face ? face->gameObject()->GetComponent<engine::Image>() : nullptr,
                         label ? label->gameObject()->GetComponent<engine::Text>() : nullptr};
    };
    // The normal colours are taken once, before the first recolouring; taken later, the selected
    // colour would be stored as a normal one. A button without face or label still gets a white
    // entry, so the indices keep matching tabButtons.
    if (m_tabLooks.empty())
        for (auto& b : tabButtons) {
            auto [face, label] = parts(b.get());
            m_tabLooks.push_back({face ? face->color : engine::Color{1, 1, 1, 1},
                                  label ? label->color : engine::Color{1, 1, 1, 1}});
        }
    for (size_t i = 0; i < tabButtons.size() && i < m_tabLooks.size(); ++i) {
        bool selected = static_cast<int>(i) == static_cast<int>(t);
        auto [face, label] = parts(tabButtons[i].get());
        if (face) face->color = selected ? selectedTabColor : m_tabLooks[i].face;
        if (label) label->color = selected ? selectedLabelColor : m_tabLooks[i].label;
    }
    Refill(same);
}

void DecorationPopup::Refill(bool keepScroll) {
    engine::World* w = engine::World::current();
    if (!w || !m_Container) return;
    // Read before the old entries go, because the position is relative to the content's height.
    float scroll = m_Scroll ? m_Scroll->verticalNormalizedPosition() : 1.0f;
    for (auto& e : m_elements)
        if (e) w->DestroyImmediate(e->gameObject());
    m_elements.clear();
    if (m_banner) w->DestroyImmediate(m_banner.get());
    m_banner = nullptr;
    engine::Transform* parent = &m_Container->gameObject()->transform();
    if (bannerTemplate) {
        // The banner shows itself when it has a promotion to show; without one it goes again.
        engine::GameObject* banner = engine::Instantiate(bannerTemplate.get(), parent);
        // Switched off first, so that being active after Populate can only mean the banner has
        // something to show.
        banner->SetActive(false);
        banner->SendMessage("Populate");
        if (banner->activeSelf()) m_banner = banner;
        else w->DestroyImmediate(banner);
    }
    // Without a save the list still fills: no coins, and each unowned item with an id above 0 is
    // marked as new.
    SaveData* save = SaveData::Running();
    int money = save ? save->m_money : 0;
    int known = save ? save->highestKnownDecoId : 0;
    if (!elementTemplate) {
        engine::Log::Error("DecorationPopup has no element template");
        return;
    }
    auto& items = DecoManager::decoItems();
    // Walked backwards to put the newest first: catalogue items A, B, C of this tab become C, B,
    // A.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        DecoItem* item = it->get();
        if (!item || item->tab != tab) continue;
        engine::GameObject* g = engine::Instantiate(elementTemplate.get(), parent);
        g->name = "Entry_" + item->modelNameSaddleHouse;
        auto* element = g->GetComponent<PurchasableListElement>();
        // All entries come from the same template, so the first failure ends the fill instead of
        // repeating the error for each item.
        if (!element) {
            engine::Log::Error("DecorationPopup: the element template has no PurchasableListElement");
            w->DestroyImmediate(g);
            return;
        }
        element->SetPopup(this);
        // With 40 as the highest known id, item 41 is new and item 40 is not. The last argument is
        // constant, so entries here never become NotAllowed.
        element->Setup(static_cast<int>(tab), item, DecoManager::OwnsDeco(*item), money, item->id > known, true);
        m_elements.emplace_back(element);
    }
    // The layout has to know the new content's height before a normalized scroll position can be
    // applied to it.
    engine::EventSystem::UpdateLayout();
    if (m_Scroll) m_Scroll->SetVerticalNormalizedPosition(keepScroll ? scroll : 1.0f);
}

void DecorationPopup::OnElementSelected(PurchasableListElement* element) {
    if (!element || !element->item()) return;
    auto* item = dynamic_cast<DecoItem*>(element->item());
    if (!item) return;
    MenuController* menu = MenuController::instance.get();
    SaveData* save = SaveData::Running();
    if (element->state() == PurchasableListElement::PurchaseState::NotEnoughMoney && menu && save) {
        // Too dear: how far the player is from it, so they know what to play for.
        const int missing = std::max(1, item->price - save->m_money);
        // The count is at least 1 even if coins arrived after the entry was filled. At a price of
        // 120, 119 coins give 1 and the singular text, 100 coins give 20 and the plural.
        std::string text = LocaManager::GetString(missing == 1 ? "DECO_MISSING_SHOE" : "DECO_MISSING_SHOES");
        text = LocaManager::FillIn(LocaManager::FillIn(text, "%NAME%", item->GetName()), "%COUNT%", std::to_string(missing));
        engine::Log::Infof("deco {} is {} horseshoes away", item->id, missing);
        menu->Notify(text);
        return;
    }
    // Owned: nothing to buy (the entry shows it).
    if (element->state() != PurchasableListElement::PurchaseState::Enabled) return;
    // With no menu there is nobody to ask, so the purchase goes ahead without the question.
    if (!menu) {
        OnElementClicked(element->type(), item, element);
        return;
    }
    m_pending = element;
    std::string text = LocaManager::FillIn(LocaManager::GetString("DECO_BUY_QUESTION"), "%NAME%", item->GetName());
    text = LocaManager::FillIn(text, "%PRICE%", std::to_string(item->price));
    menu->Confirm(text, gameObject(), "OnBuyConfirmed", "OnBuyCancelled");
}

void DecorationPopup::OnBuyConfirmed() {
    PurchasableListElement* element = m_pending.get();
    // Cleared before buying, because a purchase rebuilds the list and destroys this entry.
    m_pending = nullptr;
    if (element && element->item()) OnElementClicked(element->type(), element->item(), element);
}

void DecorationPopup::OnBuyCancelled() {
    m_pending = nullptr;
}

void DecorationPopup::OnElementClicked(int type, PurchasableItem* purchasable, PurchasableListElement* element) {
    (void)type;
    auto* item = dynamic_cast<DecoItem*>(purchasable);
    SaveData* save = SaveData::Running();
    if (!item || !save) return;
    // The state was worked out when the entry was filled; coins may have gone since and an owned
    // item must never be charged again, so both are asked again here.
    bool enabled = element && element->state() == PurchasableListElement::PurchaseState::Enabled;
    if (!enabled || DecoManager::OwnsDeco(*item) || save->m_money < item->price) {
        engine::Log::Warningf("deco {} cannot be bought now", item->id);
        return;
    }
    DecoManager::BuyDeco(*item);
    // Coins are taken only once the ownership has really been recorded.
    if (!DecoManager::OwnsDeco(*item)) return;
    save->AddMoney(-item->price);
    save->hasPurchasedDecoItem = true;
    // Saved after both the ownership and the coins have changed, so this save holds the two
    // together.
    Game::Save();
    SoundPlayer::Play(ESound::RidingGotStar);
    // Destroys the old entries, so `element` must not be used below. `item` belongs to the
    // catalogue and outlives them, which lets the new entry be found by it.
    SelectTab(tab);
    // The keyboard stays on the entry just bought, now shown as owned.
    for (auto& e : m_elements)
        if (e && e->item() == item) engine::Navigation::Select(e->gameObject(), engine::Navigation::focusVisible());
}

void DecorationPopup::OnPopupClosed() {
    // A second close message does nothing, so the save and the farm's check happen once per popup.
    if (m_closed) return;
    m_closed = true;
    if (SaveData* save = SaveData::Running()) {
        // Done on closing rather than opening, so the marks of new items stay through tab changes
        // and purchases during the visit.
        save->highestKnownDecoId = DecoManager::GetMaxDecoId();
        Game::Save();
    }
    if (Level::RunningKind() == LevelKind::Farm && Game::level)
        Game::level->gameObject()->SendMessage("CheckMessagePopups");
}
