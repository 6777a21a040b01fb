#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/platform/device.h"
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
    for (std::string line; std::getline(in, line);)
        lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 3u); // the early event was dropped
    EXPECT_EQ(lines[0]["event"], "ShowNews");
    EXPECT_TRUE(lines[0]["parameters"].empty());
    EXPECT_EQ(lines[1]["parameters"]["Deco ID"], "17");
    EXPECT_EQ(lines[2]["parameters"]["buttonstate"], "later");
}

TEST_F(DeviceServices, ConnectivityChangesReachEveryListenerOnce) {
    engine::Device::SetReachabilityOverride(true);
    auto* tester = engine::GameObject::Create("Online")->AddComponent<OnlineTester>();
    std::vector<bool> heard;
    OnlineTester::AddCallback([&](bool online) { heard.push_back(online); });
    int second = OnlineTester::AddCallback([&](bool online) { heard.push_back(!online); });
    Frames(2);
    EXPECT_TRUE(OnlineTester::online);
    EXPECT_TRUE(heard.empty()); // the first reading tells nobody

    engine::Device::SetReachabilityOverride(false); // flight mode on
    Seconds(1.5f);
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
    EXPECT_TRUE(Logged("OnlineTester: now offline"));
    OnlineTester::RemoveCallback(second);
    engine::Device::SetReachabilityOverride(true);
    Seconds(1.5f);
    EXPECT_EQ(heard, (std::vector<bool>{false, true, true}));
    EXPECT_TRUE(tester->isActiveAndEnabled());
}

TEST_F(DeviceServices, ConditionalObjectsFollowTheConnection) {
    engine::Device::SetReachabilityOverride(false);
    engine::GameObject::Create("Online")->AddComponent<OnlineTester>();
    engine::GameObject* banner = engine::GameObject::Create("Banner");
    engine::GameObject* notice = engine::GameObject::Create("OfflineNotice");
    auto* onlineOnly = engine::GameObject::Create("A")->AddComponent<ConditionalActive>();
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
