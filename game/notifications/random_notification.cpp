/*
 * Picks a text id from locaIds anew on each call and returns its localized string.
 */
#include "game/notifications/random_notification.h"

#include "engine/core/random.h"
#include "engine/data/reflect.h"
#include "engine/platform/log.h"
#include "game/loca/loca_manager.h"

STALLORA_REFLECT(RandomNotification) {
    t.Base<NotificationInfo>();
    t.Field("locaIds", &RandomNotification::locaIds);
}

std::string RandomNotification::GetLocalizedMessage() {
    // Keeps the random pick from an empty list; the text returned is not empty, so the reminder is
    // not left out.
    if (locaIds.empty()) {
        engine::Log::Error("no loca ids set in RandomNotification");
        return "RandomNotification ERROR";
    }
    return LocaManager::GetString(locaIds[engine::Random::Index(locaIds.size())]);
}
