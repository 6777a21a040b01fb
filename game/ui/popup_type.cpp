/*
 * Turns popup types into names and template paths, from the lists in the header.
 */
#include "game/ui/popup_type.h"

#include "engine/data/reflect.h"

STALLORA_ENUM_NAMES(PopupType, STALLORA_POPUP_TYPES);

STALLORA_ENUM_NAMES(PopupBehavior, STALLORA_POPUP_BEHAVIORS);

std::string PopupTypeName(PopupType type) {
    return engine::EnumToString(type);
}

std::string PopupResourceName(PopupType type) {
    // PopupType::Confirm gives "popups/PopupConfirm".
    return "popups/Popup" + PopupTypeName(type);
}
