/*
 * Describes gear to the content system, so that names, prices, slots and kinds come from data, and
 * builds the display name of a sold item from its translated text and a numeral.
 */
#include "game/deco/deco_item.h"

#include "engine/data/reflect.h"
#include "engine/render/texture.h"
#include "game/loca/loca_manager.h"

STALLORA_ENUM_NAMES(DecoTab, STALLORA_DECO_TABS);
STALLORA_ENUM_NAMES(DecoItem::DecoType, STALLORA_DECO_TYPES);

STALLORA_REFLECT(PurchasableItem) {
    t.Field("locaId", &PurchasableItem::locaId);
    t.Field("descrId", &PurchasableItem::descrId);
    t.Field("price", &PurchasableItem::price);
    t.Field("icon", &PurchasableItem::icon);
    t.Field("locaNumber", &PurchasableItem::locaNumber);
    t.Field("bitFlag", &PurchasableItem::bitFlag);
}

STALLORA_REFLECT(DecoItem) {
    // Takes over the fields shared by everything sold; only those of gear follow.
    t.Base<PurchasableItem>();
    t.Field("tab", &DecoItem::tab);
    t.Field("id", &DecoItem::id);
    t.Field("modelNameRiding", &DecoItem::modelNameRiding);
    t.Field("modelNameSaddleHouse", &DecoItem::modelNameSaddleHouse);
    t.Field("decoType", &DecoItem::decoType);
    t.Check([](const DecoItem& item, engine::ContentCheck& c) {
        if (item.price < 0) c.Error("price", "a price below 0 would pay the player for buying");
    });
}

// The blank is part of the numeral, so GetName can simply append it: 3 gives " III", while 0 or 8
// adds nothing.
std::string PurchasableItem::Numeral(int n) {
    static const char* numerals[] = {" I", " II", " III", " IV", " V", " VI", " VII"};
    return n >= 1 && n <= 7 ? numerals[n - 1] : "";
}

std::string PurchasableItem::GetName() const {
    return LocaManager::GetString(locaId) + Numeral(locaNumber);
}
