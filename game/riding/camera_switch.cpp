/*
 * Shows one camera of the rig at a time, with its audio listener, and switches the others off.
 * Start puts off its Apply to the end of the frame, while OnNextCam steps the index and applies at
 * once. The index is static, so a rig loaded later opens on the view last chosen.
 */
#include "game/riding/camera_switch.h"

#include "engine/core/game_object.h"
#include "engine/data/reflect.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/audio/audio_source.h"
#include "game/core/game.h"
#include "game/device/flurry_handler.h"
#include "game/riding/riding_horse.h"

STALLORA_REFLECT(CameraSwitch) {
    t.Field("cameras", &CameraSwitch::cameras);
    t.Op("OnNextCam", &CameraSwitch::OnNextCam);
}

void CameraSwitch::Start() {
    // The horse hangs the rider's view at the rider's head in its own start: apply after it.
    StartCoroutine(ApplyAtEndOfFrame());
}

engine::Routine CameraSwitch::ApplyAtEndOfFrame() {
    co_await engine::EndOfFrame();
    Apply();
}

void CameraSwitch::OnNextCam(const EventInfo&) {
    ++activeCamIndex;
    Apply();
}

void CameraSwitch::Apply() {
    if (cameras.empty()) {
        engine::Log::Error("CameraSwitch has no cameras");
        return;
    }
    for (auto& c : cameras)
        if (c) {
            c->SetEnabled(false);
            if (auto* l = c->gameObject()->GetComponent<engine::AudioListener>()) l->SetEnabled(false);
        }
    // The wrap-around happens here: with two cameras, a step on from 1 gives 2, which becomes 0.
    // An index kept from a rig with more cameras is caught too.
    if (activeCamIndex < 0 || static_cast<size_t>(activeCamIndex) >= cameras.size()) activeCamIndex = 0;
    if (engine::Camera* c = cameras[static_cast<size_t>(activeCamIndex)].get()) {
        c->SetEnabled(true);
        if (auto* l = c->gameObject()->GetComponent<engine::AudioListener>()) l->SetEnabled(true);
    }
    Game::SetRenderDistances();
    if (auto* horse = gameObject()->GetComponent<RidingHorse>()) horse->SetRiderEnabled(activeCamIndex == 1);
    FlurryHandler::LogEvent("CameraSwitch", "Camera", activeCamIndex == 0 ? "FirstPerson" : "Follow");
}
