/*
 * Collects the store address and texts in one static record and passes them to a RateMyAppDialog,
 * created when none exists. Set both before AskForReview: the dialog is given them at that moment,
 * and a later change reaches it only with the next request.
 */
#include "game/rating/rate_my_app_wrapper.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "game/rating/rate_my_app_dialog.h"

namespace {
struct Members {
    std::string url, title, message, remind, rateNow, ignore;
};
// Holds empty strings until the setters run; AskForReview passes them on as they are.
Members s_members;
} // namespace

STALLORA_STATIC_RESET({ s_members = {}; });

void RateMyAppWrapper::SetITunesURL(const std::string& url) {
    s_members.url = url;
}

void RateMyAppWrapper::SetLocalizedStrings(const std::string& title, const std::string& message,
                                           const std::string& remind, const std::string& rateNow,
                                           const std::string& ignore) {
    s_members.title = title;
    s_members.message = message;
    s_members.remind = remind;
    s_members.rateNow = rateNow;
    s_members.ignore = ignore;
}

void RateMyAppWrapper::AskForReview(const std::string& callbackObjectName) {
    RateMyAppDialog* dialog = RateMyAppDialog::instance.get();
    // Only the creation is skipped here: an existing dialog still gets the new receiver and texts
    // below and is asked to show.
    if (dialog) {
        engine::Log::Warning("AndroidRateMyApp java object already initialized... skipping");
    } else {
        // The question outlives scene loads, like the store's dialog it stands in for.
        engine::GameObject* host = engine::GameObject::Create("RateMyAppDialog");
        if (auto* w = engine::World::current()) w->DontDestroyOnLoad(host);
        dialog = host->AddComponent<RateMyAppDialog>();
    }
    // Must precede ShowRateDialog, so that the question has its texts and receiver before it
    // starts waiting.
    dialog->SetMembers(callbackObjectName, s_members.title, s_members.message, s_members.remind, s_members.rateNow,
                       s_members.ignore, s_members.url);
    dialog->ShowRateDialog();
}
