/*
 * Rewrites the button's label every frame from the running stable, for example "2 / 4"; without a
 * stable or a text nothing is written.
 */
#include "game/stable/stable_paddock_button.h"

#include <string>

#include "engine/data/reflect.h"
#include "engine/ui/text.h"
#include "game/stable/stable.h"

STALLORA_REFLECT(StablePaddockButton) {
    t.Field("countText", &StablePaddockButton::countText);
}

void StablePaddockButton::Update() {
    Stable* stable = Stable::Running();
    if (!stable || !countText) return;
    countText->text = std::to_string(stable->HorsesOnPaddock()) + " / " + std::to_string(stable->m_PaddockMaxHorses);
}
