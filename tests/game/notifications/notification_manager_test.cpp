// Reminders left on leaving and taken back on returning, against a fake scheduler and the
// replaceable clock: the record, the analytics of a return, and a start after a quit.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/platform/clock.h"
#include "engine/platform/notification_scheduler.h"
#include "engine/platform/prefs.h"
#include "engine/platform/storage.h"
#include "game/device/flurry_handler.h"
#include "game/loca/loca_manager.h"
#include "game/notifications/notification_manager.h"
#include "game/notifications/random_notification.h"
#include "support/test_world.h"

namespace {

// What the scheduler was asked, in order: "schedule 0 10 Title|Message", "cancel 0".
std::vector<std::string> g_calls;

class FakeScheduler final : public engine::NotificationScheduler {
public:
    void Schedule(const std::string& title, const std::string& message, int seconds, int id) override {
        g_calls.push_back("schedule " + std::to_string(id) + " " + std::to_string(seconds) + " " + title + "|" +
                          message);
    }
    void Cancel(int id) override { g_calls.push_back("cancel " + std::to_string(id)); }
};

constexpr double kStart = 1'781'000'000; // a June day in 2026, unix seconds
constexpr int64_t kTicks = 10'000'000;
double g_now = kStart;

class NotificationTest : public stallora_test::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        g_calls.clear();
        g_now = kStart;
        UseFakes();
    }
    void UseFakes() {
        engine::Clock::SetSource([] { return g_now; });
        NotificationManager::makeScheduler = [] { return std::make_unique<FakeScheduler>(); };
        engine::GameObject::Create("Analytics")->AddComponent<FlurryHandler>();
    }
    // A manager with a reminder due after 10 s, one after an hour and one switched off; the
    // texts are fixed ids of the shipped files.
    NotificationManager* MakeManager(bool clearCalls = true) {
        auto* root = engine::GameObject::Create("Notifications");
        auto add = [&](const char* name, const char* type, int delay, bool active) {
            auto* child = engine::GameObject::Create(name);
            child->transform().SetParent(&root->transform(), false);
            auto* n = child->AddComponent<RandomNotification>();
            n->flurryEventType = type;
            n->delaySeconds = delay;
            n->isActive = active;
            n->locaIds = {"NOTIFY_DAY_1"};
        };
        add("Soon", "Soon", 10, true);
        add("Later", "Later", 3600, true);
        add("Off", "Off", 60, false);
        auto* manager = root->AddComponent<NotificationManager>();
        manager->titleLocaId = "GAME_TITLE";
        Frames(1); // Start makes the scheduler
        if (clearCalls) g_calls.clear();
        return manager;
    }
    static int64_t Ticks(double unixSeconds) {
        return 621'355'968'000'000'000 + static_cast<int64_t>(unixSeconds) * kTicks;
    }
    std::vector<AnalyticsEvent> Events() { return FlurryHandler::ReadEvents(dataDir() / FlurryHandler::fileName); }
    bool HasEvent(const std::string& name, const std::string& key = "", const std::string& value = "") {
        for (auto& e : Events())
            if (e.event == name && (key.empty() || (e.parameters.count(key) && e.parameters.at(key) == value)))
                return true;
        return false;
    }
};

TEST_F(NotificationTest, LeavingSchedulesAndRecordsEveryActiveReminderOnce) {
    MakeManager();
    world().SetApplicationPaused(true);
    const std::string texts = LocaManager::GetString("GAME_TITLE") + "|" + LocaManager::GetString("NOTIFY_DAY_1");
    EXPECT_EQ(g_calls, (std::vector<std::string>{"schedule 0 10 " + texts, "schedule 1 3600 " + texts}));
    EXPECT_EQ(engine::Prefs::GetString("NOTIFICATIONS"),
              "Soon#" + std::to_string(Ticks(kStart + 10)) + "#0\nLater#" + std::to_string(Ticks(kStart + 3600)) +
                  "#1\n");
    EXPECT_TRUE(Logged("skipping inactive notification: Off \\(RandomNotification\\)"));

    // Minimised and then closed: the first set is withdrawn before the second is left, so each
    // reminder is pending once.
    g_calls.clear();
    g_now += 5;
    world().SendApplicationQuit();
    ASSERT_EQ(g_calls.size(), 4u);
    EXPECT_EQ(g_calls[0], "cancel 0");
    EXPECT_EQ(g_calls[1], "cancel 1");
    EXPECT_EQ(g_calls[2].rfind("schedule 0 10 ", 0), 0u);
    EXPECT_NE(engine::Prefs::GetString("NOTIFICATIONS").find(std::to_string(Ticks(kStart + 15))), std::string::npos);
    // Written at once: a quit right after must not lose the record.
    auto onDisk = engine::Storage::ReadFile(dataDir() / "prefs.json").value_or("");
    EXPECT_NE(onDisk.find("Soon#"), std::string::npos);
}

// Coming back measures the return against the reminder due after 10 s, then withdraws both.
TEST_F(NotificationTest, ReturningEarlyOnTimeOrLateIsReportedAndEverythingIsCancelled) {
    struct Case {
        double away;
        const char* elapsed;
        const char* outcome;
    };
    const Case cases[] = {
        {5, "-5", "Notification_ReturnBeforeNotified"},
        {10, "0", "Notification_ReturnSuccess"},
        {30, "20", "Notification_ReturnSuccess"},
        {40, "30", "Notification_ReturnSuccess"}, // the last second of the response time
        {41, "31", "Notification_ReturnLate"},
        {86400 + 10, "86400", "Notification_ReturnLate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.away);
        Restart();
        std::filesystem::remove(dataDir() / FlurryHandler::fileName);
        g_now = kStart;
        UseFakes();
        MakeManager();
        world().SetApplicationPaused(true);
        g_now += c.away;
        g_calls.clear();
        world().SetApplicationPaused(false);
        EXPECT_TRUE(HasEvent("Notification_Return_Soon", "elapsedTime", c.elapsed));
        // The outcome for "Soon" is the expected one and no other.
        std::vector<std::string> forSoon;
        for (auto& e : Events())
            if (e.parameters.count("eventType") && e.parameters.at("eventType") == "Soon") forSoon.push_back(e.event);
        if (c.outcome == std::string("Notification_ReturnBeforeNotified")) {
            EXPECT_TRUE(forSoon.empty());
            EXPECT_TRUE(HasEvent(c.outcome));
        } else {
            EXPECT_EQ(forSoon, std::vector<std::string>{c.outcome});
        }
        EXPECT_EQ(g_calls, (std::vector<std::string>{"cancel 0", "cancel 1"}));
        EXPECT_FALSE(engine::Prefs::HasKey("NOTIFICATIONS"));
    }
}

// A game that was quit leaves its record; the next start measures and withdraws it (it used to
// wait for a minimise that might never come).
TEST_F(NotificationTest, AColdStartAfterAQuitMeasuresAndCancelsWhatWasLeft) {
    MakeManager();
    Restart(); // the quit schedules and records
    g_calls.clear();
    g_now = kStart + 25;
    UseFakes();
    MakeManager(false);
    EXPECT_TRUE(Logged("notification check after restarting game..."));
    EXPECT_TRUE(HasEvent("Notification_Return_Soon", "elapsedTime", "15"));
    EXPECT_TRUE(HasEvent("Notification_ReturnSuccess", "eventType", "Soon"));
    EXPECT_TRUE(HasEvent("Notification_ReturnBeforeNotified"));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"cancel 0", "cancel 1"}));
    EXPECT_FALSE(engine::Prefs::HasKey("NOTIFICATIONS"));

    // A start with nothing recorded asks the scheduler nothing.
    Restart();
    engine::Prefs::DeleteKey("NOTIFICATIONS"); // what that quit left
    g_calls.clear();
    UseFakes();
    ClearLog();
    MakeManager(false);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_FALSE(Logged("notification check"));
}

// The record as older or damaged files hold it: a last line without its line feed is cancelled
// like the others, and a bad line is reported and skipped without stopping the rest.
TEST_F(NotificationTest, EveryReadableRecordedLineIsCancelled) {
    auto* manager = MakeManager();
    engine::Prefs::SetString("NOTIFICATIONS", "A#100#0\n\nnothing here\nB#x#1\nC#200#two\nD#300#3");
    manager->CheckNotifications();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"cancel 0", "cancel 1", "cancel 3"}));
    EXPECT_TRUE(Logged("error parsing long for notification:  i:1"));
    EXPECT_TRUE(Logged("error parsing long for notification:x  i:2"));
    EXPECT_TRUE(Logged("error parsing int for notification i:1"));
    EXPECT_TRUE(Logged("error parsing int for notification i:3"));
    EXPECT_TRUE(Logged("CancelAll:  lines 1 is empty"));
    EXPECT_TRUE(HasEvent("Notification_Return_D"));
    EXPECT_FALSE(engine::Prefs::HasKey("NOTIFICATIONS"));
}

// An edited record of thousands of lines with control characters: a bounded number of events, and
// nothing raw in the log or the analytics file.
TEST_F(NotificationTest, AnEditedRecordMakesBoundedPrintableEvents) {
    auto* manager = MakeManager();
    std::string record;
    for (int i = 0; i < 5000; ++i) record += "Evil\x1b[2J\r" + std::to_string(i) + "#100#" + std::to_string(i) + "\n";
    engine::Prefs::SetString("NOTIFICATIONS", record);
    ClearLog();
    manager->CheckNotifications();
    EXPECT_LE(Events().size(), 3u * 32);
    EXPECT_LE(g_calls.size(), 32u);
    EXPECT_TRUE(Logged("notification record: 5000 lines, only the first 32 are read"));
    for (const auto& line : logLines())
        for (char c : line) ASSERT_GE(static_cast<unsigned char>(c), 0x20u) << line;
    for (auto& e : Events()) EXPECT_EQ(e.event.find('\x1b'), std::string::npos) << e.event;
}

TEST_F(NotificationTest, ARandomNotificationSaysOneOfItsTexts) {
    LoadScene("_main");
    Frames(1);
    auto* n = engine::GameObject::Create("R")->AddComponent<RandomNotification>();
    EXPECT_EQ(n->GetLocalizedMessage(), "RandomNotification ERROR");
    EXPECT_TRUE(Logged("no loca ids set in RandomNotification"));
    n->locaIds = {"NOTIFY_WEEK_1", "NOTIFY_WEEK_2"};
    std::set<std::string> seen;
    for (int i = 0; i < 40; ++i) seen.insert(n->GetLocalizedMessage());
    EXPECT_EQ(seen, (std::set<std::string>{"Your farm misses you! Your horses still remember your voice.",
                                           "A whole week! Come back and see how your horses are doing."}));
}

// The shipped reminders come hours after leaving, never within minutes, and each has texts.
TEST_F(NotificationTest, TheShippedRemindersComeAfterHoursWithTheirTexts) {
    LoadScene("_main");
    Frames(1);
    ASSERT_TRUE(NotificationManager::instance);
    const auto& all = NotificationManager::instance->notifications;
    ASSERT_GE(all.size(), 3u);
    for (const auto& ref : all) {
        auto* n = dynamic_cast<RandomNotification*>(ref.get());
        ASSERT_NE(n, nullptr);
        EXPECT_TRUE(n->isActive) << n->name();
        EXPECT_GE(n->delaySeconds, 3600) << n->name();
        EXPECT_GE(n->locaIds.size(), 2u) << n->name();
        EXPECT_EQ(n->GetLocalizedMessage().find("UNKNOWN_LOCA"), std::string::npos) << n->name();
    }
    world().SetApplicationPaused(true);
    ASSERT_EQ(g_calls.size(), all.size());
    for (const std::string& call : g_calls) EXPECT_NE(call.find(" Stallora 3D|"), std::string::npos) << call;
}

} // namespace
