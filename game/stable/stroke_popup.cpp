/*
 * Polls the running stable each frame for its game's type and keeps the title in step, while info
 * presses arrive by operation name and open the help picture.
 */
#include "game/stable/stroke_popup.h"

#include <string>

#include "engine/data/reflect.h"
#include "engine/ui/text.h"
#include "game/core/menu_controller.h"
#include "game/loca/loca_manager.h"
#include "game/stable/stable.h"

STALLORA_REFLECT(StrokePopup) {
    t.Field("title", &StrokePopup::title);
    t.Op("OnInfoClicked", &StrokePopup::OnInfoClicked);
}

void StrokePopup::OnInfoClicked(const EventInfo&) {
    ShowHelpPicture();
}

void StrokePopup::ShowHelpPicture() {
    if (MenuController* menu = MenuController::instance.get())
        menu->ShowPopup(PopupType::InfoImage, PopupBehavior::ReopenIfAlreadyPresent);
}

void StrokePopup::Update() {
    Stable* stable = Stable::Running();
    if (!title || !stable || !stable->strokeGame) return;
    const std::string id = "MINIGAME_NAME_" + std::string(MinigameTypeName(stable->strokeGame->CurrentMinigameType()));
    // The key is remembered so that the localized string is looked up only when the game type
    // changes, not every frame.
    if (id != m_shown) {
        m_shown = id;
        title->text = LocaManager::GetString(id);
    }
}
