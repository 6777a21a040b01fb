/*
 * Checks the recording of analytics events, the callbacks for connection changes, and objects that
 * are shown or hidden with the connection. Events go from static calls into a file with one JSON
 * object per line, provided a handler component exists. The connection is overridden at the
 * device; OnlineTester notices the change as time passes and tells its listeners. Tests therefore
 * let 1.5 seconds go by after a change before they look at the result.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sys/resource.h>
#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/platform/device.h"
#include "engine/platform/storage.h"
#include "game/core/scene_behaviours.h"
#include "game/device/flurry_handler.h"
#include "game/device/online_tester.h"
#include "support/test_world.h"

namespace {

using DeviceServices = stallora_test::TestWorld;

TEST_F(DeviceServices, AnalyticsEventsAreRecordedAsJsonLinesOnceTheHandlerExists) {
    FlurryHandler::LogEvent("early");
    engine::GameObject::Create("Analytics")->AddComponent<FlurryHandler>();
    FlurryHandler::LogEvent("ShowNews");
    FlurryHandler::LogEvent("PurchasedDeco", "Deco ID", "17");
    FlurryHandler::LogEvent("ratemyapp", {{"starts", "3"}, {"buttonstate", "later"}});
    EXPECT_TRUE(Logged(R"(analytics event: .*"PurchasedDeco")"));

    std::ifstream in(dataDir() / FlurryHandler::fileName);
    std::vector<nlohmann::json> lines;
    // Each line must be a complete JSON object by itself; parse throws on a damaged one and fails
    // the test.
    for (std::string line; std::getline(in, line);)
        lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 3u); // the early event was dropped
    EXPECT_EQ(lines[0]["event"], "ShowNews");
    EXPECT_TRUE(lines[0]["parameters"].empty());
    EXPECT_EQ(lines[1]["parameters"]["Deco ID"], "17");
    EXPECT_EQ(lines[2]["parameters"]["buttonstate"], "later");
}

// A full disk cuts an event short: the write is checked and taken back with a warning; a line torn
// by a crash earlier is skipped by the reader and does not swallow the next event.
TEST_F(DeviceServices, TornAnalyticsLinesAreNeverLeftOrRead) {
    engine::GameObject::Create("Analytics")->AddComponent<FlurryHandler>();
    const auto file = dataDir() / FlurryHandler::fileName;
    FlurryHandler::LogEvent("first");
    // Writing beyond the size limit raises this signal, which ends the process by default.
    // Ignored, it leaves the write to fail with an error that the handler can see.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit tight = old;
    // Leaves room for 20 more bytes, while the event carries a value of 100, so the write must
    // break off in the middle.
    tight.rlim_cur = std::filesystem::file_size(file) + 20;
    setrlimit(RLIMIT_FSIZE, &tight);
    FlurryHandler::LogEvent("does_not_fit", "key", std::string(100, 'v'));
    // Restored at once, because the limit holds for the whole process and would hit other files
    // too.
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_TRUE(Logged("cannot record analytics event does_not_fit"));
    std::string text = engine::Storage::ReadFile(file).value_or("");
    ASSERT_FALSE(text.empty());
    // A final line break means the cut part was taken back and the file ends with a whole event.
    EXPECT_EQ(text.back(), '\n');

    // The temporary stream closes at the end of the statement, so the torn text, which has no line
    // break, is on disk before the next event is written.
    std::ofstream(file, std::ios::app) << R"({"event":"torn by a cra)";
    FlurryHandler::LogEvent("after");
    auto events = FlurryHandler::ReadEvents(file);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].event, "first");
    EXPECT_EQ(events[1].event, "after");
}

TEST_F(DeviceServices, ConnectivityChangesReachEveryListenerOnce) {
    engine::Device::SetReachabilityOverride(true);
    auto* tester = engine::GameObject::Create("Online")->AddComponent<OnlineTester>();
    std::vector<bool> heard;
    OnlineTester::AddCallback([&](bool online) { heard.push_back(online); });
    // Stores the opposite value, so the entries tell which listener was called and in what order.
    int second = OnlineTester::AddCallback([&](bool online) { heard.push_back(!online); });
    Frames(2);
    EXPECT_TRUE(OnlineTester::online);
    EXPECT_TRUE(heard.empty()); // the first reading tells nobody

    engine::Device::SetReachabilityOverride(false); // flight mode on
    Seconds(1.5f);
    // One change gives two entries: false from the first listener and true from the second.
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
    EXPECT_TRUE(Logged("OnlineTester: now offline"));
    OnlineTester::RemoveCallback(second);
    engine::Device::SetReachabilityOverride(true);
    Seconds(1.5f);
    // With the second listener removed, going online adds a single true.
    EXPECT_EQ(heard, (std::vector<bool>{false, true, true}));
    EXPECT_TRUE(tester->isActiveAndEnabled());
}

TEST_F(DeviceServices, ConditionalObjectsFollowTheConnection) {
    // Starts offline, to show that the objects also follow the first reading and not only later
    // changes.
    engine::Device::SetReachabilityOverride(false);
    engine::GameObject::Create("Online")->AddComponent<OnlineTester>();
    engine::GameObject* banner = engine::GameObject::Create("Banner");
    engine::GameObject* notice = engine::GameObject::Create("OfflineNotice");
    auto* onlineOnly = engine::GameObject::Create("A")->AddComponent<ConditionalActive>();
    // The type is left at its default, which shows the objects while online.
    onlineOnly->objects = {banner};
    auto* offlineOnly = engine::GameObject::Create("B")->AddComponent<ConditionalActive>();
    offlineOnly->type = ConditionalActiveType::offline;
    offlineOnly->objects = {notice};
    Frames(2);
    EXPECT_FALSE(banner->activeSelf());
    EXPECT_TRUE(notice->activeSelf());
    engine::Device::SetReachabilityOverride(true);
    Seconds(1.5f);
    EXPECT_TRUE(banner->activeSelf());
    EXPECT_FALSE(notice->activeSelf());
}

} // namespace
