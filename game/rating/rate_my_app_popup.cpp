/*
 * Turns the rating popup's button presses into answers for RateMyAppDialog, which does the rest.
 * The handlers are registered by name so that the popup's buttons can be bound to them, and they
 * keep no state here. When no dialog instance exists, a press has no effect.
 */
#include "game/rating/rate_my_app_popup.h"

#include "engine/data/reflect.h"
#include "engine/ui/text.h"
#include "game/rating/rate_my_app_dialog.h"

STALLORA_REFLECT(RateMyAppPopup) {
    t.Field("title", &RateMyAppPopup::title);
    t.Field("message", &RateMyAppPopup::message);
    t.Field("remindLabel", &RateMyAppPopup::remindLabel);
    t.Field("rateNowLabel", &RateMyAppPopup::rateNowLabel);
    t.Field("ignoreLabel", &RateMyAppPopup::ignoreLabel);
    t.Op("OnRateNow", &RateMyAppPopup::OnRateNow);
    t.Op("OnRemindLater", &RateMyAppPopup::OnRemindLater);
    t.Op("OnNoThanks", &RateMyAppPopup::OnNoThanks);
}

// The press info travels along unchanged; closing the popup is left to Answer.
void RateMyAppPopup::OnRateNow(const EventInfo& info) {
    if (RateMyAppDialog::instance) RateMyAppDialog::instance->Answer(RateMyAppDialog::kRateNow, info);
}

void RateMyAppPopup::OnRemindLater(const EventInfo& info) {
    if (RateMyAppDialog::instance) RateMyAppDialog::instance->Answer(RateMyAppDialog::kRemindLater, info);
}

// Sends 2, which differs from the 0 that a question closed without an answer counts as.
void RateMyAppPopup::OnNoThanks(const EventInfo& info) {
    if (RateMyAppDialog::instance) RateMyAppDialog::instance->Answer(RateMyAppDialog::kNever, info);
}
