#include "game/ui/widget_text.h"

#include "engine/core/game_object.h"

bool SetFirstText(engine::GameObject* root, const std::string& text) {
    (void)root;
    (void)text;
    return false;
}
