/*
 * Asks the rating question inside the game and reports one answer for it. SetMembers must come
 * before ShowRateDialog, which starts a wait for a quiet screen; Open then fills the popup with
 * the stored texts. The question ends either in Answer, for a pressed button, or in Update, which
 * notices that the popup has gone. Both set m_answered before they call Send, so the receiver gets
 * a single result.
 */
#include "game/rating/rate_my_app_dialog.h"

#include <any>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/data/reflect.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "engine/ui/text.h"
#include "game/core/game.h"
#include "game/core/level.h"
#include "game/core/menu_controller.h"
#include "game/crosspromo/cross_promo_ui.h"
#include "game/rating/rate_my_app_popup.h"
#include "game/ui/fullscreen_rect.h"

STALLORA_REFLECT(RateMyAppDialog) {}

void RateMyAppDialog::Awake() {
    instance.Claim(this);
}

void RateMyAppDialog::OnDestroy() {
    instance.Release(this);
}

void RateMyAppDialog::SetMembers(const std::string& receiverName, const std::string& title,
                                 const std::string& message, const std::string& remindText,
                                 const std::string& rateNowText, const std::string& ignoreText,
                                 const std::string& storeUrl) {
    m_receiver = receiverName;
    m_title = title;
    m_message = message;
    m_remind = remindText;
    m_rateNow = rateNowText;
    m_ignore = ignoreText;
    m_url = storeUrl;
}

void RateMyAppDialog::ShowRateDialog() {
    if (busy()) {
        engine::Log::Info("rate my app: the question is already being asked");
        return;
    }
    m_waiting = true;
    StartCoroutine(OpenWhenCalm());
}

// Without a menu controller or a world, or while a scene is pending or the fade still shows, the
// answer is no and the question keeps waiting.
bool RateMyAppDialog::ScreenIsCalm() {
    MenuController* menu = MenuController::instance.get();
    if (!menu) return false;
    if (auto* w = engine::World::current(); !w || !w->pendingScene().empty()) return false;
    if (FullscreenRect* fade = FullscreenRect::instance.get(); fade && fade->currentColor.a != 0) return false;
    Popup* top = menu->GetPopup();
    // Never over another question or a hint: on the main menu, or on a scene with no dialog open.
    if (!menu->isIngame) return top && top->type == PopupType::MainMenu;
    return !top && Game::level;
}

engine::Routine RateMyAppDialog::OpenWhenCalm() {
    float calm = 0;
    while (calm < kCalmSeconds) {
        co_await engine::NextFrame();
        // One unquiet frame sets the count back to zero, so the calm must last the whole span
        // unbroken. Unscaled time lets it grow even while game time is stopped.
        calm = ScreenIsCalm() ? calm + engine::Time::unscaledDeltaTime : 0;
    }
    // Cleared before Open, which can give up early, so a failed opening does not leave the wait
    // marked as running.
    m_waiting = false;
    Open();
}

void RateMyAppDialog::Open() {
    Popup* popup = MenuController::instance ? MenuController::instance->ShowPopup(PopupType::RateMyApp) : nullptr;
    auto* view = popup ? popup->gameObject()->GetComponent<RateMyAppPopup>() : nullptr;
    // A missing controller, popup or view component all end here. No answer is sent, so the stored
    // start counter stays as it is.
    if (!view) {
        engine::Log::Error("rate my app: the rating popup cannot be opened");
        return;
    }
    m_popup = popup;
    m_answered = false;
    auto set = [](engine::Text* label, const std::string& text) {
        if (label) label->text = text;
    };
    set(view->title.get(), m_title);
    set(view->message.get(), m_message);
    set(view->remindLabel.get(), m_remind);
    set(view->rateNowLabel.get(), m_rateNow);
    set(view->ignoreLabel.get(), m_ignore);
}

void RateMyAppDialog::Answer(int result, const EventInfo& info) {
    // A second press while the popup closes must not answer twice.
    if (m_answered || !m_popup) return;
    // Set before closing, so that Update finds the question answered once the popup is gone and
    // does not send "remind me later" as well.
    m_answered = true;
    if (MenuController* menu = MenuController::instance.get()) menu->OnClosePopup(info);
    // The store page leaves the game: behind the grown-up gate like every such link.
    if (result == kRateNow) CrossPromoUI::OpenGated(m_url);
    // Sent whether or not the player gets past the gate.
    Send(result);
}

void RateMyAppDialog::Update() {
    // Closed some other way (the back key): the player has not said no, so ask again later.
    if (!m_popup.anchor() || m_popup) return;
    // Emptying the reference makes this run once per popup, after a button press too.
    m_popup.reset();
    if (m_answered) return;
    engine::Log::Info("rate my app: the question was closed without an answer");
    m_answered = true;
    Send(kRemindLater);
}

void RateMyAppDialog::Send(int result) {
    engine::GameObject* receiver = engine::GameObject::Find(m_receiver);
    if (!receiver) {
        engine::Log::Warningf("rate my app: no object named {} hears the answer", m_receiver);
        return;
    }
    // The number travels as text, "2" for instance, because the receiver parses a string.
    receiver->SendMessage("OnRateMyAppButtonResult", std::any(std::to_string(result)));
}
