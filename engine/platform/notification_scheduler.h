#pragma once

#include <memory>
#include <string>

namespace engine {

// Shows reminders outside the game at a later time, each known by a number the caller chooses.
// Times are measured on the replaceable Clock. Every live scheduler is polled after each frame
// and while the program is paused.
class NotificationScheduler {
public:
    NotificationScheduler();
    virtual ~NotificationScheduler();
    NotificationScheduler(const NotificationScheduler&) = delete;
    NotificationScheduler& operator=(const NotificationScheduler&) = delete;

    // Shows a notification with this title and message `secondsFromNow` seconds from now. A
    // pending or shown one with the same id is withdrawn first.
    virtual void Schedule(const std::string& title, const std::string& message, int secondsFromNow, int id) = 0;
    // Withdraws the notification with that id, whether still pending or already shown; nothing
    // when there is none.
    virtual void Cancel(int id) = 0;
    // Shows what has become due and hears the desktop's answers.
    virtual void Poll() {}

    // The desktop's scheduler: freedesktop notifications over the session bus (D-Bus), shown by
    // the running program when they are due. With no session bus or no notification service it
    // logs once and shows nothing. `iconPath` is an absolute picture file, or empty.
    static std::unique_ptr<NotificationScheduler> CreateDesktop(const std::string& appName,
                                                                const std::string& iconPath);
    // Polls every live scheduler (the frame loop and the paused loop call this).
    static void PollAll();
};

} // namespace engine
