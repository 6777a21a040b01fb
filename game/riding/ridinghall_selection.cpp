/*
 * Runs the scene where a tapped icon picks a riding level: Start fades the music in and opens the
 * choice, and the first tap on an icon with a House closes it, loads that level and fades the
 * music out.
 */
#include "game/riding/ridinghall_selection.h"

#include "engine/core/game_object.h"
#include "engine/data/reflect.h"
#include "engine/platform/log.h"
#include "game/audio/music_theme.h"
#include "game/core/game.h"
#include "game/core/menu_controller.h"
#include "game/device/flurry_handler.h"
#include "game/farm/house.h"

STALLORA_REFLECT(RidinghallSelection) {
    t.Base<HouseInside>();
    t.Op("OnIconClicked", &RidinghallSelection::OnIconClicked);
}

STALLORA_STATIC_RESET({ RidinghallSelection::levelSelected = false; });

namespace {
MusicTheme* Music() {
    MenuController* menu = MenuController::instance.get();
    return menu ? menu->musicTheme.get() : nullptr;
}
} // namespace

// Clearing levelSelected on entry makes icons work again after a return, since the flag is static
// and outlives the scene.
void RidinghallSelection::Start() {
    HouseInside::Start();
    if (MusicTheme* music = Music()) music->FadeIn();
    levelSelected = false;
    FlurryHandler::LogEvent("enter_ridehall_selection");
}

void RidinghallSelection::OnIconClicked(const EventInfo& info) {
    engine::GameObject* icon = info.caller ? info.caller->gameObject() : nullptr;
    engine::Log::Infof("clicked icon: {}", icon ? icon->name : std::string("(none)"));
    House* house = icon ? icon->GetComponent<House>() : nullptr;
    // Icons without a House leave the flag alone, so a later tap still counts.
    if (!house || levelSelected) return;
    // Every accepted tap latches: a second quick tap loads nothing more.
    levelSelected = true;
    Game::loadInAppItemId = info.userData.stringData;
    Game::LoadLevel(house->levelName.empty() ? std::string("_lvl_ridinghall") : house->levelName);
    if (MusicTheme* music = Music()) music->FadeOut();
}
