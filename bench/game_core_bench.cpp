// Save files and texts: a full save written and read beside a bare pugixml parse and print of the
// same document, loading a loca file of 2,000 entries, and text lookups.
#include <benchmark/benchmark.h>

#include <sstream>

#include <pugixml.hpp>

#include "engine/platform/log.h"
#include "game/loca/loca_manager.h"
#include "game/loca/loca_table.h"
#include "game/save/save_data.h"
#include "game/save/save_format.h"

namespace {

// 13 horses, 59 challenge records and every list filled.
SaveData FullSave() {
    SaveData s;
    // The ampersand has to be escaped in XML and the umlauts take two bytes each in UTF-8, so the
    // name exercises more than plain copying.
    s.name = "Hof Sonnenschein & Söhne";
    s.m_xp = 16500;
    s.m_money = 1234;
    for (int i = 0; i < 13; ++i) {
        // Gives the types 1, 4, 5, 6 and so on up to 15: i = 0 gives 1, i = 1 gives 4, i = 2 gives
        // 2 + 3 = 5 and i = 12 gives 15. No type comes twice.
        Horse& h = s.AddHorse(static_cast<HorseType>(i < 2 ? (i == 0 ? 1 : 4) : i + 3));
        h.horseName = "Pferd " + std::to_string(i);
        for (int k = 0; k < kMinigameTypeCount; ++k) {
            h.minigames[k].numPlayed = k * i;
            h.minigames[k].cooldownSeconds = 0.1f * static_cast<float>(k);
        }
        h.equippedItems = {100 + i, 200 + i, 300 + i, 400 + i, 500 + i};
        h.SetEnergyRaw(33.333332f);
    }
    for (int i = 0; i < 59; ++i) {
        // Held by reference, so the assignments below change the record inside the save and not a
        // copy.
        RidingChallengeInfo& c = s.GetChallengeInfoForCurrentHorse(i);
        c.numPlayed = i;
        c.best.laptime = 20.5f + static_cast<float>(i);
        c.best.gatesCompleted = i % 7;
        s.UnlockChallenge(i);
    }
    s.ponyRiding = {s.riding[0], s.riding[1]};
    s.achievementData.emplace();
    s.achievementData->completedAchievements = {1, 2, 3, 4, 5, 6, 7, 8};
    s.ponyAchievementData.emplace();
    // The parentheses matter: this is 50 entries of 7, while braces would make a list of the two
    // numbers 50 and 7.
    s.purchasedDecoIds = std::vector<int>(50, 7);
    s.giftIds = {1, 2, 3};
    s.eventLastCollect = "31.10.2026";
    s.eventName = "Halloween18";
    return s;
}

const std::string& FullSaveText() {
    // Written on the first call and kept until the program ends, so callers may hold the reference
    // and share the same document.
    static const std::string text = SaveFormat::Write(FullSave());
    return text;
}

void BM_SaveWriteAndRead(benchmark::State& state) {
    SaveData s = FullSave();
    for (auto _ : state) {
        std::string text = SaveFormat::Write(s);
        auto back = SaveFormat::Read(text);
        benchmark::DoNotOptimize(back);
    }
    // The text is counted once per iteration although it is both written and read, as in the
    // pugixml benchmark, so the two byte rates compare directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FullSaveText().size()));
}
BENCHMARK(BM_SaveWriteAndRead);

// The yardstick: pugixml alone parsing and printing the same document.
void BM_PugixmlParseAndPrint(benchmark::State& state) {
    const std::string& text = FullSaveText();
    struct StringWriter : pugi::xml_writer {
        std::string out;
        void write(const void* data, size_t size) override {
            // pugixml may hand over the document in several pieces, so each one is appended.
            out.append(static_cast<const char*>(data), size);
        }
    };
    for (auto _ : state) {
        pugi::xml_document doc;
        // load_buffer parses a copy and leaves the shared text intact. parse_declaration keeps the
        // <?xml ...?> line, which parse_default alone would drop.
        doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_declaration);
        StringWriter w;
        w.out.reserve(text.size() + 16);
        doc.save(w, "\t", pugi::format_default, pugi::encoding_utf8);
        benchmark::DoNotOptimize(w.out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_PugixmlParseAndPrint);

void BM_SaveWrite(benchmark::State& state) {
    SaveData s = FullSave();
    for (auto _ : state)
        benchmark::DoNotOptimize(SaveFormat::Write(s));
}
BENCHMARK(BM_SaveWrite);

void BM_SaveRead(benchmark::State& state) {
    const std::string& text = FullSaveText();
    for (auto _ : state)
        benchmark::DoNotOptimize(SaveFormat::Read(text));
}
BENCHMARK(BM_SaveRead);

std::string LocaText(int entries) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<language id=\"de\">\n";
    const char* groups[] = {"Default", "Menu", "Horses", "Riding"};
    for (int g = 0; g < 4; ++g) {
        out << "  <" << groups[g] << ">\n";
        // Each group gets a quarter, rounded down: 2000 gives TEXT_0 to TEXT_499 in all four,
        // while 2003 would still give 2000 entries. The same ids recur in every group, so only the
        // group name tells them apart.
        for (int i = 0; i < entries / 4; ++i)
            out << "    <TEXT_" << i << ">Ein ganz gewöhnlicher Satz Nummer " << i
                << " mit Umlauten äöü%BREAK%und einer zweiten Zeile.</TEXT_" << i << ">\n";
        out << "  </" << groups[g] << ">\n";
    }
    out << "</language>\n";
    return out.str();
}

void BM_LocaLoad2000(benchmark::State& state) {
    engine::Log::SetLevel(engine::LogLevel::Off);
    std::string text = LocaText(2000);
    for (auto _ : state) {
        // A new table per iteration makes every load start empty; its destruction is timed too.
        MarbisTools::LocaManager table;
        benchmark::DoNotOptimize(table.LoadFromText(text));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LocaLoad2000);

void BM_GetString(benchmark::State& state) {
    // GetString is called without a table, so the texts go into the shared instance first.
    MarbisTools::ILocaManager::Instance().LoadFromText(LocaText(2000));
    // A mix of ids: without a group, with one, the last entry of a group (499) and one that
    // LocaText does not write. The loop takes them in turn, so the result is an average over the
    // five.
    const std::string ids[] = {"TEXT_17", "Default.TEXT_400", "Menu.TEXT_3", "Riding.TEXT_499", "MISSING_ID"};
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(LocaManager::GetString(ids[i++ % 5]));
}
BENCHMARK(BM_GetString);

} // namespace
