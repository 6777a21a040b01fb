/*
 * Leaves reminders behind when the game is paused or quits, and measures and withdraws them when
 * it comes back. EnableNotifications schedules them and stores one line each, type#due ticks#id,
 * under PREFS_KEY. CheckNotifications compares the due times with the clock for analytics, then
 * CancelAll withdraws the alerts by id and deletes the record. That record is what links one run
 * to the next, so the writer and both readers must agree on its fields.
 */
#include "game/notifications/notification_manager.h"

#include <cmath>
#include <filesystem>

#include "engine/core/game_object.h"
#include "engine/core/text_fields.h"
#include "engine/core/world.h"
#include "engine/data/content.h"
#include "engine/data/reflect.h"
#include "engine/platform/clock.h"
#include "engine/platform/log.h"
#include "engine/platform/notification_scheduler.h"
#include "engine/platform/prefs.h"
#include "game/device/flurry_handler.h"
#include "game/loca/loca_manager.h"
#include "game/notifications/notification_info.h"

STALLORA_REFLECT(NotificationManager) {
    t.Field("titleLocaId", &NotificationManager::titleLocaId);
    t.Field("userResponseTime", &NotificationManager::userResponseTime);
    t.Field("icon", &NotificationManager::icon);
}

// While this hook is null, Start builds the desktop scheduler.
STALLORA_STATIC_RESET({ NotificationManager::makeScheduler = nullptr; });

namespace {

constexpr int64_t kTicksPerSecond = 10'000'000;
// 1970-01-01 counted in ticks from 0001-01-01.
constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;

// The recorded lines, each split at "#". A last line without its line feed counts like the
// others; the empty rest after the final line feed is no line.
// An edited record may hold anything: at most this many lines are read, each field shown in the
// log and the analytics as printable text of a bounded length.
constexpr size_t kMaxRecordedLines = 32;
constexpr size_t kMaxFieldBytes = 64;

std::string Printable(std::string_view field) {
    std::string out;
    for (char c : field.substr(0, kMaxFieldBytes)) {
        unsigned char u = static_cast<unsigned char>(c);
        // The unsigned value matters: where char is signed, bytes from 0x80 up would be negative
        // and count as control characters. As it is, they pass unchanged, while a tab becomes "?".
        out.push_back(u < 0x20 || u == 0x7f ? '?' : c);
    }
    return out;
}

// The returned views point into the caller's text, which must outlive them; both callers keep it
// in a local string.
std::vector<std::vector<std::string_view>> RecordedLines(std::string_view text, bool logEmpty) {
    std::vector<std::vector<std::string_view>> out;
    auto lines = engine::SplitFields(text, '\n');
    // The extra one allows for the empty rest after the final line feed: 32 complete lines split
    // into 33 parts and pass uncut.
    if (lines.size() > kMaxRecordedLines + 1) {
        engine::Log::Warningf("notification record: {} lines, only the first {} are read", lines.size() - 1,
                              kMaxRecordedLines);
        lines.resize(kMaxRecordedLines);
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) {
            if (logEmpty && i + 1 < lines.size()) engine::Log::Infof("CancelAll:  lines {} is empty", i);
            continue;
        }
        out.push_back(engine::SplitFields(lines[i], '#'));
    }
    return out;
}

} // namespace

// Unix seconds as ticks since year 1: 1.5 seconds after the Unix epoch is kUnixEpochTicks +
// 15,000,000.
int64_t NotificationManager::UtcTicksNow() {
    return kUnixEpochTicks + static_cast<int64_t>(std::llround(engine::Clock::UnixTime() * kTicksPerSecond));
}

void NotificationManager::Awake() {
    if (!instance.Claim(this)) return;
    // The order found here matters, since an entry's index becomes its alert id.
    for (NotificationInfo* info : gameObject()->GetComponentsInChildren<NotificationInfo>(true))
        notifications.emplace_back(info);
}

// The scheduler has to exist before the check at the end, because CancelAll withdraws the old
// alerts through it.
void NotificationManager::Start() {
    if (m_Scheduler) {
        engine::Log::Warning("SimpleNotification java object already initialized... skipping");
    } else if (makeScheduler) {
        m_Scheduler = makeScheduler();
    } else {
        std::string iconFile;
        // An icon that is not a content path or does not exist leaves iconFile empty, and the
        // scheduler is created all the same.
        if (!icon.empty() && engine::Content::IsContentPath(icon)) {
            auto path = engine::Content::root() / icon;
            if (std::filesystem::exists(path)) iconFile = std::filesystem::absolute(path).string();
        }
        m_Scheduler = engine::NotificationScheduler::CreateDesktop(LocaManager::GetString("GAME_TITLE"), iconFile);
    }
    // Reminders left by a game that quit are measured and withdrawn now, as after a minimise.
    if (engine::Prefs::HasKey(PREFS_KEY)) CheckNotifications();
}

void NotificationManager::OnDestroy() {
    instance.Release(this);
}

void NotificationManager::OnApplicationPause(bool paused) {
    if (paused)
        EnableNotifications();
    else
        CheckNotifications();
}

void NotificationManager::OnApplicationQuit() {
    engine::Log::Info("application quit - clearing old notifications and enabling new notifications");
    // A pause may already have scheduled everything; EnableNotifications withdraws that set first,
    // so the delays now count from the quit.
    EnableNotifications();
}

void NotificationManager::EnableNotifications() {
    // Must come before the new record is stored: the ids of the old alerts are read from the
    // record it replaces.
    CancelAll();
    engine::Log::Infof("############################### enable notifications: {}", notifications.size());
    std::string record;
    for (size_t i = 0; i < notifications.size(); ++i) {
        NotificationInfo* info = notifications[i].get();
        if (!info) {
            engine::Log::Infof("EnableNotifications:  notification {} is null", i);
            continue;
        }
        if (!info->isActive) {
            engine::Log::Infof("skipping inactive notification: {}", info->Describe());
            continue;
        }
        engine::Log::Infof("check local notification: {}", info->flurryEventType);
        std::string title = LocaManager::GetString(titleLocaId);
        std::string message = info->GetLocalizedMessage();
        if (message.empty()) {
            engine::Log::Infof("notification string is not set and will be ignored for notification:{}",
                               info->Describe());
            continue;
        }
        engine::Log::Infof("scheduling android alert driven notification with alert id: {}", i);
        // Skipped entries still use up their index: if entry 0 is inactive, entry 1 keeps id 1.
        const int id = static_cast<int>(i);
        if (m_Scheduler) m_Scheduler->Schedule(title, message, info->delaySeconds, id);
        // Widened before multiplying, as a delay of 300 seconds is 3,000,000,000 ticks, too many
        // for a 32-bit int.
        const int64_t due = UtcTicksNow() + static_cast<int64_t>(info->delaySeconds) * kTicksPerSecond;
        // The type must contain neither "#" nor a line feed, or the readers would split the line
        // in the wrong places.
        record += info->flurryEventType + "#" + std::to_string(due) + "#" + std::to_string(id) + "\n";
        engine::Log::Infof("saved time: {}", due);
    }
    engine::Prefs::SetString(PREFS_KEY, record);
    engine::Prefs::Save();
}

void NotificationManager::CheckNotifications() {
    engine::Log::Info("notification check after restarting game...");
    const std::string text = engine::Prefs::GetString(PREFS_KEY);
    const int64_t now = UtcTicksNow();
    const auto lines = RecordedLines(text, false);
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto& fields = lines[i];
        const std::string type = Printable(fields[0]);
        int64_t due = 0, late = 0;
        // The field count is tested first, as fields[1] may not exist. The checked subtraction
        // catches a due time so extreme that the difference does not fit 64 bits.
        if (fields.size() < 2 || !engine::ParseWholeNumber(fields[1], due) || __builtin_sub_overflow(now, due, &late)) {
            engine::Log::Errorf("error parsing long for notification:{}  i:{}",
                                fields.size() < 2 ? std::string() : Printable(fields[1]), i);
            continue;
        }
        // Whole seconds, cut toward zero.
        const int64_t elapsed = late / kTicksPerSecond;
        FlurryHandler::LogEvent("Notification_Return_" + type, "elapsedTime", std::to_string(elapsed));
        // With a delay of 10 seconds, a return after 8.5 gives -1 and counts as too early. A
        // return after 9.5 is cut to 0 and goes on to the next test, where a value equal to
        // userResponseTime is still in time.
        if (elapsed < 0) {
            engine::Log::Info(">>>>>>>> skipping notification");
            FlurryHandler::LogEvent("Notification_ReturnBeforeNotified");
        } else if (elapsed > userResponseTime) {
            engine::Log::Infof(">>>>>>>> restarted app outside of the elapsed time frame:{}  elapsed time:{}", type,
                               elapsed);
            FlurryHandler::LogEvent("Notification_ReturnLate", "eventType", type);
        } else {
            engine::Log::Infof(">>>>>>>> user has restarted the app due to notification of type:{}", type);
            FlurryHandler::LogEvent("Notification_ReturnSuccess", "eventType", type);
        }
    }
    // Also removes the record, so the next check does not report the same reminders again.
    CancelAll();
}

void NotificationManager::CancelAll() {
    engine::Log::Info("cancel android notifications");
    const std::string text = engine::Prefs::GetString(PREFS_KEY);
    const auto lines = RecordedLines(text, true);
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto& fields = lines[i];
        int id = 0;
        // Only the id is needed here, so a line with an unreadable due time is still withdrawn;
        // one without a valid id is passed over and the rest go on.
        if (fields.size() < 3 || !engine::ParseWholeNumber(fields[2], id)) {
            engine::Log::Errorf("error parsing int for notification i:{}", i);
            continue;
        }
        engine::Log::Infof("cancel android alert with id: {}", id);
        if (m_Scheduler)
            m_Scheduler->Cancel(id);
        else
            engine::Log::Error("NotificationManager: javaObject is null, cannot cancel android alert");
    }
    // The record goes as a whole, including lines that gave no id.
    engine::Prefs::DeleteKey(PREFS_KEY);
    engine::Prefs::Save();
}
