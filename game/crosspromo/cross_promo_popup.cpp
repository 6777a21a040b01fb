/*
 * Opens a link only after an unbroken hold of a button. Show stores the link and resets the hold,
 * OnDown notes the start time, and Update measures from there until timerLength is reached, then
 * opens the link and closes the popup. OnUp resets the hold, so the next press starts from zero.
 */
#include "game/crosspromo/cross_promo_popup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/data/reflect.h"
#include "engine/ui/text.h"
#include "game/crosspromo/cross_promo_ui.h"
#include "game/device/external_link.h"

STALLORA_REFLECT(CrossPromoPopup) {
    t.Field("textParentPopup", &CrossPromoPopup::textParentPopup);
    t.Field("textParentButton", &CrossPromoPopup::textParentButton);
    t.Field("textCounter", &CrossPromoPopup::textCounter);
    t.Op("OnDown", &CrossPromoPopup::OnDown);
    t.Op("OnUp", &CrossPromoPopup::OnUp);
    t.Op("Close", &CrossPromoPopup::Close);
}

void CrossPromoPopup::Init(const CrossPromo::Options& options) {
    if (textParentPopup && !options.textParentPopup.empty()) textParentPopup->text = options.textParentPopup;
    if (textParentButton && !options.textParentButton.empty()) textParentButton->text = options.textParentButton;
}

void CrossPromoPopup::ShowCounter() {
    // Rounded up, so 4.2 seconds held leaves 0.8 and still shows 1.
    if (textCounter) textCounter->text = std::to_string(static_cast<int>(std::ceil(timerLength - counter)));
}

void CrossPromoPopup::Show(const std::string& l) {
    counter = 0;
    down = false;
    link = l;
    gameObject()->SetActive(true);
    ShowCounter();
}

void CrossPromoPopup::Close() {
    down = false;
    counter = 0;
    gameObject()->SetActive(false);
    if (CrossPromoUI* ui = CrossPromoUI::instance.get()) ui->OnGateClosed();
}

bool CrossPromoPopup::IsActive() const {
    return gameObject()->activeSelf();
}

void CrossPromoPopup::OnDown() {
    down = true;
    timeStart = engine::Time::unscaledTime;
}

void CrossPromoPopup::OnUp() {
    down = false;
    counter = 0;
    ShowCounter();
}

void CrossPromoPopup::Update() {
    if (!down) return;
    // The cap lies just above timerLength: the hold can still complete after a long frame, while
    // the text stops at 0, as -0.1 rounds up to zero.
    counter = static_cast<float>(std::clamp(engine::Time::unscaledTime - timeStart, 0.0, 5.1));
    ShowCounter();
    if (counter < timerLength) return;
    std::string target = link;
    // Ends the measuring before the link opens, so one hold opens it once.
    down = false;
    counter = 0;
    if (target.empty())
        CrossPromo::OnFacebook();
    else
        ExternalLink::Open(target);
    Close();
}
