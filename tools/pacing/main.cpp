// Plays the player profiles over the shipped content and prints their timelines:
//
//     stallora_pacing [--profile child|hour|rider|all] [--every MINUTES] [--summary]
//
// Every profile starts a new farm in a data folder of its own, removed afterwards. The same
// content always prints the same figures.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/core/world.h"
#include "engine/platform/clock.h"
#include "engine/platform/log.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/script_driver.h"
#include "game/core/game.h"
#include "game/core/save_game_helper.h"
#include "game/save/save_game_slot.h"
#include "tools/pacing/pacing.h"
#include "tools/pacing/profiles.h"

namespace fs = std::filesystem;

namespace {

// Plays one profile from a fresh start. The folder, the runtime and the farm are made anew per
// call, so no progress carries over from one profile to the next. If the folder cannot be made,
// the report comes back empty.
pacing::Report PlayOnNewFarm(const pacing::Profile& profile) {
    fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "stallora-pacing-XXXXXX").string();
    // mkdtemp swaps the six X's for a unique ending in the string's own buffer, so from here on
    // `pattern` is the real folder's path.
    if (!mkdtemp(pattern.data())) {
        std::fprintf(stderr, "cannot make a data folder\n");
        return {};
    }
    // Declared outside the block so that it outlives the runtime: the block's end shuts the
    // runtime down before the folder it works in is deleted.
    pacing::Report report;
    {
        engine::RuntimeOptions options;
        options.contentDir = STALLORA_CONTENT_DIR;
        options.dataDir = pattern;
        options.headless = true;
        engine::Runtime runtime(options);
        engine::DateTime noon;
        noon.year = 2026;
        noon.month = 6;
        noon.day = 15;
        noon.hour = 12;
        // A fixed local date keeps the figures independent of the day the tool is run.
        engine::Clock::SetFixedLocal(noon);
        engine::ScriptDriver driver(runtime);
        runtime.world().LoadSceneNow("_main");
        driver.Frames(2);
        SaveGameSlot slot;
        slot.fileName = "savegame1.xml";
        slot.locaId = "SAVESLOT_1";
        SaveGameHelper::CreateNewSaveGame(slot);
        Game::StartPlaying();
        Game::OnNewGameStarted();
        driver.Frames(2);
        report = pacing::Play(profile);
    }
    // The error_code form does not throw, so a folder that cannot be removed does not cost the
    // report.
    std::error_code ec;
    fs::remove_all(pattern, ec);
    return report;
}

} // namespace

// Exit codes: 0 when the profiles played met their targets, 1 when one of them missed a target, 2
// for a wrong option or an unknown profile name.
int main(int argc, char** argv) {
    std::string which = "all";
    int every = 1;
    bool summaryOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--profile") && i + 1 < argc)
            which = argv[++i];
        else if (!std::strcmp(argv[i], "--every") && i + 1 < argc)
            every = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--summary"))
            summaryOnly = true;
        else {
            std::fprintf(stderr, "usage: %s [--profile child|hour|rider|all] [--every MINUTES] [--summary]\n",
                         argv[0]);
            return 2;
        }
    }
    engine::Log::SetLevel(engine::LogLevel::Error);
    std::string summaries;
    bool any = false, missed = false;
    for (const pacing::Profile& p : pacing::Profiles()) {
        if (which != "all" && which != p.name) continue;
        any = true;
        const pacing::Report r = PlayOnNewFarm(p);
        if (!summaryOnly) std::fputs(pacing::Timeline(r, every).c_str(), stdout);
        // Summaries are gathered here and printed last, so they stand together below the long
        // timelines.
        summaries += pacing::Summary(r);
        const std::vector<std::string> misses = pacing::Misses(r);
        for (const std::string& m : misses)
            summaries += "  MISSED: " + m + "\n";
        if (misses.empty()) summaries += "  every target met\n";
        missed = missed || !misses.empty();
    }
    // An unknown name shows only after the loop, when no profile has matched it.
    if (!any) {
        std::fprintf(stderr, "no profile named %s\n", which.c_str());
        return 2;
    }
    std::fputs("== repeating one course at a good rider's times: coins a minute\n", stdout);
    std::string rates;
    {
        // The catalogue alone, outside any farm.
        engine::RuntimeOptions options;
        options.contentDir = STALLORA_CONTENT_DIR;
        options.headless = true;
        std::string pattern = (fs::temp_directory_path() / "stallora-pacing-XXXXXX").string();
        if (mkdtemp(pattern.data())) {
            options.dataDir = pattern;
            engine::Runtime runtime(options);
            // The rate is cut to four characters, not rounded: 3.456789 prints as 3.45 and
            // 12.345678 as 12.3.
            for (auto [id, rate] : pacing::RepeatRates())
                rates += std::to_string(id) + ": " + std::to_string(rate).substr(0, 4) + "  ";
            std::error_code ec;
            fs::remove_all(pattern, ec);
        }
    }
    std::fputs((rates + "\n").c_str(), stdout);
    std::fputs("== summary\n", stdout);
    std::fputs(summaries.c_str(), stdout);
    return missed ? 1 : 0;
}
