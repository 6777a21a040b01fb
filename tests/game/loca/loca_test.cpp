/*
 * Tests the text tables: lookup by key, broken input, editing and writing, choosing a language
 * from the device, and English standing in for missing texts. The table tests load small XML texts
 * and read them back through the static lookups or the table itself. The language tests set the
 * device locale first and then wake a LocaManager, because it picks its language at that point.
 * The last test needs no world: it gathers the ids named in code and content and looks each one up
 * in every shipped language file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "engine/core/game_object.h"
#include "engine/data/content.h"
#include "engine/platform/storage.h"
#include "engine/platform/device.h"
#include "game/loca/loca_manager.h"
#include "game/loca/loca_table.h"
#include "support/test_world.h"

namespace fs = std::filesystem;

namespace {

class LocaTable : public stallora_test::TestWorld {
protected:
    MarbisTools::LocaManager& table() {
        // The cast is unchecked, so GetEditor must return an object of the concrete class.
        return static_cast<MarbisTools::LocaManager&>(MarbisTools::ILocaManager::GetEditor());
    }
};

TEST_F(LocaTable, LookupsFollowTheKeyRules) {
    ASSERT_TRUE(table().LoadFromText(R"(<?xml version="1.0" encoding="UTF-8"?>
<language id="en">
  <Default>
    <WELCOME_MSG>Welcome!</WELCOME_MSG>
    <A>first line%BREAK%second line</A>
  </Default>
  <Menu><PLAY>Play</PLAY></Menu>
  <characterset>!Wacelmo</characterset>
</language>)"));
    EXPECT_EQ(table().CurrentLocale(), "en");
    // The characterset element stands beside the groups but is no entry, so only the three texts
    // count.
    EXPECT_EQ(table().NumEntries(), 3);
    EXPECT_EQ(LocaManager::GetString("WELCOME_MSG"), "Welcome!");
    EXPECT_EQ(LocaManager::GetString("Default.WELCOME_MSG"), "Welcome!");
    EXPECT_EQ(LocaManager::GetString("Menu.PLAY"), "Play");
    EXPECT_EQ(LocaManager::GetString("A"), "first line\nsecond line");
    // Only the first two parts of a key are used: "Default.A.B" finds Default.A.
    EXPECT_EQ(LocaManager::GetString("Default.A.B"), "first line\nsecond line");
    // A key without a dot is looked up in the group Default, and the marker for a missing text
    // shows the completed key.
    EXPECT_EQ(LocaManager::GetString("NOPE"), "UNKNOWN_LOCA_Default.NOPE");
    EXPECT_EQ(LocaManager::GetString(""), "ERROR");
    EXPECT_TRUE(Logged("empty loca id"));
    EXPECT_TRUE(LocaManager::Exists("WELCOME_MSG"));
    // By the same rule "Menu" means Default.Menu, not the group Menu.
    EXPECT_FALSE(LocaManager::Exists("Menu"));
    EXPECT_EQ(table()["Default"], nullptr);
    // Keys come in file order, not sorted.
    EXPECT_EQ(table().GetKeys(), (std::vector<std::string>{"Default.WELCOME_MSG", "Default.A", "Menu.PLAY"}));
    EXPECT_FALSE(table().GetKeys("Nothing"));
    // A characterset in the file is returned as written, neither sorted nor worked out from the
    // texts: the "P" of "Play" isn't in it.
    EXPECT_EQ(table().GetUsedCharacterSet(), "!Wacelmo");
}

TEST_F(LocaTable, BrokenFilesLogAnErrorAndLeaveAUsableTable) {
    ASSERT_TRUE(table().LoadFromText("<language id='de'><Default><HI>Hallo</HI></Default></language>"));
    // Not XML: the texts loaded before stay.
    EXPECT_FALSE(table().LoadFromText("<language id='de'><Default><HI>Hal"));
    EXPECT_EQ(LocaManager::GetString("HI"), "Hallo");
    // Repeated groups and ids: the first text wins and the rest still loads.
    ASSERT_TRUE(table().LoadFromText(R"(<language id="de">
        <Default><HI>Hallo</HI><HI>Servus</HI></Default>
        <Default><BYE>Tschüss</BYE><HI>Moin</HI></Default></language>)"));
    // "Servus" repeats the id within its group and "Moin" in the repeated group; both lose to the
    // first text, while BYE from the repeated group is still taken.
    EXPECT_EQ(LocaManager::GetString("HI"), "Hallo");
    EXPECT_EQ(LocaManager::GetString("BYE"), "Tschüss");
    EXPECT_TRUE(Logged("Default.HI appears twice"));
    EXPECT_TRUE(Logged("group Default appears twice"));
    // A "." in a name would make the entry unreachable (keys split there): refused with a line,
    // so the table holds only what can be looked up.
    ASSERT_TRUE(table().LoadFromText(R"(<language id="de">
        <Default><A.B>nie</A.B><OK>ja</OK></Default><Menu.Extra><X>nie</X></Menu.Extra></language>)"));
    EXPECT_EQ(table().GetKeys(), (std::vector<std::string>{"Default.OK"}));
    // Logged takes a regular expression, hence the escaped dot.
    EXPECT_TRUE(Logged(R"(entry A.B of group Default has a "\." in its id and could never be looked up; skipped)"));
    EXPECT_TRUE(Logged(R"(group Menu.Extra has a "\." in its name and could never be looked up; skipped)"));
    // Not a loca file at all: an empty table.
    EXPECT_FALSE(table().LoadFromText("<strings><HI>x</HI></strings>"));
    // This differs from the cut-off file above: well-formed XML with the wrong root empties the
    // table, while text that can't be parsed leaves it alone.
    EXPECT_EQ(table().NumEntries(), 0);
    EXPECT_EQ(LocaManager::GetString("HI"), "UNKNOWN_LOCA_Default.HI");
}

TEST_F(LocaTable, EditingAndWritingRoundTrip) {
    auto& edit = MarbisTools::ILocaManager::GetEditor();
    edit.InitNewLocaTable("de");
    EXPECT_FALSE(edit.Set("Menu", "x")); // no entry id for a new group
    EXPECT_FALSE(edit.Set(".X", "x"));   // no group
    // Ids become XML element names when written, and those can't hold a space.
    EXPECT_FALSE(edit.Set("Menu.bad id", "x"));
    EXPECT_TRUE(edit.Set("Menu.PLAY", "Spielen"));
    EXPECT_TRUE(edit.Set("Default.B", "ba"));
    EXPECT_TRUE(edit.Set("Default.A", "ab & <ä>"));
    EXPECT_TRUE(edit.Set("Default.B", "")); // removes the entry
    EXPECT_TRUE(edit.Set("Default.C", "c"));
    // Groups keep the order in which they were first set, so Menu comes before Default.
    EXPECT_EQ(edit.GetLocaGroupNames(), (std::vector<std::string>{"Menu", "Default"}));
    EXPECT_EQ(*edit.GetLocaIDs("Default"), (std::vector<std::string>{"A", "C"}));
    std::string text = edit.SaveToText();
    // Searching backwards from position 0 can only match at the very start, so this means "begins
    // with".
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u) << text;
    // The set is worked out from the remaining texts "Spielen", "ab & <ä>" and "c": each character
    // once, in code point order, so ä comes after the ASCII letters. Markup characters are escaped
    // in the file.
    EXPECT_NE(text.find("<characterset> &amp;&lt;&gt;Sabceilnpä</characterset>"), std::string::npos) << text;

    auto& read = MarbisTools::ILocaManager::Instance();
    ASSERT_TRUE(read.LoadFromText(text));
    EXPECT_EQ(*read["Default.A"], "ab & <ä>");
    EXPECT_EQ(read.CurrentLocale(), "de");
    EXPECT_TRUE(edit.Set("Menu", "")); // removes the group
    EXPECT_EQ(edit.GetLocaGroupNames(), (std::vector<std::string>{"Default"}));

    stallora_test::TempDir dir;
    std::string file = (dir.path() / "loca_de.xml").string();
    // Save returns the character set of what it wrote. With the group Menu gone, the letters found
    // only in "Spielen" are gone too.
    EXPECT_EQ(edit.Save(file), " &<>abcä");
    ASSERT_TRUE(read.Load(file));
    EXPECT_EQ(*read["Default.C"], "c");
}

TEST_F(LocaTable, CharacterSetIsSortedAndUnique) {
    ASSERT_TRUE(table().LoadFromText("<language id='x'><G><A>ba</A><B>ab</B></G></language>"));
    // Without a characterset element the set is worked out from the texts: "ba" and "ab" together
    // give "ab".
    EXPECT_EQ(table().GetUsedCharacterSet(), "ab");
}

TEST_F(LocaTable, DeviceLanguageFallsBackToASupportedOne) {
    // The cases in turn: a region falls back to its plain language; an unsupported language goes
    // to English even when German is listed first; a full locale matches once written as "pt-br";
    // and without English in the list the result is "de".
    struct Case {
        const char* device;
        std::vector<std::string> supported;
        const char* expected;
    } cases[] = {{"de_AT", {"de", "en"}, "de"},
                 {"ja_JP", {"de", "en"}, "en"},
                 {"pt_BR", {"pt-br", "en"}, "pt-br"},
                 {"fr_FR", {"de"}, "de"}};
    for (const Case& c : cases) {
        engine::Device::SetLocaleOverride(c.device);
        engine::GameObject* g = engine::GameObject::Create("Loca");
        // Kept inactive while the fields are filled in, since activating the object makes the
        // component choose its locale from them.
        g->SetActive(false);
        auto* loca = g->AddComponent<LocaManager>();
        loca->supportedLocales = c.supported;
        loca->locale = "de";
        g->SetActive(true);
        EXPECT_EQ(LocaManager::GetLocale(), c.expected) << c.device;
        // Removed at once, so the next case doesn't meet this manager.
        world().DestroyImmediate(g);
    }
    EXPECT_TRUE(Logged(R"(LocaManager: GetFallbackLanguage\(ja-jp\): ja)"));
    EXPECT_TRUE(Logged(R"(set locale: en \(requested locale was: ja-jp\))"));
}

TEST_F(LocaTable, GermanTextsLoadForAGermanDevice) {
    engine::Device::SetLocaleOverride("de_DE");
    LoadScene("_main");
    EXPECT_EQ(LocaManager::GetLocale(), "de");
    EXPECT_EQ(LocaManager::GetString("SAVESLOT_1"), "Hof 1");
}

// A German file cut short, or one that lacks a text, shows the English text for every id it
// lacks instead of the id; the log says what happened.
TEST_F(LocaTable, WhatTheChosenLanguageLacksIsShownInEnglish) {
    const std::string german =
        engine::Storage::ReadFile(fs::path(STALLORA_CONTENT_DIR) / "resources/xml/loca_de.xml").value_or("");
    const size_t slot = german.find("<SAVESLOT_1>");
    ASSERT_NE(slot, std::string::npos);
    // The first case cuts the file in half, which breaks the XML and loses every German text. The
    // second takes out the one element; 13 is the length of its closing tag "</SAVESLOT_1>", so
    // the text after it joins on cleanly.
    struct Case {
        std::string text;
        const char* slotText;
        bool cutShort;
    } cases[] = {
        {german.substr(0, german.size() / 2), "Farm 1", true},
        {german.substr(0, slot) + german.substr(german.find("</SAVESLOT_1>") + 13), "Farm 1", false},
    };
    for (const Case& c : cases) {
        stallora_test::TempDir mirror;
        stallora_test::MirrorContent(mirror.path(), "resources/xml/loca_de.xml", c.text);
        engine::Content::SetRoot(mirror.path());
        // A cached copy of the real file would hide the changed one, so the cache is emptied
        // before the scene loads.
        engine::Content::ClearCache();
        engine::Device::SetLocaleOverride("de_DE");
        // The second case expects the error lines to be absent, so those of the first must go.
        ClearLog();
        LoadScene("_main");
        // The language stays German even when the texts shown are English.
        EXPECT_EQ(LocaManager::GetLocale(), "de");
        EXPECT_EQ(LocaManager::GetString("SAVESLOT_1"), c.slotText);
        EXPECT_TRUE(LocaManager::Exists("SAVESLOT_1"));
        EXPECT_EQ(Logged("loca file is not valid XML .*; no texts are loaded"), c.cutShort);
        EXPECT_EQ(Logged("loca_de could not be read; English stands in for its texts"), c.cutShort);
        EXPECT_FALSE(Logged("keeping the texts loaded before"));
        if (!c.cutShort) {
            // Only the missing text is replaced; its German neighbour stays. The cut file has no
            // German texts left to check.
            EXPECT_EQ(LocaManager::GetString("SAVESLOT_2"), "Hof 2");
        }
        Restart();
    }
}

// Every loca id that code or content names exists in every shipped language.
TEST(LocaFiles, EveryUsedIdExistsInEveryLanguage) {
    const fs::path root = fs::path(STALLORA_CONTENT_DIR).parent_path();
    std::set<std::string> used;
    // Only ids written as a literal inside GetString are found; an id put together at run time
    // isn't checked here.
    std::regex inCode(R"(GetString\(\"([A-Za-z0-9_.]+)\"\))"),
        inContent(R"(\"(?:[A-Za-z]*[lL]ocaId|descrId|horseName)\"\s*:\s*\"([A-Za-z0-9_.]+)\")"),
        // Lists of ids ("locaIds": ["A", "B"]): the list, then each id in it.
        inLists(R"(\"locaIds\"\s*:\s*\[([^\]]*)\])"), listItem(R"(\"([A-Za-z0-9_.]+)\")"),
        inLabels(R"(\"type\"\s*:\s*\"LocaText\"[^}]*\"id\"\s*:\s*\"([A-Za-z0-9_.]+)\")");
    auto scan = [&](const fs::path& dir, const std::regex& re, const char* ext) {
        for (auto& e : fs::recursive_directory_iterator(dir)) {
            if (e.path().extension() != ext) continue;
            std::ifstream in(e.path());
            std::stringstream ss;
            ss << in.rdbuf();
            // The matches point into this string, so it needs a name and must outlive the loop;
            // iterating over a temporary would leave them dangling.
            std::string text = ss.str();
            for (std::sregex_iterator it(text.begin(), text.end(), re), end; it != end; ++it)
                used.insert((*it)[1]);
        }
    };
    scan(root / "game", inCode, ".cpp");
    scan(root / "content", inContent, ".json");
    scan(root / "content", inLabels, ".json");
    std::set<std::string> lists;
    // The scan always adds to used. Swapping parks the ids found so far in lists, lets the scan
    // collect whole list bodies in the emptied set, and the second swap puts both back. Without
    // it, bodies such as "A", "B" would be taken for ids.
    std::swap(lists, used);
    scan(root / "content", inLists, ".json");
    std::swap(lists, used);
    for (const std::string& list : lists)
        for (std::sregex_iterator it(list.begin(), list.end(), listItem), end; it != end; ++it)
            used.insert((*it)[1]);
    // If the folders or patterns stopped matching, the checks below would pass with nothing to
    // look up.
    ASSERT_FALSE(used.empty());
    int files = 0;
    for (auto& e : fs::directory_iterator(root / "content/resources/xml")) {
        if (e.path().filename().string().rfind("loca_", 0) != 0) continue;
        ++files;
        auto& table = MarbisTools::ILocaManager::Instance();
        std::ifstream in(e.path());
        std::stringstream ss;
        ss << in.rdbuf();
        ASSERT_TRUE(table.LoadFromText(ss.str())) << e.path();
        for (const std::string& id : used) {
            // An id without a group belongs to Default: "SAVESLOT_1" becomes "Default.SAVESLOT_1".
            std::string key = id.find('.') == std::string::npos ? "Default." + id : id;
            EXPECT_NE(table[key], nullptr) << key << " missing in " << e.path().filename();
        }
    }
    // Guards against a pass in which no or just one language file was found.
    EXPECT_GE(files, 2);
}

} // namespace
