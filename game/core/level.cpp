#include "game/core/level.h"

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/data/reflect.h"
#include "engine/platform/log.h"
#include "game/audio/atmo_sound_player.h"
#include "game/audio/music_theme.h"
#include "game/core/game.h"
#include "game/core/menu_controller.h"
#include "game/crosspromo/cross_promo_wrapper.h"
#include "game/device/flurry_handler.h"
#include "game/ui/fullscreen_rect.h"

STALLORA_REFLECT(Level) {
    t.Field("loadMainSceneAtStart", &Level::loadMainSceneAtStart);
    t.Field("fadeTime", &Level::fadeTime);
}

STALLORA_REFLECT(HouseInside) {
    t.Base<Level>();
    t.Field("showProgressBars", &HouseInside::showProgressBars);
    t.Field("showBackToFarmButton", &HouseInside::showBackToFarmButton);
    t.Field("showMainMenuButton", &HouseInside::showMainMenuButton);
    t.Field("showMainMenu", &HouseInside::showMainMenu);
}

STALLORA_REFLECT(HouseSelection) {
    t.Base<Level>();
}

namespace {
MusicTheme* Music() {
    MenuController* menu = MenuController::instance.get();
    return menu ? menu->musicTheme.get() : nullptr;
}
} // namespace

void Level::Awake() {
    if (loadMainSceneAtStart && !Game::instance) {
        // Started on its own: go through the normal start-up.
        gameObject()->SetActive(false);
        if (auto* w = engine::World::current()) w->LoadScene("_main");
    }
}

void Level::Start() {
    Game::level = this;
    m_fadeOpacity = 1;
    fadeFromBlackComplete = false;
    FullscreenRect::SetFadeAlpha(1);
    if (MusicTheme* music = Music()) music->FadeOut();
}

void Level::Update() {
    if (fadeFromBlackComplete) return;
    m_fadeOpacity -= fadeTime > 0 ? engine::Time::deltaTime / fadeTime : 1.0f;
    if (m_fadeOpacity > 0) {
        FullscreenRect::SetFadeAlpha(m_fadeOpacity);
        return;
    }
    FullscreenRect::SetFadeAlpha(0);
    fadeFromBlackComplete = true;
}

void HouseInside::Start() {
    Level::Start();
    FlurryHandler::LogEvent("enter_house_inside");
    Game::SetRenderDistances();
    if (auto* atmo = gameObject()->GetComponentInChildren<AtmoSoundPlayer>()) atmo->SetActive(true);
    if (showMainMenu)
        if (MenuController* menu = MenuController::instance.get()) menu->ShowMainMenu();
}

void HouseInside::OnBack() {
    MenuController::ClosePopup();
    Game::ShowFarmOverview();
}

void HouseSelection::Start() {
    Level::Start();
    FlurryHandler::LogEvent("enter_house_selection");
    CrossPromoWrapper::Show(false);
    if (auto* atmo = gameObject()->GetComponentInChildren<AtmoSoundPlayer>()) atmo->SetActive(true);
    if (MenuController* menu = MenuController::instance.get()) menu->ShowIngameUi();
    if (MusicTheme* music = Music()) music->FadeIn();
}
