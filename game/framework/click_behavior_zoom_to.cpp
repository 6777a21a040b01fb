/*
 * A tap here only files a focus claim; the camera is sent off later, when FocusManager picks that
 * claim and calls OnGetFocus.
 */
#include "game/framework/click_behavior_zoom_to.h"

#include "engine/core/world.h"
#include "engine/data/reflect.h"
#include "engine/platform/log.h"
#include "game/framework/camera_control.h"

STALLORA_STATIC_RESET({ ClickBehaviorZoomTo::isEnabled = true; });

STALLORA_REFLECT(ClickBehaviorZoomTo) {
    t.Op("OnUserClick", &ClickBehaviorZoomTo::OnUserClick);
    t.Op("OnGetFocus", &ClickBehaviorZoomTo::OnGetFocus);
}

void ClickBehaviorZoomTo::OnUserClick() {
    if (!isEnabled) {
        engine::Log::Warning("click behavior zoom to is globally disabled! skipping...");
        return;
    }
    FocusManager::RequestFocus(this, FocusPriority::InteractiveObject);
}

void ClickBehaviorZoomTo::OnGetFocus() {
    if (CameraControl* cc = CameraControl::GetInstance()) cc->SetTarget(gameObject());
    // Held only long enough to start the camera, because RequestFocus drops new claims while there
    // is a holder.
    FocusManager::ReleaseFocus(this);
}
