/*
 * Checks the text form of a save record in both directions through SaveFormat, working in memory
 * without touching files. kNewRecord holds the exact text expected of a default SaveData, and
 * FullRecord builds a record whose texts, numbers and lists are hard to carry over. The round trip
 * writes that record, reads it back, compares the two and writes again, while PugiPrint lets
 * pugixml print the same text as an independent judge of the layout. The other tests pass in small
 * hand-made inputs and pin down what is kept, mended, skipped or refused.
 */
#include <gtest/gtest.h>

#include <sstream>

#include <pugixml.hpp>

#include "game/save/save_data.h"
#include "game/save/save_format.h"

namespace {

// Compared byte for byte, so the tabs, the space in "<riding />" and the lack of a final line
// break all count. Empty lists still get an element, while unset optional parts such as horses and
// achievementData are left out altogether.
const char* kNewRecord = R"(<?xml version="1.0" encoding="utf-8"?>
<SaveData xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema">
	<name>noname</name>
	<m_xp>0</m_xp>
	<m_money>0</m_money>
	<activeHorseSlot>0</activeHorseSlot>
	<riding />
	<ponyRiding />
	<hasSeenStable>false</hasSeenStable>
	<hasSeenEnergyFullMessage>false</hasSeenEnergyFullMessage>
	<hasSeenWelcomeMessage>false</hasSeenWelcomeMessage>
	<hasSeenRiding>
		<boolean>false</boolean>
		<boolean>false</boolean>
		<boolean>false</boolean>
		<boolean>false</boolean>
		<boolean>false</boolean>
		<boolean>false</boolean>
		<boolean>false</boolean>
		<boolean>false</boolean>
		<boolean>false</boolean>
		<boolean>false</boolean>
		<boolean>false</boolean>
		<boolean>false</boolean>
		<boolean>false</boolean>
		<boolean>false</boolean>
	</hasSeenRiding>
	<hasSeenShopMessage>false</hasSeenShopMessage>
	<hasPurchasedDecoItem>false</hasPurchasedDecoItem>
	<hasSeenSaddleHouseUnlockMessage>false</hasSeenSaddleHouseUnlockMessage>
	<saddleHouseUnlocked>false</saddleHouseUnlocked>
	<purchasedDecoIds />
	<highestKnownDecoId>0</highestKnownDecoId>
	<hasGotLevelMoney>false</hasGotLevelMoney>
	<hasSeenStablePaddockMessage>false</hasSeenStablePaddockMessage>
	<hasSeenStableNameTagMessage>false</hasSeenStableNameTagMessage>
	<hasSeenPaddockInteractMessage>false</hasSeenPaddockInteractMessage>
	<hasSeenPaddockReturnMessage>false</hasSeenPaddockReturnMessage>
	<giftIds />
	<eventCollectedItems>0</eventCollectedItems>
	<eventName />
	<eventDoubled>true</eventDoubled>
	<lastSaveVersion />
</SaveData>)";

// A record with every list filled and awkward values.
SaveData FullRecord() {
    SaveData s;
    s.name = "Hof Müller & <Söhne> 🐴";
    s.m_xp = 640;
    s.m_money = -5;
    // h is last used before the second AddHorse below, so it does not matter whether growing the
    // list moves the horses.
    Horse& h = s.AddHorse(HorseType::Knabstrupper);
    h.horseName = "Blitz \"der Schnelle\"";
    // Indexing entry 3 relies on AddHorse having filled the care records; a Horse read from a file
    // without them has an empty list.
    h.minigames[3].numPlayed = 7;
    h.minigames[3].cooldownSeconds = 33.333332f;
    h.equippedItems = {1, 12, 23, 34, 45};
    h.m_IsOnPaddock = true;
    h.m_TimesRenamed = 2;
    h.SetEnergyRaw(0.1f);
    s.AddHorse(HorseType::PremiumPony).horseName = "";
    // Set before the next call, which works on whichever horse is current.
    s.activeHorseSlot = 1;
    s.GetChallengeInfoForCurrentHorse(3).best.laptime = 12.5f;
    // riding is empty in a new record, so entry 0 exists only because one of the calls above added
    // it.
    s.riding[0].last.gatesCompleted = 4;
    s.ponyRiding.push_back(RidingChallengeInfo{});
    s.UnlockChallenge(2);
    s.hasSeenRiding[5] = true;
    s.achievementData.emplace();
    s.achievementData->travelledDistance = 1e-7f;
    s.achievementData->completedAchievements = {3, 1};
    s.ponyAchievementData.emplace();
    s.ponyAchievementData->travelledDistanceFreeride = 123456.79f;
    s.purchasedDecoIds = std::vector<int>{100, -1};
    s.giftIds = {7};
    s.eventLastCollect = "15.06.2026";
    s.eventName = "Halloween";
    s.eventDoubled = false;
    // A tab is a control character that XML 1.0 allows, so it has to survive the cleaning that
    // drops the forbidden ones.
    s.lastSaveVersion = "1.4\ttab";
    return s;
}

std::string PugiPrint(const std::string& text) {
    pugi::xml_document doc;
    // parse_default drops the XML declaration, and pugixml would then print its own without the
    // encoding attribute, hence the extra flag. EXPECT is used because ASSERT needs a function
    // returning void.
    EXPECT_TRUE(doc.load_string(text.c_str(), pugi::parse_default | pugi::parse_declaration));
    std::ostringstream out;
    doc.save(out, "\t", pugi::format_default, pugi::encoding_utf8);
    std::string s = out.str();
    // pugixml ends its output with a line break and SaveFormat does not, so one is taken off
    // before comparing.
    if (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
}

// The first line where two texts differ, so a failure does not print whole files.
std::string FirstDifference(const std::string& a, const std::string& b) {
    std::istringstream x(a), y(b);
    std::string la, lb;
    for (int line = 1;; ++line) {
        // Both reads happen before either result is tested, which keeps the two streams on the
        // same line. Because getline drops line ends, "a" and "a\n" count as equal here; callers
        // that need exactness also compare the whole text or its size.
        bool ga = static_cast<bool>(std::getline(x, la)), gb = static_cast<bool>(std::getline(y, lb));
        if (!ga && !gb) return "";
        // Comparing the lines alone is not enough. For "a" against "a\na" the second read of x
        // fails and leaves la holding "a", equal to lb, so only ga != gb reveals the extra line.
        if (la != lb || ga != gb) return "line " + std::to_string(line) + ": [" + la + "] vs [" + lb + "]";
    }
}

TEST(SaveFormat, NewRecordIsWrittenExactly) {
    std::string text = SaveFormat::Write(SaveData{});
    EXPECT_EQ(FirstDifference(text, kNewRecord), "");
    EXPECT_EQ(text, kNewRecord);
}

TEST(SaveFormat, FullRecordRoundTripsAndKeepsTheStandardLayout) {
    SaveData s = FullRecord();
    std::string text = SaveFormat::Write(s);
    std::string error;
    auto back = SaveFormat::Read(text, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, s);
    EXPECT_EQ(FirstDifference(SaveFormat::Write(*back), text), "");
    // The layout is what a standard XML printer makes of the same document, byte for byte.
    EXPECT_EQ(FirstDifference(PugiPrint(text), text), "");
    EXPECT_EQ(PugiPrint(text).size(), text.size());
    EXPECT_NE(text.find("<horseType>Knabstrupper</horseType>"), std::string::npos);
    EXPECT_NE(text.find("<minigameType>Brush</minigameType>"), std::string::npos);
    // FullRecord sets a single lap time, 12.5, so this value is what a lap time holds until one is
    // set.
    EXPECT_NE(text.find("<laptime>1E+09</laptime>"), std::string::npos);
    EXPECT_NE(text.find("<horseName />"), std::string::npos);
    EXPECT_NE(text.find("&amp; &lt;Söhne&gt;"), std::string::npos);
}

TEST(SaveFormat, FloatsUseTheShortestTextThatReadsBack) {
    struct Case {
        float value;
        // 33.333332 needs all eight digits: 33.33333 lies closer to the next float below and would
        // read back as that one.
        const char* text;
    } cases[] = {{1e9f, "1E+09"}, {0.1f, "0.1"},   {33.333332f, "33.333332"}, {100, "100"},
                 {0, "0"},        {-2.5f, "-2.5"}, {1e-7f, "1E-07"},          {16777216.0f, "16777216"}};
    for (auto c : cases) {
        EXPECT_EQ(SaveFormat::FormatFloat(c.value), c.text);
        float back = 0;
        ASSERT_TRUE(SaveFormat::ParseFloat(c.text, back));
        EXPECT_EQ(back, c.value) << c.text;
    }
    float v = 0;
    EXPECT_TRUE(SaveFormat::ParseFloat("1e+09", v));
    EXPECT_EQ(v, 1e9f);
    EXPECT_FALSE(SaveFormat::ParseFloat("1,5", v));
}

TEST(SaveFormat, OlderFilesKeepConstructorValuesAndNewerElementsAreSkipped) {
    const char* old = R"(<?xml version="1.0" encoding="utf-8"?>
<SaveData xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema">
  <name>Farm 1</name>
  <m_xp>250</m_xp>
  <horses>
    <Horse>
      <slot>0</slot>
      <horseType>BigBrownHorse</horseType>
      <horseName>Brownie</horseName>
      <energy>55.5</energy>
      <wingSpan>3</wingSpan>
    </Horse>
  </horses>
  <futureFeature><deep>1</deep></futureFeature>
</SaveData>)";
    auto s = SaveFormat::Read(old);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->name, "Farm 1");
    EXPECT_EQ(s->m_xp, 250);
    // The file has no eventDoubled element; true shows that the constructor's value stayed rather
    // than being cleared to false.
    EXPECT_TRUE(s->eventDoubled);
    EXPECT_EQ(s->hasSeenRiding, std::vector<bool>(14, false));
    EXPECT_FALSE(s->unlockedChallenges);
    ASSERT_TRUE(s->horses);
    ASSERT_EQ(s->horses->size(), 1u);
    EXPECT_EQ((*s->horses)[0].energy(), 55.5f);
    // Read leaves missing care records missing; filling them in belongs to the repair done when a
    // slot is loaded.
    EXPECT_TRUE((*s->horses)[0].minigames.empty());
}

TEST(SaveFormat, WhatIsNotASaveRecordIsRefused) {
    // In order: empty, no XML, a wrong root element, a word for a number, a blank enum name, a
    // number beyond the int range and a file that ends early.
    const char* bad[] = {
        "",
        "not xml at all",
        "<?xml version=\"1.0\"?><Other />",
        "<SaveData><m_xp>lots</m_xp></SaveData>",
        "<SaveData><horses><Horse><horseType> </horseType></Horse></horses></SaveData>",
        "<SaveData><m_xp>99999999999</m_xp></SaveData>",
        "<SaveData><name>cut off",
    };
    for (const char* text : bad) {
        std::string error;
        EXPECT_FALSE(SaveFormat::Read(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

// Texts from a hand-edited or hostile file enter the record well-formed, and every written file
// is one that a strict XML 1.0 reader accepts.
TEST(SaveFormat, HostileTextsAreMadeSafeAsTheyEnterTheRecord) {
    // The literal "A\x02" "B" is split because B is a hex digit and would otherwise be taken into
    // the escape.
    struct Case {
        const char* inFile;
        const char* read;
    } cases[] = {
        {"A&#0;B", "AB"},                             // a NUL reference no longer cuts the name
        {"A&#1;B&#x1F;C&#xFFFE;", "ABC"},             // references to forbidden characters go
        {"A\x02" "B", "AB"},                         // so do the raw characters
        {"Ha\xffllo", "Ha\xef\xbf\xbdllo"},            // broken UTF-8 becomes U+FFFD
        {"\xc0\x80x", "\xef\xbf\xbd\xef\xbf\xbdx"},      // an overlong NUL is no NUL
        {"Tom &amp; Jerry &lt;3 &#128052;", "Tom & Jerry <3 \xf0\x9f\x90\xb4"},
        {"&unknown; &", "&unknown; &"},
    };
    for (const Case& c : cases) {
        std::string file = std::string("<SaveData><name>") + c.inFile + "</name><horses><Horse><horseName>" +
                           c.inFile + "</horseName></Horse></horses></SaveData>";
        auto s = SaveFormat::Read(file);
        ASSERT_TRUE(s) << c.inFile;
        EXPECT_EQ(s->name, c.read) << c.inFile;
        EXPECT_EQ((*s->horses)[0].horseName, c.read) << c.inFile;
    }
    // Whatever a record holds, the writer emits no forbidden character or reference.
    SaveData raw;
    // The explicit length is needed because the text holds a NUL. Its six characters plus the
    // literal's own terminator make 7, so two NULs reach the writer and both must vanish.
    raw.name = std::string("x\x01y\0z\xff", 7);
    std::string text = SaveFormat::Write(raw);
    EXPECT_NE(text.find("<name>xyz\xef\xbf\xbd</name>"), std::string::npos);
    // Holds for this record only; the carriage return tried next has to be written as a reference
    // to survive reading.
    EXPECT_EQ(text.find("&#"), std::string::npos);
    raw.name = "a\rb"; // a raw carriage return would come back as a line feed
    EXPECT_EQ(SaveFormat::Read(SaveFormat::Write(raw))->name, "a\rb");
    EXPECT_EQ(SaveData::CleanText(std::string(300, 'a')).size(), SaveData::kMaxTextBytes);
    // The input is 257 bytes long, and the two-byte character at its end is dropped whole, leaving
    // 255.
    EXPECT_EQ(SaveData::CleanText(std::string(255, 'a') + "\xc3\xa4").size(), 255u); // never half a character
}

// Counts no real save comes near are refused with the reason, not kept; an over-long text is
// shortened instead (one hand-edited name does not cost the farm).
TEST(SaveFormat, OversizedListsAndTextsAreRefused) {
    auto repeat = [](const std::string& item, size_t n) {
        std::string out;
        for (size_t i = 0; i < n; ++i) out += item;
        return out;
    };
    struct Case {
        std::string file;
        const char* reason;
    } cases[] = {
        {"<SaveData><horses>" + repeat("<Horse />", SaveData::kMaxHorses + 1) + "</horses></SaveData>",
         "<horses> has more than 64 entries"},
        {"<SaveData><giftIds>" + repeat("<int>1</int>", SaveData::kMaxListEntries + 1) + "</giftIds></SaveData>",
         "<giftIds> has more than 10000 entries"},
        {"<SaveData><riding>" + repeat("<RidingChallengeInfo />", SaveData::kMaxChallengeRecords + 1) +
             "</riding></SaveData>",
         "<riding> has more than 10000 entries"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(SaveFormat::Read(c.file, &error)) << c.reason;
        // The reasons spell out 64 and 10000, so changing a limit in SaveData means changing these
        // texts too.
        EXPECT_EQ(error, c.reason);
    }
    // The limit is inclusive: exactly kMaxHorses entries are accepted, and one more is refused
    // above.
    std::string fine = "<SaveData><horses>" + repeat("<Horse />", SaveData::kMaxHorses) + "</horses></SaveData>";
    EXPECT_TRUE(SaveFormat::Read(fine));
    auto named = SaveFormat::Read("<SaveData><name>" + std::string(SaveData::kMaxTextBytes + 1, 'n') + "</name></SaveData>");
    ASSERT_TRUE(named);
    EXPECT_EQ(named->name, std::string(SaveData::kMaxTextBytes, 'n'));
}

} // namespace
