// The deployment settings: every field that reads right counts even when another does not, and
// the warnings name the file that was read.
#include <gtest/gtest.h>

#include <fstream>

#include "game/device/app_settings.h"
#include "support/test_world.h"

namespace {

// Points AppSettings at small hand-written files and checks both what its getters return and what
// gets logged. Write puts the text in the test's data directory and then names that file to
// AppSettings, so the getters called afterwards answer from it. The chosen file is static state
// shared by all tests, which is why TearDown sets it again before the world goes.
class AppSettingsTest : public stallora_test::TestWorld {
protected:
    void TearDown() override {
        AppSettings::SetFile("");
        TestWorld::TearDown();
    }
    std::string Write(const std::string& text) {
        std::string file = (dataDir() / "given-settings.jsonc").string();
        // The unnamed stream closes at the end of this statement, so the whole text is on disk
        // before SetFile names it.
        std::ofstream(file) << text;
        AppSettings::SetFile(file);
        return file;
    }
};

TEST_F(AppSettingsTest, AWronglyTypedFieldKeepsEveryOtherField) {
    const std::string file = Write(R"({ "newsUrl": "http://127.0.0.1:9/news.txt", "newsAppId": 17,
        "crossPromoUrl": "http://127.0.0.1:9/crosspromotions/", "buildNumber": "seven",
        // a comment, as in the shipped file
        "redirectHosts": ["cdn.example"], "storeAppId": null })");
    EXPECT_EQ(AppSettings::newsUrl(), "http://127.0.0.1:9/news.txt");
    EXPECT_EQ(AppSettings::crossPromoUrl(), "http://127.0.0.1:9/crosspromotions/");
    EXPECT_EQ(AppSettings::newsAppId(), "");
    EXPECT_EQ(AppSettings::buildNumber(), 1);
    EXPECT_EQ(AppSettings::redirectHosts(), std::vector<std::string>{"cdn.example"});
    EXPECT_EQ(AppSettings::storeAppId(), "");
    EXPECT_TRUE(Logged("the settings file " + file + ": \"newsAppId\" is a number"));
    EXPECT_TRUE(Logged("the settings file " + file + ": \"buildNumber\" is a string"));
    EXPECT_FALSE(Logged("app_settings.jsonc"));
}

TEST_F(AppSettingsTest, AnUnreadableFileIsNamedAndTheBuiltInSettingsHold) {
    struct Case {
        const char* text;
        const char* says;
    };
    // The first text breaks off after a key and cannot be parsed; the other two are valid JSON but
    // no object, hence the different message.
    const Case cases[] = {{"{ \"newsUrl\": ", "cannot be read"}, {"[1, 2]", "holds no settings"}, {"\"text\"", "holds no settings"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The path is the same in each round, so without this the third case would pass on the
        // second one's message.
        ClearLog();
        const std::string file = Write(c.text);
        EXPECT_EQ(AppSettings::newsUrl(), "");
        EXPECT_EQ(AppSettings::supportEmail(), "support@stallora.example");
        EXPECT_TRUE(Logged("the settings file " + file + " " + c.says));
    }
}

} // namespace
