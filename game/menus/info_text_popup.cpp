#include "game/menus/info_text_popup.h"

#include "engine/data/reflect.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/menu_controller.h"
#include "game/loca/loca_manager.h"

STALLORA_ENUM_NAMES(Portrait, STALLORA_PORTRAITS);

STALLORA_REFLECT(InfoTextPopup) {
    t.Field("text", &InfoTextPopup::text);
    t.Field("portrait", &InfoTextPopup::portrait);
    t.Field("portraitStable", &InfoTextPopup::portraitStable);
    t.Field("portraitRiding", &InfoTextPopup::portraitRiding);
    t.Field("portraitSaddleHouse", &InfoTextPopup::portraitSaddleHouse);
    t.Field("portraitFarm", &InfoTextPopup::portraitFarm);
    t.Field("portraitPaddock", &InfoTextPopup::portraitPaddock);
    t.Op("OnCloseSelf", &InfoTextPopup::OnCloseSelf);
}

InfoTextPopup* InfoTextPopup::ShowPopup() {
    MenuController* menu = MenuController::instance.get();
    if (!menu) return nullptr;
    Popup* p = menu->ShowPopup(PopupType::InfoText, PopupBehavior::ReopenIfAlreadyPresent);
    return p ? p->gameObject()->GetComponent<InfoTextPopup>() : nullptr;
}

void InfoTextPopup::Setup(Portrait who, const std::string& locaId) {
    if (text) text->text = LocaManager::GetString(locaId);
    if (!portrait) return;
    switch (who) {
    case Portrait::Stable:
        portrait->texture = portraitStable;
        break;
    case Portrait::Riding:
        portrait->texture = portraitRiding;
        break;
    case Portrait::SaddleHouse:
        portrait->texture = portraitSaddleHouse;
        break;
    default:
        portrait->texture = portraitFarm;
        break;
    }
}

void InfoTextPopup::OnCloseSelf() {
    if (callback) {
        auto run = callback;
        run();
        return;
    }
    MenuController::ClosePopup();
}
