/*
 * Brings a scene up and fades it in from black. Awake makes sure the main scene or at least a main
 * camera is there, Start registers the level in Game::level, places the camera and blackens the
 * screen, and Update lifts the black frame by frame. Interior scenes reuse that start and swap in
 * their own camera choice through the virtual SetUpCamera.
 */
#include "game/core/level.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/data/instantiate.h"
#include "engine/data/reflect.h"
#include "engine/data/resources.h"
#include "engine/physics/box_collider.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "game/audio/atmo_sound_player.h"
#include "game/audio/music_theme.h"
#include "game/core/game.h"
#include "game/core/menu_controller.h"
#include "game/device/flurry_handler.h"
#include "game/framework/camera_control.h"
#include "game/framework/camera_move.h"
#include "game/ui/fullscreen_rect.h"

STALLORA_ENUM_NAMES(LevelKind, STALLORA_LEVEL_KINDS);

STALLORA_REFLECT(Level) {
    t.Field("kind", &Level::kind);
    t.Field("loadMainSceneAtStart", &Level::loadMainSceneAtStart);
    t.Field("fadeTime", &Level::fadeTime);
    t.Field("startCamera", &Level::startCamera);
    t.Field("cameraArea", &Level::cameraArea);
}

STALLORA_REFLECT(HouseInside) {
    t.Base<Level>();
    t.Field("showProgressBars", &HouseInside::showProgressBars);
    t.Field("showBackToFarmButton", &HouseInside::showBackToFarmButton);
    t.Field("showMainMenuButton", &HouseInside::showMainMenuButton);
    t.Field("showMainMenu", &HouseInside::showMainMenu);
    t.Field("useCameraController", &HouseInside::useCameraController);
}

namespace {
MusicTheme* Music() {
    MenuController* menu = MenuController::instance.get();
    return menu ? menu->musicTheme.get() : nullptr;
}

// The main camera's camera and listener, switched together.
void SetMainCameraOn(bool on) {
    CameraControl* cc = CameraControl::GetInstance();
    if (!cc) return;
    if (auto* camera = cc->gameObject()->GetComponent<engine::Camera>()) camera->SetEnabled(on);
    if (auto* listener = cc->gameObject()->GetComponent<engine::AudioListener>()) listener->SetEnabled(on);
}
} // namespace

void Level::Awake() {
    if (loadMainSceneAtStart && !Game::instance) {
        // Started on its own: go through the normal start-up.
        gameObject()->SetActive(false);
        if (auto* w = engine::World::current()) w->LoadScene("_main");
        return;
    }
    // The main camera outlives its scene, so one is made only when none exists; otherwise each
    // scene would add another.
    if (CameraControl::GetInstance()) return;
    // A playground run on its own is seen through the same camera as the game; the copy lives on
    // as the run's main camera.
    engine::GameObject* rig = engine::Resources::Load(MAIN_CAMERA_TEMPLATE);
    if (!rig || !engine::Instantiate(rig))
        engine::Log::Errorf("the main camera template {} cannot be made", MAIN_CAMERA_TEMPLATE);
}

void Level::SetUpCamera() {
    // Assigned even when empty, so a box set earlier does not stay in force.
    if (CameraMove* drag = CameraMove::GetInstance()) drag->cameraArea = cameraArea;
    CameraControl* cc = CameraControl::GetInstance();
    if (!cc || !startCamera) return;
    // The move target has to reach the start pose first, because the camera then snaps to wherever
    // that target stands.
    cc->MoveMoveTargetTo(startCamera.get());
    cc->InstantlySetTarget(cc->moveTarget.get());
}

LevelKind Level::RunningKind() {
    Level* level = Game::level.get();
    return level ? level->kind : LevelKind::None;
}

void Level::Start() {
    Game::level = this;
    SetUpCamera();
    m_fadeOpacity = 1;
    fadeFromBlackComplete = false;
    FullscreenRect::SetFadeAlpha(1);
    if (MusicTheme* music = Music()) music->FadeOut();
}

void Level::Update() {
    // Once done, the black is left alone, so a later fade to black is not overwritten from here.
    if (fadeFromBlackComplete) return;
    // Real time: a hint that pauses the game at scene start must not leave the screen black.
    const float dt = std::min(engine::Time::unscaledDeltaTime, engine::Time::maximumDeltaTime);
    // The capped step keeps one long frame from swallowing the fade. With fadeTime 1.3, a frame of
    // 0.13 s takes off 0.1, so about ten such frames clear the screen; a fadeTime of 0 or less
    // clears it in the first update.
    m_fadeOpacity -= fadeTime > 0 ? dt / fadeTime : 1.0f;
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

void HouseInside::SetUpCamera() {
    if (CameraMove* drag = CameraMove::GetInstance()) drag->cameraArea = cameraArea;
    if (useCameraController) {
        CameraControl* cc = CameraControl::GetInstance();
        // Snaps straight to the start target and leaves the shared move target where it is.
        if (cc && startCamera) cc->InstantlySetTarget(startCamera.get());
        return;
    }
    if (startCamera)
        if (auto* own = startCamera->gameObject()->GetComponent<engine::Camera>()) own->SetEnabled(true);
    SetMainCameraOn(false);
    // Lets OnDestroy switch the main camera back on only if this scene turned it off; it would
    // otherwise stay dark for the next scene.
    m_ownCamera = true;
}

void HouseInside::OnDestroy() {
    if (m_ownCamera) SetMainCameraOn(true);
}

void HouseInside::OnBack() {
    MenuController::ClosePopup();
    Game::ShowFarmOverview();
}

bool HouseInside::Back() {
    // Cleared first, so a refusal from an earlier press does not count; only an OnBack that calls
    // RefuseBack makes the result false.
    m_backRefused = false;
    OnBack();
    return !m_backRefused;
}
