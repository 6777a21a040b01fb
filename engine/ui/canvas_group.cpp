/*
 * Lets any enabled group at or above an object veto its use, by walking up the parents.
 */
#include "engine/ui/canvas_group.h"

#include "engine/core/game_object.h"
#include "engine/data/reflect.h"

namespace engine {

STALLORA_REFLECT(CanvasGroup) {
    t.Field("alpha", &CanvasGroup::alpha);
    t.Field("interactable", &CanvasGroup::interactable);
    t.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

bool CanvasGroup::AllowsInteraction(const GameObject* g) {
    for (const Transform* t = g ? &g->transform() : nullptr; t; t = t->parent())
        for (CanvasGroup* cg : t->gameObject()->GetComponents<CanvasGroup>())
            if (cg->enabled() && !cg->interactable) return false;
    // No veto was found; a null `g` and an object without groups end here too.
    return true;
}

} // namespace engine
