/*
 * Answers whether a widget can be used or shows the focus from current state on each call, with
 * nothing cached.
 */
#include "engine/ui/selectable.h"

#include "engine/core/game_object.h"
#include "engine/data/reflect.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/navigation.h"

namespace engine {

STALLORA_REFLECT(Selectable) {
    t.Field("interactable", &Selectable::interactable);
    t.Field("defaultFocus", &Selectable::defaultFocus);
    t.Field("disabledAlpha", &Selectable::disabledAlpha);
}

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject());
}

bool Selectable::hasVisibleFocus() const {
    // The selected widget still reports false while Navigation keeps the focus hidden.
    return Navigation::focusVisible() && Navigation::selected() == gameObject();
}

float Selectable::focusCornerRadius() const {
    auto* img = gameObject()->GetComponent<Image>();
    // Without an Image on the same object, the ring uses a radius of 8.
    return img ? img->cornerRadius : 8.0f;
}

} // namespace engine
