#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/ui/event_listener.h"

namespace engine {
class Text;
}

// The rating popup's buttons and labels; the question (RateMyAppDialog) fills in the texts.
class RateMyAppPopup : public engine::Behaviour {
public:
    engine::Ref<engine::Text> title;
    engine::Ref<engine::Text> message;
    engine::Ref<engine::Text> remindLabel;
    engine::Ref<engine::Text> rateNowLabel;
    engine::Ref<engine::Text> ignoreLabel;

    void OnRateNow(const EventInfo& info);
    void OnRemindLater(const EventInfo& info);
    void OnNoThanks(const EventInfo& info);
};
