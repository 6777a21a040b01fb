// Fonts by language, localised labels and the device locale.
#include <gtest/gtest.h>

#include "engine/platform/device.h"
#include "engine/ui/font.h"
#include "engine/ui/gui.h"
#include "engine/ui/text.h"
#include "game/loca/font_manager.h"
#include "game/loca/loca_manager.h"
#include "game/loca/loca_text.h"
#include "game/loca/system_locale_wrapper.h"
#include "support/test_world.h"

namespace {

// The fixture brings up _main before each of its tests. The ASSERTs in SetUp stop a test whose
// scene lacks either singleton, since the bodies dereference both instances unchecked.
class Fonts : public stallora_test::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        LoadScene("_main");
        ASSERT_TRUE(FontManager::instance);
        ASSERT_TRUE(LocaManager::instance);
    }
};

TEST_F(Fonts, WesternLanguagesUseTheStandardFontsOthersTheWideOne) {
    FontManager* fm = FontManager::instance.get();
    for (const char* locale : {"de", "en", "ru", "ja"}) {
        // The locale goes straight into the field instead of through SetLocale, so no language
        // file has to exist for "ru" or "ja". SetLocaChars follows with the new locale in place.
        LocaManager::instance->locale = locale;
        FontManager::SetLocaChars("abc");
        bool standard = std::string(locale) == "de" || std::string(locale) == "en";
        EXPECT_EQ(FontManager::GetFont(FontType::normal), standard ? fm->fontStd : fm->fontUnicode) << locale;
        EXPECT_EQ(FontManager::GetFont(FontType::bold), standard ? fm->fontStdBold : fm->fontUnicodeBold)
            << locale;
        // The named face follows the bold choice of the moment: fontStdBold for "de",
        // fontUnicodeBold for "ru".
        EXPECT_EQ(FontManager::GetBestFont(FontName::CooperBlack), FontManager::GetFont(FontType::bold));
        EXPECT_EQ(FontManager::GetFont(FontType::universal), fm->fontUnicode);
    }
    LocaManager::instance->locale = "de";
    FontManager::SetLocaChars("abc");
    engine::GuiStyle wide, other;
    // With "de" active, SetFont replaces the wide bold font by its standard counterpart and
    // returns true. The counter font has no counterpart to swap, so it stays and the result is
    // false.
    wide.font = fm->fontUnicodeBold;
    other.font = fm->fontCounter;
    EXPECT_TRUE(FontManager::SetFont(wide));
    EXPECT_EQ(wide.font, fm->fontStdBold);
    EXPECT_FALSE(FontManager::SetFont(other));
    EXPECT_EQ(other.font, fm->fontCounter);
    // The digits are always prepared, once each.
    EXPECT_EQ(FontManager::locaChars, "abc0123456789");
    EXPECT_EQ(FontManager::GetFont(FontType::none), nullptr);
}

// Switching the language hands its characters to the fonts and picks that language's fonts.
TEST_F(Fonts, ALanguageSwitchReachesTheFonts) {
    FontManager* fm = FontManager::instance.get();
    ASSERT_EQ(LocaManager::GetLocale(), "en");
    // The English set must lack ü, or finding it after the switch would prove nothing.
    EXPECT_EQ(FontManager::locaChars.find("ü"), std::string::npos);
    LocaManager::SetLocale("de");
    EXPECT_NE(FontManager::locaChars.find("ü"), std::string::npos);
    EXPECT_NE(FontManager::locaChars.find('7'), std::string::npos);

    LocaManager::instance->supportedLocales.push_back("ru"); // no file: the texts stay, the fonts follow
    LocaManager::SetLocale("ru");
    EXPECT_TRUE(Logged("loca file xml/loca_ru not found"));
    EXPECT_EQ(FontManager::GetFont(FontType::normal), fm->fontUnicode);
}

TEST_F(Fonts, ShippedFontsAreInstalledAndDrawBothLanguages) {
    FontManager* fm = FontManager::instance.get();
    for (auto& font : {fm->fontStd, fm->fontStdBold, fm->fontUnicode, fm->fontUnicodeBold}) {
        ASSERT_TRUE(font && font->valid());
        // A char32_t string yields whole code points, so ü is tested once and not as two UTF-8
        // bytes.
        for (char32_t c : std::u32string(U"Zurück äöüß 0123456789"))
            EXPECT_TRUE(font->HasCharacter(c))
                << font->family() << " lacks U+" << std::hex << static_cast<int>(c);
    }
    // A substitute face could hold the same characters, so the family actually resolved is
    // compared too.
    EXPECT_EQ(fm->fontStd->resolvedFamily(), "Comfortaa");
    EXPECT_EQ(fm->fontUnicode->resolvedFamily(), "Noto Sans");
}

TEST_F(Fonts, LocaTextFillsItsLabelOnceOrReportsAMissingLabel) {
    engine::GameObject* g = engine::GameObject::Create("Label");
    // The object stays inactive until id and fontType are set, because LocaText does its work when
    // the object becomes active.
    g->SetActive(false);
    auto* text = g->AddComponent<engine::Text>();
    auto* loca = g->AddComponent<LocaText>();
    loca->id = "BUTTON_PLAY";
    loca->fontType = FontType::bold;
    g->SetActive(true);
    EXPECT_EQ(text->text, "Play");
    EXPECT_EQ(text->font, FontManager::GetFont(FontType::bold));
    // LocaText switches itself off after filling the label.
    EXPECT_FALSE(loca->enabled());

    engine::GameObject* bare = engine::GameObject::Create("Bare");
    bare->SetActive(false);
    bare->AddComponent<LocaText>();
    bare->SetActive(true);
    EXPECT_TRUE(Logged("LocaText: no text component found in Bare"));
}

TEST(SystemLocale, LanguageAndCountryFromTheDevice) {
    // This test has no fixture to clean up after it, so it resets the device itself. EXPECT rather
    // than ASSERT lets Reset run even after a mismatch.
    engine::Device::SetLocaleOverride("de_AT");
    EXPECT_EQ(SystemLocaleWrapper::GetPreferredLocale(), "de_AT");
    engine::Device::Reset();
}

} // namespace
