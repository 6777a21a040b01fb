#include "game/deco/decoration_button.h"

#include "engine/data/reflect.h"
#include "engine/platform/log.h"
#include "game/core/menu_controller.h"
#include "game/ui/event_listener.h"

STALLORA_REFLECT(DecorationButton) {
    t.Op("OnOpenDecoration", &DecorationButton::OnOpenDecoration);
}

void DecorationButton::OnOpenDecoration(const EventInfo&) {
    MenuController* menu = MenuController::instance.get();
    if (!menu) {
        engine::Log::Error("cannot open the gear shop without a menu controller");
        return;
    }
    menu->ShowPopup(PopupType::Decoration, PopupBehavior::SkipIfAlreadyPresent);
}
