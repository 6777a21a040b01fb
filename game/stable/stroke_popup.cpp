#include "game/stable/stroke_popup.h"

#include "engine/data/reflect.h"
#include "game/core/menu_controller.h"

STALLORA_REFLECT(StrokePopup) {
    t.Op("OnInfoClicked", &StrokePopup::OnInfoClicked);
}

void StrokePopup::OnInfoClicked(const EventInfo&) {
    if (MenuController* menu = MenuController::instance.get())
        menu->ShowPopup(PopupType::InfoImage, PopupBehavior::ReopenIfAlreadyPresent);
}
