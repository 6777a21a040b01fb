#include "game/riding/ride_selection.h"

#include "engine/core/game_object.h"
#include "engine/data/content.h"
#include "engine/data/reflect.h"
#include "engine/platform/log.h"
#include "game/audio/music_theme.h"
#include "game/core/game.h"
#include "game/core/menu_controller.h"
#include "game/device/flurry_handler.h"
#include "game/farm/house.h"

STALLORA_REFLECT(RideSelection) {
    t.Base<HouseInside>();
    t.Op("OnIconClicked", &RideSelection::OnIconClicked);
}

STALLORA_STATIC_RESET({ RideSelection::levelSelected = false; });

namespace {
MusicTheme* Music() {
    MenuController* menu = MenuController::instance.get();
    return menu ? menu->musicTheme.get() : nullptr;
}
} // namespace

void RideSelection::Start() {
    HouseInside::Start();
    if (MusicTheme* music = Music()) music->FadeIn();
    levelSelected = false;
    FlurryHandler::LogEvent("enter_ride_selection");
}

void RideSelection::OnIconClicked(const EventInfo& info) {
    engine::GameObject* icon = info.caller ? info.caller->gameObject() : nullptr;
    House* house = icon ? icon->GetComponent<House>() : nullptr;
    if (!house || levelSelected) return;
    // A ride that is not in the game is refused by the load; the choice stays open then.
    if (!engine::Content::SceneExists(house->levelName)) {
        Game::LoadLevel(house->levelName);
        return;
    }
    engine::Log::Infof("load level: {}", house->levelName);
    // Every accepted tap latches, so a second quick tap loads nothing more.
    levelSelected = true;
    Game::LoadLevel(house->levelName);
    if (MusicTheme* music = Music()) music->FadeOut();
}
