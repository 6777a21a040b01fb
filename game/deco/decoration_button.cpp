#include "game/deco/decoration_button.h"

#include "engine/data/reflect.h"
#include "engine/platform/log.h"
#include "game/core/menu_controller.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/data/content.h"
#include "game/core/game.h"
#include "game/core/level.h"
#include "game/device/flurry_handler.h"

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
    // In the game the button leads into the saddle house, where gear is tried on the horse;
    // in there (or without one) it opens the shop's list of everything.
    const LevelKind kind = Level::RunningKind();
    if (kind != LevelKind::None && kind != LevelKind::SaddleHouse && engine::Content::SceneExists(kSaddleHouse)) {
        FlurryHandler::LogEvent("DecoShopButton");
        Game::LoadLevel(kSaddleHouse);
        return;
    }
    menu->ShowPopup(PopupType::Decoration, PopupBehavior::SkipIfAlreadyPresent);
}
