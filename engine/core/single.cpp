#include "engine/core/single.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_info.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"

namespace engine {

void RefuseSecondInstance(Component* self, const Component* first) {
    GameObject* g = self->gameObject();
    Log::Errorf("a second {} was created on '{}' while the one on '{}' is alive; the new one removes itself",
                self->type().name, g->name, first->gameObject()->name);
    // Inside a tree that survives scene loads (its scene loaded again), the whole tree is the copy.
    GameObject* root = g->transform().root()->gameObject();
    if (root != g && root->dontDestroyOnLoad()) g = root;
    g->SetActive(false);
    if (World* w = World::current()) w->Destroy(g);
}

void AddSingleReset(void (*reset)(void*), void* slot) {
    AddStaticReset([reset, slot] { reset(slot); });
}

} // namespace engine
