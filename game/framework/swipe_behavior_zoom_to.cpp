/*
 * Moves the camera in two steps: OnSwipe stores the direction and claims the focus, and OnGetFocus
 * carries out the move once that claim has won the arbitration. The direction field carries the
 * swipe from one step to the other. Gestures arrive only between OnEnable and OnDisable, which
 * hold and drop the subscription.
 */
#include "game/framework/swipe_behavior_zoom_to.h"

#include "engine/core/world.h"
#include "engine/data/reflect.h"
#include "engine/platform/log.h"
#include "engine/ui/event_system.h"
#include "game/framework/camera_control.h"
#include "game/framework/scene_object_linked_list.h"

STALLORA_STATIC_RESET({ SwipeBehaviorZoomTo::isEnabled = true; });

STALLORA_ENUM(SwipeBehaviorZoomTo::Direction, {{"None", SwipeBehaviorZoomTo::None},
                                               {"Right", SwipeBehaviorZoomTo::Right},
                                               {"Left", SwipeBehaviorZoomTo::Left},
                                               {"Up", SwipeBehaviorZoomTo::Up},
                                               {"Down", SwipeBehaviorZoomTo::Down}});

STALLORA_REFLECT(SwipeBehaviorZoomTo) {
    t.Field("direction", &SwipeBehaviorZoomTo::direction);
    t.Field("overviewTarget", &SwipeBehaviorZoomTo::overviewTarget);
    t.Op("OnGetFocus", &SwipeBehaviorZoomTo::OnGetFocus);
}

namespace {
constexpr const char* kDisabled = "swipe behavior zoom to is globally disabled! skipping...";
}

void SwipeBehaviorZoomTo::OnEnable() {
    engine::GestureHandlers h;
    h.swipe = [this](const engine::SwipeEvent& e) { OnSwipe(e); };
    m_gestures = engine::Gestures::Subscribe(std::move(h));
}

void SwipeBehaviorZoomTo::OnDisable() {
    m_gestures.reset();
}

void SwipeBehaviorZoomTo::OnSwipe(const engine::SwipeEvent& swipe) {
    CameraControl* cc = CameraControl::GetInstance();
    // Each enabled instance receives the swipe; this test leaves it to the one on the camera's
    // current target, so the others make no claim.
    if (!cc || !cc->currentTarget || cc->currentTarget->gameObject() != gameObject()) return;
    // A stroke that starts on a widget belongs to the widgets.
    if (engine::EventSystem::IsPointerOverWidget(swipe.startPosition)) return;
    if (!isEnabled) {
        engine::Log::Warning(kDisabled);
        return;
    }
    // The cast relies on the gesture's direction values matching this enum; a value outside it
    // would match no case in OnGetFocus and move nothing.
    direction = static_cast<Direction>(swipe.direction);
    FocusManager::RequestFocus(this, FocusPriority::CameraMovement);
}

void SwipeBehaviorZoomTo::OnGetFocus() {
    // Released first so that every path below, the early return included, leaves the focus free; a
    // holder keeps it until release and would block later claims.
    FocusManager::ReleaseFocus(this);
    // Tested again because the switch may have been turned off between the claim and the
    // arbitration.
    if (!isEnabled) {
        engine::Log::Warning(kDisabled);
        return;
    }
    CameraControl* cc = CameraControl::GetInstance();
    // The target is read anew, since it may have changed since the swipe; the chain is walked from
    // where the camera is now.
    engine::GameObject* current = cc && cc->currentTarget ? cc->currentTarget->gameObject() : nullptr;
    auto* list = current ? current->GetComponent<SceneObjectLinkedList>() : nullptr;
    switch (direction) {
    case Left:
        // Swiping left goes forward in the chain. At its end the link is empty and the camera
        // stays. A non-null list implies a non-null cc, so cc needs no test here.
        if (list && list->next) cc->SetTarget(list->next.get());
        break;
    case Right:
        if (list && list->prev) cc->SetTarget(list->prev.get());
        break;
    case Up:
    case Down:
        if (cc) {
            if (overviewTarget)
                cc->SetTarget(overviewTarget->gameObject());
            else
                cc->Overview();
        }
        break;
    case None:
        break;
    }
    direction = None;
}
