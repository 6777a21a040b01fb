#pragma once

#include <string>

#include "engine/core/component.h"

// One reminder the game leaves behind when the player goes: content below the NotificationManager.
class NotificationInfo : public engine::Behaviour {
public:
    bool isActive = true;
    // The reminder's kind, in analytics events and in the "NOTIFICATIONS" bookkeeping.
    std::string flurryEventType;
    // Seconds after leaving the game at which it shows.
    int delaySeconds = 10;

    // The text shown; empty means the reminder is left out.
    virtual std::string GetLocalizedMessage() = 0;
    // "Object (Type)", for the log.
    std::string Describe() const;
};
