#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/data/enum_list.h"

namespace engine {
class Texture;
}

// The five gear slots of a horse (Horse.equippedItems is indexed by them); All is no slot.
#define STALLORA_DECO_TABS(X, R)                                                                             \
    X(SaddleCloth, 0)                                                                                        \
    X(Saddle, 1)                                                                                             \
    X(Bridle, 2)                                                                                             \
    X(Fun, 3)                                                                                                \
    X(Bandages, 4)                                                                                           \
    X(All, 5)
STALLORA_ENUM_CLASS(DecoTab, STALLORA_DECO_TABS);

inline constexpr int kDecoSlotCount = 5;

// Anything sold in a list: name and description text ids, price in coins, icon.
class PurchasableItem : public engine::Behaviour {
public:
    std::string locaId;
    std::string descrId;
    int price = 0;
    std::shared_ptr<engine::Texture> icon;
    // 1..7 append " I" ... " VII" to the name.
    int locaNumber = 0;
    // Not used by the game; kept because the catalogue files carry it.
    int bitFlag = 0;

    // The name in the player's language, with the numeral of locaNumber.
    std::string GetName() const;
    // " I" ... " VII" for 1..7, else empty.
    static std::string Numeral(int locaNumber);
};

#define STALLORA_DECO_TYPES(X, R)                                                                            \
    X(NormalItem, 0)                                                                                         \
    X(DefaultItem, 1)                                                                                        \
    X(FreeItem, 2)                                                                                           \
    X(UnlockByPonyInapp, 3)                                                                                  \
    X(UnlockByAppaloosaInapp, 4)                                                                             \
    X(UnlockByShireHorseInapp, 5)                                                                            \
    X(UnlockByDecoShowJumingInapp, 6)                                                                        \
    X(UnlockByDecoWesternInapp, 7)                                                                           \
    X(UnlockByDecoDressageInapp, 8)                                                                          \
    X(UnlockByUnicornInapp, 9)

// One piece of gear. Its id is what saves store: ids are above 0 and never change once shipped.
class DecoItem : public PurchasableItem {
public:
    // NormalItem is bought with coins; every other kind is owned from the start.
    STALLORA_ENUM_CLASS(DecoType, STALLORA_DECO_TYPES);

    DecoTab tab = DecoTab::SaddleCloth;
    int id = 0;
    // The gear model's child shown when riding and in the saddle house.
    std::string modelNameRiding;
    std::string modelNameSaddleHouse;
    DecoType decoType = DecoType::NormalItem;
};
