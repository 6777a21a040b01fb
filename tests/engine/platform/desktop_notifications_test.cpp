// Desktop notifications over a private session bus (a dbus-daemon of the test's own) with a
// notification service played by the test: what is shown when, what is withdrawn, and what
// happens where no service or no bus is there.
#include <gtest/gtest.h>

#include <systemd/sd-bus.h>

#include <chrono>
#include <thread>

#include "engine/platform/clock.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "engine/platform/notification_scheduler.h"
#include "support/session_bus.h"
#include "support/test_world.h"

namespace {

using engine::NotificationScheduler;
using stallora_test::FakeService;
using stallora_test::PrivateBus;

double g_now = 1'781'000'000;

class DesktopNotificationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Clock::SetSource([] { return g_now; });
        m_listener = engine::Log::AddListener([this](engine::LogLevel, std::string_view line) {
            log.emplace_back(line);
        });
    }
    void TearDown() override {
        engine::Log::RemoveListener(m_listener);
        engine::Clock::Reset();
        engine::Device::SetForegroundRequester(nullptr);
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    // Polls both sides until `done` holds; false when it never does (a generous bound, not a
    // measured time).
    template <class F> bool Until(NotificationScheduler& s, FakeService* service, F done) {
        for (int i = 0; i < 1000; ++i) {
            s.Poll();
            if (service) service->Process();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    bool Logged(const std::string& text) const {
        for (auto& l : log)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> log;

private:
    int m_listener = 0;
};

TEST_F(DesktopNotificationsTest, DueRemindersAreShownAndWithdrawnOnReturn) {
    PrivateBus bus;
    ASSERT_FALSE(bus.address.empty()) << "dbus-daemon did not start";
    FakeService service(bus.address);
    ASSERT_TRUE(service.ok);
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.address.c_str(), 1);
    auto s = NotificationScheduler::CreateDesktop("Stallora 3D", "/icons/horseshoe.png");
    auto& calls = service.calls;

    s->Schedule("Stallora 3D", "An hour later", 3600, 0);
    s->Schedule("Stallora 3D", "Withdrawn before it is due", 60, 1);
    s->Cancel(1);
    s->Schedule("Stallora 3D", "Right away", 0, 2);
    ASSERT_TRUE(Until(*s, &service, [&] { return !calls.empty(); }));
    EXPECT_EQ(calls, std::vector<std::string>{"notify Stallora 3D /icons/horseshoe.png Stallora 3D Right away"});

    g_now += 3600;
    ASSERT_TRUE(Until(*s, &service, [&] { return calls.size() >= 2; }));
    EXPECT_EQ(calls[1], "notify Stallora 3D /icons/horseshoe.png Stallora 3D An hour later");
    // Nothing more came (the withdrawn one would have been sent before the hour's).
    s->Schedule("Stallora 3D", "sync", 0, 3);
    ASSERT_TRUE(Until(*s, &service, [&] { return calls.size() >= 3; }));
    EXPECT_EQ(calls[2].substr(calls[2].size() - 4), "sync");

    // A click on a shown reminder brings the game back.
    bool front = false;
    engine::Device::SetForegroundRequester([&] { front = true; });
    service.Click(42);
    ASSERT_TRUE(Until(*s, &service, [&] { return front; }));

    // Returning withdraws shown reminders by the service's own numbers.
    s->Cancel(0);
    s->Cancel(2);
    s->Cancel(7); // never scheduled: nothing
    ASSERT_TRUE(Until(*s, &service, [&] { return calls.size() >= 5; }));
    EXPECT_EQ(calls[3], "close 42");
    EXPECT_EQ(calls[4], "close 41");

    // Scheduling an id again replaces what it showed.
    s->Schedule("Stallora 3D", "again", 0, 3);
    ASSERT_TRUE(Until(*s, &service, [&] { return calls.size() >= 7; }));
    EXPECT_EQ(calls[5], "close 43");
    EXPECT_EQ(calls[6].substr(calls[6].size() - 5), "again");
}

// A service that reads markup gets &, < and > escaped; what is sent and logged is capped and has
// no control characters.
TEST_F(DesktopNotificationsTest, BodiesAreEscapedForMarkupAndCapped) {
    for (bool markup : {false, true}) {
        SCOPED_TRACE(markup);
        PrivateBus bus;
        ASSERT_FALSE(bus.address.empty());
        FakeService service(bus.address, markup);
        ASSERT_TRUE(service.ok);
        setenv("DBUS_SESSION_BUS_ADDRESS", bus.address.c_str(), 1);
        auto s = NotificationScheduler::CreateDesktop("Stallora 3D", "");
        s->Schedule("Hay\x1b[31m & oats", "<b>Tom</b> & Jerry\n", 0, 0);
        s->Schedule("Long", std::string(5000, 'x'), 0, 1);
        ASSERT_TRUE(Until(*s, &service, [&] { return service.calls.size() >= 2; }));
        EXPECT_EQ(service.calls[0], markup ? "notify Stallora 3D  Hay [31m & oats &lt;b&gt;Tom&lt;/b&gt; &amp; Jerry "
                                           : "notify Stallora 3D  Hay [31m & oats <b>Tom</b> & Jerry ");
        EXPECT_LT(service.calls[1].size(), 600u);
        for (auto& l : log)
            for (char c : l) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20) << l;
    }
}

// A flood on the bus is worked off a bounded number of messages a poll, so frames go on.
TEST_F(DesktopNotificationsTest, AFloodOfBusMessagesIsHandledAFewAPoll) {
    PrivateBus bus;
    ASSERT_FALSE(bus.address.empty());
    FakeService service(bus.address);
    ASSERT_TRUE(service.ok);
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.address.c_str(), 1);
    auto s = NotificationScheduler::CreateDesktop("Stallora 3D", "");
    s->Schedule("Stallora 3D", "Right away", 0, 0);
    ASSERT_TRUE(Until(*s, &service, [&] { return Logged("desktop notification 0 shown"); }));
    int clicks = 0;
    engine::Device::SetForegroundRequester([&] { ++clicks; });
    for (int i = 0; i < 500; ++i) service.Click(41);
    service.Process();
    sd_bus_flush(service.bus);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    s->Poll();
    EXPECT_GT(clicks, 0);
    EXPECT_LE(clicks, 32);
    ASSERT_TRUE(Until(*s, &service, [&] { return clicks == 500; }));
}

TEST_F(DesktopNotificationsTest, WithoutAServiceOrABusItLogsAndShowsNothing) {
    {
        PrivateBus bus;
        ASSERT_FALSE(bus.address.empty());
        setenv("DBUS_SESSION_BUS_ADDRESS", bus.address.c_str(), 1);
        auto s = NotificationScheduler::CreateDesktop("Stallora 3D", "");
        s->Schedule("Stallora 3D", "Nobody shows this", 0, 0);
        EXPECT_TRUE(Until(*s, nullptr, [&] {
            return Logged("desktop notifications are off: no notification service runs on the session bus");
        }));
        s->Poll();
        s->Cancel(0);
    }
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/stallora-bus", 1);
    auto s = NotificationScheduler::CreateDesktop("Stallora 3D", "");
    EXPECT_TRUE(Logged("desktop notifications are off: no session bus"));
    s->Schedule("Stallora 3D", "Nobody shows this", 0, 0);
    s->Poll();
    s->Cancel(0);
}

} // namespace
