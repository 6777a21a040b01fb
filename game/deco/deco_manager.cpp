/*
 * Keeps the list of all gear found below its object and answers questions about it: what a horse
 * wears at first, what the player owns and which item an id means. Awake fills the list and hands
 * SaveData the function for default equipment; OnDestroy takes both back. Ownership combines the
 * item's kind with the purchased ids in the running save, so the lookups need the list and the
 * coin items also need a save.
 */
#include "game/deco/deco_manager.h"

#include <algorithm>
#include <map>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/data/reflect.h"
#include "engine/platform/log.h"
#include "game/device/flurry_handler.h"
#include "game/save/save_data.h"

STALLORA_REFLECT(DecoManager) {
    // Saves hold ids: each must name one item, and an id of 0 or below would mean nothing worn.
    t.Check([](const DecoManager& m, engine::ContentCheck& c) {
        std::map<int, int> seen;
        for (DecoItem* item : m.gameObject()->GetComponentsInChildren<DecoItem>(true)) {
            // The count is compared before it goes up, so a doubled id is reported once, at its
            // second item; a third adds no further error.
            if (item->id <= 0) c.Error("id", "gear '" + item->gameObject()->name + "' needs an id above 0");
            else if (seen[item->id]++ == 1) c.Error("id", "two gear items have the id " + std::to_string(item->id));
        }
    });
}

namespace {
std::vector<engine::Ref<DecoItem>> s_items;

// Relies on the set kinds lying side by side in the enum, 3 to 9. A new set kind has to stay
// within these bounds to count.
bool IsSetItem(DecoItem::DecoType t) {
    int v = static_cast<int>(t);
    return v >= static_cast<int>(DecoItem::DecoType::UnlockByPonyInapp) &&
           v <= static_cast<int>(DecoItem::DecoType::UnlockByUnicornInapp);
}
} // namespace

STALLORA_STATIC_RESET({ s_items.clear(); });

std::vector<engine::Ref<DecoItem>>& DecoManager::decoItems() {
    return s_items;
}

void DecoManager::Awake() {
    if (!instance.Claim(this)) return;
    // Emptied first, so filling it again does not list items twice.
    s_items.clear();
    std::map<int, int> seen;
    for (DecoItem* item : gameObject()->GetComponentsInChildren<DecoItem>(true)) {
        // Reported, not dropped: a save may already hold the id.
        if (item->id != 0 && seen[item->id]++ > 0)
            engine::Log::Errorf("DecoItem.id: {} already found!", item->id);
        s_items.emplace_back(item);
    }
    SaveData::defaultEquipmentProvider = [](const Horse& h) { return GetDefaultEquipment(h); };
}

void DecoManager::OnDestroy() {
    // Only the object holding the instance may clear the list and the provider; another one going
    // away must not take them from it.
    if (!instance.Release(this)) return;
    s_items.clear();
    SaveData::defaultEquipmentProvider = nullptr;
}

// Gives one id per slot, 0 where nothing fits. A default saddle with id 12 gives 0, 12, 0, 0, 0. A
// premium pony gets its own set only, without default gear in the gaps. If two items fit a slot,
// the later one in the list stays.
std::vector<int> DecoManager::GetDefaultEquipment(const Horse& horse) {
    std::vector<int> ids(kDecoSlotCount, 0);
    auto wanted = horse.horseType == HorseType::PremiumPony ? DecoItem::DecoType::UnlockByPonyInapp
                                                            : DecoItem::DecoType::DefaultItem;
    for (auto& item : s_items) {
        if (!item || item->decoType != wanted) continue;
        int slot = static_cast<int>(item->tab);
        // DecoTab::All has the value 5 and is no slot, so it falls out here.
        if (slot >= 0 && slot < kDecoSlotCount) ids[static_cast<size_t>(slot)] = item->id;
    }
    std::string text;
    for (int id : ids) text += (text.empty() ? "" : ", ") + std::to_string(id);
    engine::Log::Infof("default equipment: {}", text);
    return ids;
}

// An empty list gives -1.
int DecoManager::GetMaxDecoId() {
    int best = -1;
    for (auto& item : s_items)
        if (item) best = std::max(best, item->id);
    return best;
}

bool DecoManager::OwnsDeco(const DecoItem& item) {
    // Other kinds are owned without a look at the save, so this holds even when none is running.
    if (item.decoType != DecoItem::DecoType::NormalItem) return true;
    SaveData* save = SaveData::Running();
    if (!save || !save->purchasedDecoIds) return false;
    const auto& bought = *save->purchasedDecoIds;
    return std::find(bought.begin(), bought.end(), item.id) != bought.end();
}

bool DecoManager::OwnsDeco(int id) {
    DecoItem* item = GetDecoItem(id);
    return item && OwnsDeco(*item);
}

// Default and free gear is owned too but belongs to no set, so it gives false.
bool DecoManager::IsDecoInAppPurchase(const DecoItem& item) {
    return IsSetItem(item.decoType);
}

// Only records the item; the price is neither checked nor taken here, so that is up to the caller.
// The ownership test keeps an id from entering the list twice and keeps out kinds that are not
// bought with coins.
void DecoManager::BuyDeco(const DecoItem& item) {
    if (OwnsDeco(item)) {
        engine::Log::Error("user already owns this deco!");
        return;
    }
    SaveData* save = SaveData::Running();
    if (!save) {
        engine::Log::Error("cannot buy deco without a savegame");
        return;
    }
    // The list may not exist before the first purchase.
    if (!save->purchasedDecoIds) save->purchasedDecoIds.emplace();
    save->purchasedDecoIds->push_back(item.id);
    engine::Log::Infof("purchased deco: {}", item.id);
    FlurryHandler::LogEvent("PurchasedDeco", "Deco ID", std::to_string(item.id));
}

int DecoManager::GetDefaultItemsCount() {
    return static_cast<int>(std::count_if(s_items.begin(), s_items.end(), [](const engine::Ref<DecoItem>& i) {
        return i && i->decoType == DecoItem::DecoType::DefaultItem;
    }));
}

DecoItem* DecoManager::GetDecoItem(int id) {
    if (id <= 0) return nullptr;
    // Searched from the end, so of two items with the same id the later one counts.
    for (auto it = s_items.rbegin(); it != s_items.rend(); ++it)
        if (*it && (*it)->id == id) return it->get();
    return nullptr;
}

DecoItem* DecoManager::GetWornItem(const Horse& horse, DecoTab slot) {
    int s = static_cast<int>(slot);
    // The saved list may be shorter than the number of slots, so its size is tested as well.
    if (s < 0 || s >= kDecoSlotCount || static_cast<size_t>(s) >= horse.equippedItems.size()) return nullptr;
    DecoItem* item = GetDecoItem(horse.equippedItems[static_cast<size_t>(s)]);
    // An id saved in the wrong slot counts as nothing worn: a saddle's id in the bridle slot gives
    // null.
    return item && item->tab == slot ? item : nullptr;
}

// The items keep the order of the list; All takes those of every tab.
std::vector<DecoItem*> DecoManager::GetItemsOfTab(DecoTab tab) {
    std::vector<DecoItem*> out;
    for (auto& item : s_items)
        if (item && (tab == DecoTab::All || item->tab == tab)) out.push_back(item.get());
    return out;
}
