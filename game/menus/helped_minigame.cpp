/*
 * Searches the current world for a minigame; without a world there is none.
 */
#include "game/menus/helped_minigame.h"

#include "engine/core/world.h"

HelpedMinigame* HelpedMinigame::Running() {
    engine::World* w = engine::World::current();
    return w ? w->FindObjectOfType<HelpedMinigame>() : nullptr;
}
