/*
 * Keeps a start counter in the preferences and uses it to decide when to ask for a rating. Start
 * raises the counter and, in the asking range, calls ShowReviewPopup, which checks the store
 * address and hands it, the texts and the receiver's name to RateMyAppWrapper. The answer comes
 * back to OnRateMyAppButtonResult, which rewrites the counter: to zero, or to a value past the
 * asking range.
 */
#include "game/rating/rate_my_app.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "engine/core/text_fields.h"
#include "engine/data/reflect.h"
#include "engine/platform/log.h"
#include "engine/platform/prefs.h"
#include "game/device/app_settings.h"
#include "game/device/flurry_handler.h"
#include "game/loca/loca_manager.h"
#include "game/rating/rate_my_app_wrapper.h"

STALLORA_REFLECT(RateMyApp) {
    t.Field("showRatePopupAfterNStarts", &RateMyApp::showRatePopupAfterNStarts);
    t.Field("appIdFreeGoogle", &RateMyApp::appIdFreeGoogle);
    t.Field("appIdFullGoogle", &RateMyApp::appIdFullGoogle);
    t.Field("appIdFreeIos", &RateMyApp::appIdFreeIos);
    t.Field("appIdFullIos", &RateMyApp::appIdFullIos);
    t.Field("appIdFreeAmazon", &RateMyApp::appIdFreeAmazon);
    t.Field("appIdFullAmazon", &RateMyApp::appIdFullAmazon);
    // The answer arrives as a message of this name, so the string must match the one
    // RateMyAppDialog sends.
    t.Op("OnRateMyAppButtonResult", &RateMyApp::OnRateMyAppButtonResult);
}

std::string RateMyApp::StorePageBaseUrl() {
    return AppSettings::storePageUrl();
}

bool RateMyApp::IsStorePageUrl(std::string_view base, std::string_view appId) {
    constexpr std::string_view scheme = "https://";
    // A bare scheme is refused here, which also keeps the loop below within the text.
    if (base.size() <= scheme.size()) return false;
    for (size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(base[i])) != scheme[i]) return false;
    // A host name (no user part, which could hide where the address leads), then anything printable.
    const std::string_view rest = base.substr(scheme.size());
    // An address with no path, query or fragment gives npos, which becomes the whole length.
    const size_t hostEnd = std::min(rest.find_first_of("/?#"), rest.size());
    if (hostEnd == 0) return false;
    for (char c : rest.substr(0, hostEnd))
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != ':') return false;
    // Refuses spaces, control characters and bytes outside ASCII. The cast matters because a plain
    // char may be signed, and a byte such as 0xe9 would then be negative.
    for (char c : rest)
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f) return false;
    // The id is appended as it is: only characters that need no escaping in a query.
    if (appId.empty()) return false;
    for (char c : appId)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-' && c != '~')
            return false;
    return true;
}

void RateMyApp::Awake() {
    if (!instance.Claim(this)) return;
    if (appIdFreeGoogle.empty()) appIdFreeGoogle = AppSettings::storeAppId();
}

void RateMyApp::OnDestroy() {
    instance.Release(this);
}

void RateMyApp::Start() {
    // An edited counter at the top of the range stays there rather than wrapping.
    const int stored = engine::Prefs::GetInt(key, 0);
    // A negative stored value counts as zero, so -5 becomes 1.
    const int starts = stored < std::numeric_limits<int>::max() ? std::max(stored, 0) + 1 : stored;
    // Written before the question is shown, so a start counts even if the game is quit while the
    // question is open.
    engine::Prefs::SetInt(key, starts);
    engine::Log::Infof("rate my app: starts={}", starts);
    FlurryHandler::LogEvent("ratemyapp", "starts", std::to_string(starts));
    // From the set start on, until an answer is stored: a question quit unanswered, or a start
    // whose settings could not be written, is asked again at the next start.
    if (starts >= showRatePopupAfterNStarts && starts < kAskedForGood) {
        // With the default of 10 the tenth start asks, and so do the eleventh and later ones while
        // no answer is stored. After a stored 999 the next start counts 1000 and skips this.
        engine::Log::Info("rate my app: show rating popup now!!!");
        ShowReviewPopup(name());
    }
}

void RateMyApp::ShowReviewPopup(const std::string& receiverObjectName) {
    const std::string base = StorePageBaseUrl();
    // A desktop build without a store page has nowhere to send the player.
    if (base.empty()) {
        engine::Log::Info("rate my app: no store page address is set; the rating question is not shown");
        return;
    }
    const std::string url = base + appIdFreeGoogle;
    engine::Log::Infof("rate my app urL: {}", url);
    // Base and id are passed apart because the id allows fewer characters. A refusal leaves the
    // counter alone, so the next start can try again.
    if (!IsStorePageUrl(base, appIdFreeGoogle)) {
        engine::Log::Warningf("rate my app: the store page address {} is not a plain https address with a plain "
                              "app id; the rating question is not shown",
                              url);
        return;
    }
    RateMyAppWrapper::SetITunesURL(url);
    RateMyAppWrapper::SetLocalizedStrings(LocaManager::GetString("RATEMYAPP_TITLE"),
                                          LocaManager::GetString("RATEMYAPP_MESSAGE"),
                                          LocaManager::GetString("RATEMYAPP_BTN_REMIND"),
                                          LocaManager::GetString("RATEMYAPP_BTN_RATENOW"),
                                          LocaManager::GetString("RATEMYAPP_BTN_IGNORE"));
    // Has to come last, once the address and the texts are handed over.
    RateMyAppWrapper::AskForReview(receiverObjectName);
}

void RateMyApp::OnRateMyAppButtonResult(const std::string& message) {
    engine::Log::Infof("rate my app button result: {}", message);
    int value = -1;
    if (!engine::ParseWholeNumber(message, value)) value = -1;
    // Zero stands unless a case changes it, so "remind me later" and an unknown answer both start
    // the count over: with the default of 10 the question returns at the tenth start from then.
    int stored = 0;
    std::string state;
    switch (value) {
    case 2:
        engine::Log::Info("rate my app: button result = 2 (do not ask again)");
        stored = kAskedForGood;
        state = "do not ask again";
        break;
    case 1:
        engine::Log::Info("rate my app: button result = 1 (rate it now)");
        stored = kAskedForGood;
        state = "rate it now";
        break;
    case 0:
        engine::Log::Info("rate my app: button result = 0 (remind me later)");
        state = "remind me later";
        break;
    default:
        engine::Log::Info("rate my app: button result = -1 (unknown)");
        state = "unknown";
        break;
    }
    engine::Prefs::SetInt(key, stored);
    FlurryHandler::LogEvent("ratemyapp", "buttonstate", state);
}
