#pragma once

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/device.h"
#include "engine/platform/web.h"
#include "engine/render/texture.h"
#include "game/device/app_settings.h"
#include "support/loopback_server.h"
#include "support/test_world.h"

namespace stallora_test {

// The game with its news and cross-promotion servers on a loopback server of the test's own, short
// web timeouts, and links caught instead of opened.
class ServedGame : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        Shorten();
    }
    // The game closed and opened again, on the same data folder and servers.
    void Again() {
        Restart();
        Shorten();
    }
    void Shorten() {
        stallora_test::ShortWebTimeouts();
        CatchLinks();
    }
    void TearDown() override {
        AppSettings::SetFile("");
        TestWorld::TearDown();
    }
    void CatchLinks() {
        engine::Device::SetUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    // Points the deployment settings at the loopback server (or at other addresses).
    void UseServers(const std::string& newsUrl, const std::string& crossUrl, const std::string& social = "") {
        settingsFile = scratchDir() / "settings.jsonc";
        std::ofstream(settingsFile) << "{ \"newsUrl\": \"" << newsUrl << "\", \"newsAppId\": \"stallora3d\", \"crossPromoUrl\": \""
                                    << crossUrl << "\", \"crossPromoAppId\": \"stallora3d\", \"socialUrl\": \"" << social
                                    << "\" }";
        AppSettings::SetFile(settingsFile.string());
    }
    void UseServer() { UseServers(server.url("news.txt"), server.url("crosspromotions/")); }
    // Frames with a short real pause each, until the condition holds (false when it never did).
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 1500) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    static std::string Png(int w, int h, engine::Color c = {0.8f, 0.3f, 0.2f, 1}) {
        engine::Texture t(w, h, c);
        return engine::Picture::EncodePng(t);
    }
    // A news list of the google section with server-form banner lines.
    static std::string NewsList(long long date, const std::vector<std::pair<std::string, std::string>>& appsAndPictures) {
        std::string links, banners;
        int prio = 50;
        for (auto& [app, pic] : appsAndPictures) {
            links += "en|" + app + "|https://example.org/" + app + "|" + std::to_string(prio--) + "\n";
            banners += std::to_string(date) + "|en|" + app + "|" + pic + "|0|1|1|1|1|1|1\n";
        }
        return "*version\n010000\n*date\n" + std::to_string(date) + "\n*links\n[google]\n" + links + "*banner\n" + banners;
    }
    LoopbackServer server;
    std::filesystem::path settingsFile;
    std::vector<std::string> opened;
};

} // namespace stallora_test
