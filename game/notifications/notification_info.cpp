/*
 * Registers the reminder's common fields by name, for derived types to build on, and puts together
 * its log label.
 */
#include "game/notifications/notification_info.h"

#include "engine/data/reflect.h"

STALLORA_REFLECT(NotificationInfo) {
    t.Field("isActive", &NotificationInfo::isActive);
    t.Field("flurryEventType", &NotificationInfo::flurryEventType);
    t.Field("delaySeconds", &NotificationInfo::delaySeconds);
}

std::string NotificationInfo::Describe() const {
    return name() + " (" + type().name + ")";
}
