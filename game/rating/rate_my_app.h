#pragma once

#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/single.h"

// Counts the game's starts and, from the set start on, asks the player to rate the game in the
// store until an answer is recorded; after "remind me later" the count starts again.
class RateMyApp : public engine::Behaviour {
public:
    static inline engine::Single<RateMyApp> instance;
    // Preference key of the start counter.
    static inline const std::string key = "RateMyAppStarts";
    // Counter value after "rate now" or "never": counts from here on are answered ones, so the
    // question is not asked again.
    static constexpr int kAskedForGood = 999;

    int showRatePopupAfterNStarts = 10;
    // The game's id in the store, appended to the store page address (from the settings when
    // the scene leaves it empty).
    std::string appIdFreeGoogle;
    // Ids in other stores and editions; not used on the desktop.
    std::string appIdFullGoogle, appIdFreeIos, appIdFullIos, appIdFreeAmazon, appIdFullAmazon;

    // The store page of an app by its id, ending in "id=" (the settings' storePageUrl).
    static std::string StorePageBaseUrl();
    // The store page may only be an https address with a plain host, followed by a plain id.
    static bool IsStorePageUrl(std::string_view base, std::string_view appId);

    // Prepares the question's texts and address and shows it; the answer goes to the object
    // of that name as "OnRateMyAppButtonResult".
    void ShowReviewPopup(const std::string& receiverObjectName);
    // The answer: "1" rate now, "2" never ask again, "0" remind me later.
    void OnRateMyAppButtonResult(const std::string& message);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};
