#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/single.h"
#include "game/deco/deco_item.h"

class Horse;

// The gear catalogue: every DecoItem below the manager's object (catalogue order = that order),
// what the player owns, what a new horse wears, and the bookkeeping of purchases. It lives in
// "_main" and installs the default gear of new horses before any game starts.
class DecoManager : public engine::Behaviour {
public:
    static inline engine::Single<DecoManager> instance;

    // The catalogue; empty without a manager.
    static std::vector<engine::Ref<DecoItem>>& decoItems();

    // Per slot the id of the breed's default item (the pony's set for the pony), 0 = nothing.
    static std::vector<int> GetDefaultEquipment(const Horse& horse);
    // Highest id of the catalogue; -1 when it is empty.
    static int GetMaxDecoId();
    static bool OwnsDeco(const DecoItem& item);
    // Ownership of the last item with the id; false for ids no item has.
    static bool OwnsDeco(int id);
    // Set items (owned from the start, never sold for coins).
    static bool IsDecoInAppPurchase(const DecoItem& item);
    // Records a purchase with coins: no money is taken and nothing is saved (callers do both).
    static void BuyDeco(const DecoItem& item);
    static int GetDefaultItemsCount();

    // The last catalogue item with the id, or none (0, -1 and ids of no item are nothing worn).
    static DecoItem* GetDecoItem(int id);
    // The item a horse wears in a slot, or none: an empty or unknown id, or an item of another tab.
    static DecoItem* GetWornItem(const Horse& horse, DecoTab slot);
    // The catalogue items of a tab, in catalogue order.
    static std::vector<DecoItem*> GetItemsOfTab(DecoTab tab);

    void Awake() override;
    void OnDestroy() override;
};
