/*
 * Turns a press on Yes or No into at most one answer: the press gives MenuController a close
 * request with a continuation, and a frame later that continuation sends the named operation to
 * the target.
 */
#include "game/core/confirm_popup.h"

#include "engine/core/game_object.h"
#include "engine/data/reflect.h"
#include "engine/platform/log.h"
#include "game/core/menu_controller.h"

STALLORA_REFLECT(ConfirmPopup) {
    t.Op("OnYes", &ConfirmPopup::OnYes);
    t.Op("OnNo", &ConfirmPopup::OnNo);
}

void ConfirmPopup::OnYes(const EventInfo& info) {
    Answer(info, callbackYes);
}

void ConfirmPopup::OnNo(const EventInfo& info) {
    Answer(info, callbackNo);
}

void ConfirmPopup::Answer(const EventInfo& info, const std::string& callback) {
    // A second press while the popup closes must not answer twice.
    if (m_answered) return;
    m_answered = true;
    MenuController* menu = MenuController::instance.get();
    if (!menu) return;
    // Target and name are copied into the lambda because it runs a frame later, when this popup
    // may already be gone.
    engine::Ref<engine::GameObject> to = target;
    std::string op = callback;
    menu->ClosePopupThen(info, [to, op] {
        if (op.empty()) return;
        if (!to) {
            engine::Log::Warningf("confirm: the object for \"{}\" is gone", op);
            return;
        }
        to->SendMessage(op);
    });
}
