/*
 * Opens the gear shop popup through the menu controller when the Button on the same object is
 * pressed; without a controller it only logs an error.
 */
#include "game/deco/decoration_button.h"

#include "engine/data/reflect.h"
#include "engine/platform/log.h"
#include "game/core/menu_controller.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"

STALLORA_REFLECT(DecorationButton) {
    t.Op("OnOpenDecoration", &DecorationButton::OnOpenDecoration);
}

void DecorationButton::Awake() {
    if (auto* b = gameObject()->GetComponent<engine::Button>()) b->AddListener([this] { OnOpenDecoration(); });
}

void DecorationButton::OnOpenDecoration() {
    MenuController* menu = MenuController::instance.get();
    if (!menu) {
        engine::Log::Error("cannot open the gear shop without a menu controller");
        return;
    }
    // A press while the shop is already present does not add a second one.
    menu->ShowPopup(PopupType::Decoration, PopupBehavior::SkipIfAlreadyPresent);
}
