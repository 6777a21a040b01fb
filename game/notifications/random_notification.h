#pragma once

#include <string>
#include <vector>

#include "game/notifications/notification_info.h"

// A reminder whose text is one of several, chosen at random each time the player leaves.
class RandomNotification : public NotificationInfo {
public:
    std::vector<std::string> locaIds;

    std::string GetLocalizedMessage() override;
};
