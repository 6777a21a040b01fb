#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/single.h"

namespace engine {
class NotificationScheduler;
}
class NotificationInfo;

// Leaves reminders behind when the player leaves the game (the window is minimised or the game
// quits) and takes them back when the player returns, measuring the return against their times
// for analytics. The reminders are the NotificationInfo components below this object; what is
// scheduled is recorded under "NOTIFICATIONS" so that a return after a quit is measured too.
class NotificationManager : public engine::Behaviour {
public:
    static inline engine::Single<NotificationManager> instance;
    static inline const std::string PREFS_KEY = "NOTIFICATIONS";

    // Text id of the notifications' title.
    std::string titleLocaId = "NOTIFICATION_TITLE_ANDROID";
    // Seconds after a reminder's due time within which a return counts as answering it.
    int userResponseTime = 30;
    // Picture shown with the notifications (below the content folder); empty for none.
    std::string icon;
    // Every NotificationInfo below the manager, inactive ones too, found when it is created.
    std::vector<engine::Ref<NotificationInfo>> notifications;

    // Makes the scheduler when the manager starts; the desktop's unless replaced (tests).
    static inline std::function<std::unique_ptr<engine::NotificationScheduler>()> makeScheduler;
    engine::NotificationScheduler* scheduler() const { return m_Scheduler.get(); }

    // Leaving: withdraws what was recorded, then schedules and records every active reminder.
    void EnableNotifications();
    // Returning: measures each recorded reminder against now for analytics, then withdraws them.
    void CheckNotifications();
    // Withdraws every recorded reminder and clears the record.
    void CancelAll();

    // Ticks of 100 ns since 0001-01-01 (universal time) on the game's clock.
    static int64_t UtcTicksNow();

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    std::unique_ptr<engine::NotificationScheduler> m_Scheduler;
};
