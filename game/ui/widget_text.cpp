/*
 * Writes into the first Text found under an object; a null root also gives false.
 */
#include "game/ui/widget_text.h"

#include "engine/core/game_object.h"
#include "engine/ui/text.h"

bool SetFirstText(engine::GameObject* root, const std::string& text) {
    if (!root) return false;
    auto* label = root->GetComponentInChildren<engine::Text>(true);
    if (!label) return false;
    label->text = text;
    return true;
}
