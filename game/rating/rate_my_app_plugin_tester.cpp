/*
 * Draws a test button whose caption carries the latest answer. A press asks the rating question
 * with this object's name as receiver, and the answer comes back through OnRateMyAppButtonResult,
 * so "2" (never) makes the caption "rate my app status: 2" at the next draw.
 */
#include "game/rating/rate_my_app_plugin_tester.h"

#include "engine/data/reflect.h"
#include "engine/ui/gui.h"
#include "game/rating/rate_my_app.h"
#include "game/rating/rate_my_app_wrapper.h"

STALLORA_REFLECT(RateMyAppPluginTester) {
    t.Field("message", &RateMyAppPluginTester::message);
    // The answer arrives under this registered name, so it must stay equal to the one
    // RateMyAppDialog sends.
    t.Op("OnRateMyAppButtonResult", &RateMyAppPluginTester::OnRateMyAppButtonResult);
}

void RateMyAppPluginTester::OnRateMyAppButtonResult(const std::string& result) {
    message = result;
}

void RateMyAppPluginTester::OnGUI() {
    if (!engine::Gui::Button(engine::Rect{100, 200, 400, 50}, "rate my app status: " + message)) return;
    // The game's own texts and address when its RateMyApp runs; else what the wrapper holds.
    if (RateMyApp::instance)
        RateMyApp::instance->ShowReviewPopup("RateMyAppPluginTester");
    else
        RateMyAppWrapper::AskForReview("RateMyAppPluginTester");
}
