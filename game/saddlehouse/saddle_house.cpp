/*
 * Runs the gear scene on catalogue indices: activeTab and activeItem say what is previewed,
 * equippedIndices what each slot wears. Start opens the popup, copies the catalogue, reads the
 * worn gear and builds the horse before it selects a tab. Input for tabs, items and horses ends in
 * SelectTab, Step or SwitchHorse, which redraw the model and the button. Only OnEquip and Buy
 * reach StoreGear, which turns an index into a saved id. The indices mean something only against
 * s_items, so that list must keep its order while the scene runs.
 */
#include "game/saddlehouse/saddle_house.h"

#include <algorithm>

#include "engine/anim/animation.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/data/instantiate.h"
#include "engine/data/reflect.h"
#include "engine/input/input.h"
#include "engine/platform/log.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/navigation.h"
#include "engine/ui/text.h"
#include "game/audio/sound_player.h"
#include "game/core/game.h"
#include "game/core/marbis_utils.h"
#include "game/core/menu_controller.h"
#include "game/deco/deco_manager.h"
#include "game/deco/gear_model.h"
#include "game/device/flurry_handler.h"
#include "game/framework/camera_control.h"
#include "game/framework/camera_target.h"
#include "game/horses/horse_manager.h"
#include "game/horses/horse_template.h"
#include "game/loca/loca_manager.h"
#include "game/saddlehouse/pimp_popup.h"
#include "game/save/save_data.h"

using engine::Log;

STALLORA_REFLECT(SaddleHouse) {
    t.Base<HouseInside>();
    t.Field("cameraTargets", &SaddleHouse::cameraTargets);
    t.Field("horseContainer", &SaddleHouse::horseContainer);
    t.Field("cameraAnchors", &SaddleHouse::cameraAnchors);
    t.Field("referenceHeight", &SaddleHouse::referenceHeight);
    t.Field("emptyTabs", &SaddleHouse::emptyTabs);
    t.Op("OnSelectType", &SaddleHouse::OnSelectType);
    t.Op("OnNext", &SaddleHouse::OnNext);
    t.Op("OnPrev", &SaddleHouse::OnPrev);
    t.Op("OnEquip", &SaddleHouse::OnEquip);
    t.Op("OnBuyConfirmed", &SaddleHouse::OnBuyConfirmed);
    t.Op("OnBuyCancelled", &SaddleHouse::OnBuyCancelled);
    t.Op("OnNextHorse", &SaddleHouse::OnNextHorse);
    t.Op("OnPrevHorse", &SaddleHouse::OnPrevHorse);
    t.Op("OnBack", &SaddleHouse::OnBack);
    // Camera targets are looked up by tab number, which is why their count must equal the slot
    // count, and PlaceCameras divides by referenceHeight, which is why it must be above 0.
    t.Check([](const SaddleHouse& s, engine::ContentCheck& c) {
        if (s.cameraTargets.size() != static_cast<size_t>(kDecoSlotCount))
            c.Error("cameraTargets", "needs one camera target per gear tab");
        if (!s.horseContainer) c.Error("horseContainer", "the horse needs a place to stand");
        if (s.referenceHeight <= 0) c.Error("referenceHeight", "must be above 0");
    });
}

namespace {
// Shared by the whole class and refilled by each Start; equippedIndices, activeItem and
// m_pendingBuy are positions in it.
std::vector<engine::Ref<DecoItem>> s_items;

// Null when there is no menu or no popup is open. Update counts that as not being on top, while
// the key, swipe and equip handlers carry on as if the gear popup were there.
Popup* TopPopup() {
    MenuController* menu = MenuController::instance.get();
    return menu ? menu->GetPopup() : nullptr;
}

bool ValidTab(int tab) {
    return tab >= 0 && tab < kDecoSlotCount;
}
} // namespace

STALLORA_STATIC_RESET({ s_items.clear(); });

// The cast gives null both when no level is set and when the level is of another type.
SaddleHouse* SaddleHouse::Running() {
    return dynamic_cast<SaddleHouse*>(Game::level.get());
}

// Hands out the list itself, not a copy: a caller that reorders or shortens it shifts what the
// stored indices point at.
std::vector<engine::Ref<DecoItem>>& SaddleHouse::decoItems() {
    return s_items;
}

void SaddleHouse::UpdateItems(engine::GameObject* model, bool levelIsRiding,
                              engine::Animation* horseAnimation) {
    GearModel::UpdateItems(model, levelIsRiding, horseAnimation);
}

void SaddleHouse::SyncAnis(engine::GameObject* model, engine::Animation* horseAnimation) {
    GearModel::SyncAnis(model, horseAnimation);
}

// ---------------------------------------------------------------- start

void SaddleHouse::Start() {
    // The order matters. The popup comes first so that later steps have something to draw on, the
    // catalogue must be filled before ReadEquipped searches it, and the authored offsets must be
    // kept before BuildHorse reaches PlaceCameras, which handles only as many cameras as there are
    // kept offsets. m_started then opens Update, swipes, equipping and horse switching.
    HouseInside::Start();
    FlurryHandler::LogEvent("enter_saddlehouse");
    SaveData* save = Game::GetSaveData();
    std::string bought;
    if (save && save->purchasedDecoIds)
        for (int id : *save->purchasedDecoIds)
            bought += (bought.empty() ? "" : ", ") + std::to_string(id);
    Log::Infof("purchased items: {}", bought);
    Game::Save();

    OpenPopup();
    s_items = DecoManager::decoItems();
    // A missing target still adds a zero offset, so that both lists stay aligned by tab.
    for (auto& target : cameraTargets)
        m_authoredOffsets.push_back(target ? target->offset : engine::Vector3(0));
    ReadEquipped();
    BuildHorse();
    m_started = true;
    SelectTab(static_cast<int>(DecoTab::Fun));
    RefreshHorseBar();
}

// Finds the popup's parts by object name, so renaming them in the content breaks the link. A
// missing popup or part is logged and leaves its reference empty; the methods that draw test for
// that, and the scene goes on without it.
void SaddleHouse::OpenPopup() {
    MenuController* menu = MenuController::instance.get();
    Popup* popup =
        menu ? menu->ShowPopup(PopupType::PimpMyHorse, PopupBehavior::ReopenIfAlreadyPresent) : nullptr;
    if (!popup) {
        Log::Error("the saddle house has no gear popup");
        return;
    }
    engine::GameObject* root = popup->gameObject();
    m_Pimp = root->GetComponent<PimpPopup>();
    arrowPrev = MarbisUtils::FindTransformInChildren(root, "button_prevItem");
    arrowNext = MarbisUtils::FindTransformInChildren(root, "button_nextItem");
    if (engine::GameObject* container = MarbisUtils::FindTransformInChildren(root, "container"))
        if (engine::Transform* name = container->transform().Find("txtName"))
            m_CurrentItemName = name->gameObject()->GetComponent<engine::Text>();
    if (!m_Pimp || !arrowPrev || !arrowNext || !m_CurrentItemName)
        Log::Error("the gear popup lacks its equip button, arrows or name label");
}

// Turns the saved ids of the active horse into catalogue indices. If slot 2 holds the id of an
// item of tab 2 that stands at position 7 in s_items, equippedIndices[2] becomes 7. Without a
// horse, every slot reads as kNothing.
void SaddleHouse::ReadEquipped() {
    equippedIndices.assign(kDecoSlotCount, kNothing);
    Horse* horse = HorseManager::GetHorse();
    if (!horse) return;
    // Only the five slots; an id worn in another tab's slot, an unknown id or one of nothing
    // (0 or -1) leaves the slot empty here and stays in the save as it is.
    for (size_t t = 0; t < horse->equippedItems.size() && t < static_cast<size_t>(kDecoSlotCount); ++t) {
        DecoItem* worn = DecoManager::GetDecoItem(horse->equippedItems[t]);
        if (!worn || static_cast<size_t>(worn->tab) != t) continue;
        for (size_t i = 0; i < s_items.size(); ++i)
            if (s_items[i].get() == worn) equippedIndices[t] = static_cast<int>(i);
    }
}

// Replaces the horse and its gear model with those of the active horse, so the active slot must be
// set before the call. The references are cleared right after the old objects go, because each
// early return below would otherwise leave them pointing at the previous horse.
void SaddleHouse::BuildHorse() {
    engine::World* world = engine::World::current();
    if (m_HorseCopy) world->DestroyImmediate(m_HorseCopy.get());
    if (pimpModel) world->DestroyImmediate(pimpModel.get());
    m_HorseCopy = nullptr;
    pimpModel = nullptr;
    horseAnim = nullptr;
    HorseTemplate* tmpl = HorseManager::GetCurrentHorseModel();
    if (!tmpl || !horseContainer) {
        Log::Error("no horse model for the saddle house");
        return;
    }
    engine::GameObject* copy = engine::Instantiate(tmpl->gameObject(), &horseContainer->transform());
    if (!copy) return;
    copy->transform().SetLocalPosition({0, 0, 0});
    copy->transform().SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
    m_HorseCopy = copy;
    auto* inCopy = copy->GetComponent<HorseTemplate>();
    // Only the copy is stripped; the template keeps its hidden objects, stable model and ghost for
    // other uses.
    for (auto& hidden : inCopy->hideObjects)
        if (hidden) world->DestroyImmediate(hidden.get());
    if (inCopy->horseStable) world->DestroyImmediate(inCopy->horseStable.get());
    if (inCopy->ghostHorse) world->DestroyImmediate(inCopy->ghostHorse.get());
    engine::GameObject* ride = inCopy->horseRide.get();
    if (!ride) {
        Log::Error("the horse has no riding model to dress");
        return;
    }
    horseAnim = ride->GetComponent<engine::Animation>();
    // Sampling at once puts the bones into the clip's pose before PlaceCameras, at the end of this
    // method, reads their positions.
    if (horseAnim) {
        horseAnim->Play(animName);
        horseAnim->Sample();
    }
    // Built from the template's gear, beside the horse copy and not inside it. It therefore has to
    // take over the riding model's scale, and the riding model is moved to the gear's position so
    // that the two coincide.
    pimpModel = GearModel::Build(tmpl->pimpItemsTemplate.get(), nullptr, &horseContainer->transform());
    if (pimpModel) {
        pimpModel->transform().SetLocalPosition({0, 0, 0});
        pimpModel->transform().SetLocalScale(ride->transform().localScale());
        ride->transform().SetPosition(pimpModel->transform().position());
    }
    PlaceCameras();
}

// Fits the authored cameras to the current horse. The scale is the saddle bone's height above the
// container divided by referenceHeight: 1.16 over 1.45 gives 0.8, and an offset of (0, 1, 3)
// becomes (0, 0.8, 2.4). A very small horse at 0.87 would give 0.6 and is held at 0.72. Without a
// "Saddle" bone the scale stays 1.
void SaddleHouse::PlaceCameras() {
    engine::GameObject* ride =
        m_HorseCopy ? m_HorseCopy->GetComponent<HorseTemplate>()->horseRide.get() : nullptr;
    if (!ride || !horseContainer) return;
    const float ground = horseContainer->transform().position().y;
    engine::GameObject* saddle = MarbisUtils::FindTransformInChildren(ride, "Saddle");
    float scale = 1;
    if (saddle && referenceHeight > 0)
        scale = std::clamp((saddle->transform().position().y - ground) / referenceHeight, 0.72f, 1.5f);
    for (size_t t = 0; t < cameraTargets.size() && t < m_authoredOffsets.size(); ++t) {
        CameraTarget* target = cameraTargets[t].get();
        if (!target) continue;
        // Tabs beyond the end of the anchor list look at the saddle. If the bone is not found, the
        // target keeps its position and only its offset is scaled.
        const std::string bone = t < cameraAnchors.size() ? cameraAnchors[t] : "Saddle";
        engine::GameObject* anchor = MarbisUtils::FindTransformInChildren(ride, bone);
        // Where the bone rests: the camera does not bob with the breathing head.
        if (anchor) target->transform().SetPosition(anchor->transform().position());
        // Starts from the authored offset each time; scaling the current one would add up over
        // repeated horse switches.
        target->offset = m_authoredOffsets[t] * scale;
    }
}

// ---------------------------------------------------------------- every frame

void SaddleHouse::Update() {
    // Waits for the end of Start, since the steps below need the horse and the popup. The button
    // is redrawn only in the frame the gear popup comes back on top, not in each frame it stays
    // there.
    HouseInside::Update();
    if (!m_started) return;
    SyncAnis(pimpModel.get(), horseAnim.get());
    // Back from a dialog over the popup (the gear shop's list may have sold the shown item).
    Popup* top = TopPopup();
    const bool ours = top && top->type == PopupType::PimpMyHorse;
    if (ours && !m_popupOnTop) RefreshButton();
    m_popupOnTop = ours;
    HandleKeys();
}

// Taken after Update, so HandleKeys in the next frame judges a key press by the focus as it stood
// before that press.
void SaddleHouse::LateUpdate() {
    m_focusShown = engine::Navigation::focusVisible() && engine::Navigation::selected();
}

// The handler captures this object, so the subscription must not outlive it; OnDisable drops it.
void SaddleHouse::OnEnable() {
    engine::GestureHandlers h;
    h.swipe = [this](const engine::SwipeEvent& e) { OnSwipe(e); };
    m_gestures = engine::Gestures::Subscribe(std::move(h));
}

// HandleKeys switches the arrow navigation off while the gear popup is in front. It is a global
// setting, so it has to be given back here, or the next scene would start without it.
void SaddleHouse::OnDisable() {
    m_gestures.reset();
    engine::Navigation::SetArrowNavigation(true);
}

void SaddleHouse::OnDestroy() {
    engine::Navigation::SetArrowNavigation(true);
    HouseInside::OnDestroy();
}

void SaddleHouse::OnSwipe(const engine::SwipeEvent& e) {
    Popup* top = TopPopup();
    if (!m_started || (top && top->type != PopupType::PimpMyHorse)) return;
    // A stroke that starts on a widget belongs to the widgets.
    if (engine::EventSystem::IsPointerOverWidget(e.startPosition)) return;
    // The content follows the finger: a stroke to the left brings in the next item, one to the
    // right the previous.
    if (e.direction & engine::SwipeLeft)
        Step(+1);
    else if (e.direction & engine::SwipeRight)
        Step(-1);
}

// Reads the keys and the gamepad directly, so it must itself stay quiet while another popup is in
// front. The shoulder buttons wrap round the tabs: with five tabs, left from tab 0 gives (0 + 5 -
// 1) % 5 = 4. Items do not wrap, as Step holds at the ends.
void SaddleHouse::HandleKeys() {
    using engine::GamepadButton;
    using engine::Input;
    using engine::KeyCode;
    Popup* top = TopPopup();
    const bool ours = !top || top->type == PopupType::PimpMyHorse;
    // The arrows step through the gear while the popup is on top; a question over it gets them back.
    engine::Navigation::SetArrowNavigation(!ours);
    if (!ours) return;
    if (Input::GetKeyDown(KeyCode::Left) || Input::GetButtonDown(GamepadButton::DpadLeft)) Step(-1);
    if (Input::GetKeyDown(KeyCode::Right) || Input::GetButtonDown(GamepadButton::DpadRight)) Step(+1);
    if (Input::GetKeyDown(KeyCode::Up) || Input::GetButtonDown(GamepadButton::DpadUp)) SwitchHorse(-1);
    if (Input::GetKeyDown(KeyCode::Down) || Input::GetButtonDown(GamepadButton::DpadDown)) SwitchHorse(+1);
    // Indexed by tab in the loop below, so a larger slot count needs more keys in this list.
    const KeyCode digits[] = {KeyCode::Alpha1, KeyCode::Alpha2, KeyCode::Alpha3, KeyCode::Alpha4,
                              KeyCode::Alpha5};
    for (int t = 0; t < kDecoSlotCount; ++t)
        if (Input::GetKeyDown(digits[t])) SelectTab(t);
    if (Input::GetButtonDown(GamepadButton::LeftShoulder))
        SelectTab((activeTab + kDecoSlotCount - 1) % kDecoSlotCount);
    if (Input::GetButtonDown(GamepadButton::RightShoulder)) SelectTab((activeTab + 1) % kDecoSlotCount);
    // Once the focus ring shows, Enter and A press the widget it is on (the equip button first).
    if (!m_focusShown && (Input::GetKeyDown(KeyCode::Return) || Input::GetButtonDown(GamepadButton::A)))
        OnEquip();
}

// ---------------------------------------------------------------- tabs and items

void SaddleHouse::OnSelectType(const EventInfo& info) {
    SelectTab(info.userData.intData);
}

void SaddleHouse::OnNext(const EventInfo&) {
    Step(+1);
}

void SaddleHouse::OnPrev(const EventInfo&) {
    Step(-1);
}

bool SaddleHouse::MayBeEmpty(int tab) const {
    return std::find(emptyTabs.begin(), emptyTabs.end(), static_cast<DecoTab>(tab)) != emptyTabs.end();
}

// With items of this tab at catalogue positions 3 and 8, the result is {3, 8}, or {-1, 3, 8} where
// the tab may be left empty. Empty references in the catalogue are skipped. Step moves through
// this list, so its order is the order the player sees.
std::vector<int> SaddleHouse::TabEntries(int tab) const {
    std::vector<int> out;
    if (!ValidTab(tab)) return out;
    if (MayBeEmpty(tab)) out.push_back(kNothing);
    for (size_t i = 0; i < s_items.size(); ++i)
        if (s_items[i] && static_cast<int>(s_items[i]->tab) == tab) out.push_back(static_cast<int>(i));
    return out;
}

// Also gives null when the index lies outside the catalogue or belongs to another tab's item, so
// callers may use the result without further tests. To recognise the "nothing" entry they must
// compare activeItem with kNothing as well.
DecoItem* SaddleHouse::ShownItem() const {
    if (activeItem < 0 || static_cast<size_t>(activeItem) >= s_items.size()) return nullptr;
    DecoItem* item = s_items[static_cast<size_t>(activeItem)].get();
    return item && static_cast<int>(item->tab) == activeTab ? item : nullptr;
}

// Starts the tab from what the horse wears, which drops a preview left in the tab before. An
// invalid tab changes nothing. Step(0) then draws the items, arrows and button; it needs activeTab
// and activeItem set first.
void SaddleHouse::SelectTab(int tab) {
    if (!ValidTab(tab)) {
        Log::Warningf("no gear tab {}", tab);
        return;
    }
    if (m_Pimp) m_Pimp->SetTabSelected(activeTab, false);
    activeTab = tab;
    activeItem = equippedIndices[static_cast<size_t>(tab)];
    // Nothing worn: the tab's own first entry, never another tab's item.
    if (activeItem == kNothing) {
        std::vector<int> entries = TabEntries(tab);
        activeItem = entries.empty() ? kNothing : entries.front();
    }
    Step(0);
    CameraControl* cc = CameraControl::GetInstance();
    if (cc && static_cast<size_t>(tab) < cameraTargets.size() && cameraTargets[static_cast<size_t>(tab)]) {
        cc->UseTempTargetNow();
        cc->SetTarget(cameraTargets[static_cast<size_t>(tab)]->gameObject());
    }
    Log::Infof("selected item type: {}", engine::EnumToString(static_cast<DecoTab>(tab)));
    if (m_Pimp) m_Pimp->SetTabSelected(tab, true);
}

// With entries {-1, 3, 8} and item 3 shown, the position is 1. A step of +1 shows item 8, hides
// the next arrow and writes "3 / 3", and a further +1 stays there. The "nothing" entry counts as a
// position. An activeItem missing from the list goes to the first entry, whatever the offset.
void SaddleHouse::Step(int offset) {
    std::vector<int> entries = TabEntries(activeTab);
    auto at = std::find(entries.begin(), entries.end(), activeItem);
    int pos = at == entries.end() ? -1 : static_cast<int>(at - entries.begin());
    const int last = static_cast<int>(entries.size()) - 1;
    // The ends hold: past the last item stays on it, before the first on the first.
    if (!entries.empty()) {
        pos = std::clamp(pos < 0 ? 0 : pos + offset, 0, last);
        activeItem = entries[static_cast<size_t>(pos)];
    }
    ShowItems();
    if (offset != 0) {
        DecoItem* shown = ShownItem();
        Log::Infof("shown item: {}", shown ? shown->modelNameSaddleHouse : "none");
    }
    // With no entries, both pos and last are -1, so both arrows are hidden.
    if (arrowNext) arrowNext->SetActive(pos >= 0 && pos < last);
    if (arrowPrev) arrowPrev->SetActive(pos > 0);
    if (m_Pimp && m_Pimp->m_Status)
        m_Pimp->m_Status->text =
            entries.empty() ? "" : std::to_string(pos + 1) + " / " + std::to_string(last + 1);
    RefreshButton();
}

// Hides all the gear, then shows one piece per slot: the previewed item in the active tab, the
// worn one in the others. That way a preview is seen together with the rest of the outfit without
// touching equippedIndices.
void SaddleHouse::ShowItems() {
    if (!pimpModel) return;
    GearModel::HideAll(pimpModel.get());
    for (int t = 0; t < kDecoSlotCount; ++t) {
        const int index = t == activeTab ? activeItem : equippedIndices[static_cast<size_t>(t)];
        if (index < 0 || static_cast<size_t>(index) >= s_items.size() || !s_items[static_cast<size_t>(index)])
            continue;
        GearModel::ShowChild(pimpModel.get(), s_items[static_cast<size_t>(index)]->modelNameSaddleHouse);
    }
    // Update synchronises too, but later; doing it here covers the newly shown pieces in the same
    // step.
    SyncAnis(pimpModel.get(), horseAnim.get());
}

// Draws the name, the button and the owned mark from the current state and changes none of it, so
// it can be called after any change.
void SaddleHouse::RefreshButton() {
    DecoItem* item = ShownItem();
    const bool worn = equippedIndices[static_cast<size_t>(activeTab)] == activeItem;
    if (m_CurrentItemName)
        m_CurrentItemName->text = item ? item->GetName() : LocaManager::GetString("PIMP_NOTHING");
    if (!m_Pimp) return;
    if (!item && activeItem != kNothing) {
        // A tab without items.
        m_Pimp->HideButton();
        if (m_Pimp->m_OwnedMark) m_Pimp->m_OwnedMark->SetActive(false);
        return;
    }
    // "Nothing" counts as owned, so taking gear off never asks for coins.
    const bool owned = !item || DecoManager::OwnsDeco(*item);
    if (owned) {
        if (worn)
            m_Pimp->SetButtonEquipped();
        else
            m_Pimp->SetButtonEnabled();
    } else {
        SaveData* save = Game::GetSaveData();
        m_Pimp->SetButtonHorseshoes(save && save->m_money >= item->price, std::to_string(item->price));
    }
    if (m_Pimp->m_OwnedMark) m_Pimp->m_OwnedMark->SetActive(owned);
}

// ---------------------------------------------------------------- equip and buy

void SaddleHouse::OnEquip() {
    Popup* top = TopPopup();
    if (!m_started || (top && top->type != PopupType::PimpMyHorse)) return;
    DecoItem* item = ShownItem();
    if (!item && activeItem != kNothing) return;
    if (!item || DecoManager::OwnsDeco(*item)) {
        if (m_Pimp) m_Pimp->SetButtonEquipped();
        equippedIndices[static_cast<size_t>(activeTab)] = activeItem;
        StoreGear();
        RefreshButton();
        return;
    }
    SaveData* save = Game::GetSaveData();
    if (!save || save->m_money < item->price) {
        Log::Infof("not enough coins for deco {}", item->id);
        return;
    }
    MenuController* menu = MenuController::instance.get();
    if (!menu) {
        Buy(*item);
        return;
    }
    // Remembers the item the question is about, for OnBuyConfirmed to compare with the item shown
    // when the answer arrives.
    m_pendingBuy = activeItem;
    std::string text = LocaManager::FillIn(LocaManager::GetString("DECO_BUY_QUESTION"), "%NAME%", item->GetName());
    text = LocaManager::FillIn(text, "%PRICE%", std::to_string(item->price));
    // Both names are registered as operations in the reflection block above; rename them together.
    menu->Confirm(text, gameObject(), "OnBuyConfirmed", "OnBuyCancelled");
}

void SaddleHouse::OnBuyConfirmed() {
    // Cleared before anything else, so a second confirmation finds -1 and buys nothing.
    const int pending = m_pendingBuy;
    m_pendingBuy = -1;
    // The shown item may have changed under the question (a key, a swipe): buy only what was asked.
    if (pending < 0 || pending != activeItem) return;
    if (DecoItem* item = ShownItem()) Buy(*item);
}

void SaddleHouse::OnBuyCancelled() {
    m_pendingBuy = -1;
}

// Expects the item currently shown, because it is activeItem, not the argument, that goes into the
// slot.
void SaddleHouse::Buy(DecoItem& item) {
    SaveData* save = Game::GetSaveData();
    // Asked again at the moment of buying: coins may have gone, and owned gear is never charged twice.
    if (!save || DecoManager::OwnsDeco(item) || save->m_money < item.price) {
        Log::Warningf("deco {} cannot be bought now", item.id);
        RefreshButton();
        return;
    }
    DecoManager::BuyDeco(item);
    // Coins are taken only once the purchase has shown up as owned; if it did not take, the
    // balance stays as it was.
    if (!DecoManager::OwnsDeco(item)) return;
    save->AddMoney(-item.price);
    save->hasPurchasedDecoItem = true;
    // Buying always wears it; the purchase, the coins and the gear go into one save.
    equippedIndices[static_cast<size_t>(activeTab)] = activeItem;
    // StoreGear writes the save, so it has to come after the coins and the purchase flag are
    // changed.
    StoreGear();
    SoundPlayer::Play(ESound::RidingGotStar);
    RefreshButton();
}

// Writes the id, not the index: an item at position 7 with id 42 is saved as 42, and an empty
// choice as -1. A list shorter than the slot count is first filled up with kNothing, so that the
// slot exists.
void SaddleHouse::StoreGear() {
    Horse* horse = HorseManager::GetHorse();
    if (!horse || !ValidTab(activeTab)) return;
    // Only the equipped slot changes: what the other slots hold (ids this catalogue does not
    // know, entries past the five) stays as the save had it.
    if (horse->equippedItems.size() < static_cast<size_t>(kDecoSlotCount))
        horse->equippedItems.resize(static_cast<size_t>(kDecoSlotCount), kNothing);
    const int index = equippedIndices[static_cast<size_t>(activeTab)];
    const bool valid =
        index >= 0 && static_cast<size_t>(index) < s_items.size() && s_items[static_cast<size_t>(index)];
    horse->equippedItems[static_cast<size_t>(activeTab)] =
        valid ? s_items[static_cast<size_t>(index)]->id : kNothing;
    Log::Infof("equipped deco {} on {}", horse->equippedItems[static_cast<size_t>(activeTab)],
               horse->horseName);
    Game::Save();
}

// ---------------------------------------------------------------- horses

void SaddleHouse::OnNextHorse(const EventInfo&) {
    SwitchHorse(+1);
}

void SaddleHouse::OnPrevHorse(const EventInfo&) {
    SwitchHorse(-1);
}

void SaddleHouse::SwitchHorse(int offset) {
    SaveData* save = Game::GetSaveData();
    if (!m_started || !save || !save->horses || save->horses->size() < 2 || offset == 0) return;
    const int n = static_cast<int>(save->horses->size());
    // The remainder of a negative number is negative in C++, hence the second step: with three
    // horses, going back from slot 0 gives -1 % 3 = -1, then (-1 + 3) % 3 = 2.
    save->activeHorseSlot = ((save->activeHorseSlot + offset) % n + n) % n;
    Horse* horse = HorseManager::GetHorse();
    Log::Infof("dressing horse: {}", horse ? horse->horseName : "");
    Game::Save();
    // The worn gear and the model must both belong to the new horse before SelectTab draws them.
    // The tab stays the same, but a preview from the previous horse is dropped.
    ReadEquipped();
    BuildHorse();
    SelectTab(activeTab);
    RefreshHorseBar();
}

// The arrows that switch horses show only with more than one horse, the same condition under which
// SwitchHorse does anything.
void SaddleHouse::RefreshHorseBar() {
    if (!m_Pimp) return;
    SaveData* save = Game::GetSaveData();
    Horse* horse = save ? save->GetActiveHorse() : nullptr;
    if (m_Pimp->m_HorseName) m_Pimp->m_HorseName->text = horse ? horse->horseName : "";
    const bool several = save && save->horses && save->horses->size() > 1;
    if (m_Pimp->m_HorsePrev) m_Pimp->m_HorsePrev->SetActive(several);
    if (m_Pimp->m_HorseNext) m_Pimp->m_HorseNext->SetActive(several);
}

// ---------------------------------------------------------------- back

void SaddleHouse::OnBack() {
    Popup* top = TopPopup();
    // The buying question closes first; a second back leaves.
    if (top && top->type != PopupType::PimpMyHorse) {
        // Forgotten here directly, so that dropping the purchase does not depend on the question
        // reporting a cancel.
        m_pendingBuy = -1;
        MenuController::ClosePopup();
        return;
    }
    // Leaving marks the catalogue as known up to its highest id, whether or not each item was
    // looked at. It is saved before the base class handles the way back.
    if (SaveData* save = Game::GetSaveData()) save->highestKnownDecoId = DecoManager::GetMaxDecoId();
    Game::Save();
    HouseInside::OnBack();
}
