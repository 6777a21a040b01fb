/*
 * Runs one visit to the ride selection: entering fades the music in and clears the earlier choice,
 * and a tap on a ride or on the free-ride card starts a load and fades the music out. Both
 * handlers share m_LevelSelected, so once one of them has started a load, later taps load nothing.
 * The checks that can turn a tap down come before the flag is set, which keeps the other icons
 * usable afterwards.
 */
#include "game/farm/outdoor_selection.h"

#include "engine/core/world.h"
#include "engine/data/content.h"
#include "engine/data/reflect.h"
#include "engine/platform/log.h"
#include "game/audio/music_theme.h"
#include "game/core/game.h"
#include "game/core/menu_controller.h"
#include "game/device/flurry_handler.h"
#include "game/farm/house.h"
#include "game/menus/info_text_popup.h"

STALLORA_REFLECT(OutdoorSelection) {
    t.Base<HouseInside>();
    t.Op("OnIconClicked", &OutdoorSelection::OnIconClicked);
    t.Op("OnFreerideClicked", &OutdoorSelection::OnFreerideClicked);
}

STALLORA_STATIC_RESET({ OutdoorSelection::m_LevelSelected = false; });

namespace {
// Null without a menu controller or without its theme; the callers then skip the fade and carry
// on.
MusicTheme* Music() {
    MenuController* menu = MenuController::instance.get();
    return menu ? menu->musicTheme.get() : nullptr;
}
} // namespace

void OutdoorSelection::Start() {
    HouseInside::Start();
    if (MusicTheme* music = Music()) music->FadeIn();
    // The flag is static, so a true left by the previous visit would block every tap of this one.
    m_LevelSelected = false;
    FlurryHandler::LogEvent("enter_ride_selection");
}

// Serves any icon: the ride is read from the House on the object that sent the event.
void OutdoorSelection::OnIconClicked(const EventInfo& info) {
    engine::GameObject* icon = info.caller ? info.caller->gameObject() : nullptr;
    engine::Log::Infof("clicked icon: {}", icon ? icon->name : std::string("(none)"));
    House* house = icon ? icon->GetComponent<House>() : nullptr;
    if (!house) {
        engine::Log::Warning("the clicked icon has no House");
        return;
    }
    if (m_LevelSelected) return;
    if (!house->IsOpen()) {
        // Rides that are not built yet say so instead of loading nothing.
        engine::Log::Warningf("the ride {} is not there yet", house->levelName);
        if (InfoTextPopup* hint = InfoTextPopup::ShowPopup()) hint->Setup(Portrait::Riding, house->comingSoonLocaId);
        return;
    }
    engine::Log::Infof("load level: {}", house->levelName);
    m_LevelSelected = true;
    Game::LoadLevel(house->levelName);
    if (MusicTheme* music = Music()) music->FadeOut();
}

void OutdoorSelection::OnFreerideClicked(const EventInfo&) {
    engine::Log::Info("clicked icon: free rides");
    if (m_LevelSelected) return;
    // A refused load (the scene is missing) tells the player and leaves the choice open.
    if (!engine::Content::SceneExists(Game::rideselectionLevel)) {
        Game::ShowFreerideSelection();
        return;
    }
    engine::Log::Infof("load level: {}", Game::rideselectionLevel);
    m_LevelSelected = true;
    Game::ShowFreerideSelection();
    if (MusicTheme* music = Music()) music->FadeOut();
}
