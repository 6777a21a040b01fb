/*
 * Finds the open page drawn on top in a popup's tree and goes back from it through its own button.
 */
#include "game/ui/sub_screen.h"

#include "engine/core/game_object.h"
#include "engine/data/reflect.h"
#include "engine/ui/button.h"
#include "engine/ui/panel_motion.h"

STALLORA_REFLECT(SubScreen) {
    t.Field("backButton", &SubScreen::backButton);
}

void SubScreen::Awake() {
    if (!gameObject()->GetComponent<engine::PanelMotion>()) gameObject()->AddComponent<engine::PanelMotion>();
}

SubScreen* SubScreen::OpenIn(engine::GameObject* root) {
    if (!root) return nullptr;
    SubScreen* found = nullptr;
    // The last open one in tree order is drawn on top.
    for (SubScreen* s : root->GetComponentsInChildren<SubScreen>()) {
        auto* motion = s->gameObject()->GetComponent<engine::PanelMotion>();
        // A page already hiding is passed over though still active, so the one beneath it can be
        // found.
        if (s->isActiveAndEnabled() && !(motion && motion->hiding())) found = s;
    }
    return found;
}

bool SubScreen::GoBack() {
    // A disabled button is not pressed; false tells the caller nothing happened.
    if (!backButton || !backButton->IsInteractable()) return false;
    backButton->OnSubmit();
    return true;
}
