/*
 * Puts the running care minigame's help picture on screen and keeps that minigame switched off
 * until the popup closes. Start stores it in strokeGame; OnDisable switches it on again and clears
 * the reference, so calling it a second time does nothing.
 */
#include "game/menus/info_image_popup.h"

#include "engine/core/game_object.h"
#include "engine/data/reflect.h"
#include "engine/platform/log.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "game/core/menu_controller.h"
#include "game/menus/helped_minigame.h"

STALLORA_REFLECT(InfoImagePopup) {
    t.Field("image", &InfoImagePopup::image);
    t.Op("OnCloseSelf", &InfoImagePopup::OnCloseSelf);
}

void InfoImagePopup::Start() {
    HelpedMinigame* game = HelpedMinigame::Running();
    if (!game) {
        // The popup's own picture and text stay; closing still works.
        engine::Log::Warning("info image: no care minigame runs, showing the general help");
        return;
    }
    strokeGame = game;
    // Without an image widget or a picture the popup keeps its authored look, but the game is
    // still switched off below.
    if (image)
        if (auto picture = game->CurrentInfoImage()) {
            image->texture = picture;
            image->color = {1, 1, 1, 1};
            // The picture says it; the general words under it go.
            for (engine::Transform* child : image->gameObject()->transform().children())
                child->gameObject()->SetActive(false);
        }
    game->SetEnabled(false);
}

void InfoImagePopup::OnDisable() {
    if (strokeGame) strokeGame->SetEnabled(true);
    strokeGame = nullptr;
}

void InfoImagePopup::OnCloseSelf() {
    OnDisable();
    MenuController::ClosePopup();
}
