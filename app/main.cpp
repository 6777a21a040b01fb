// The stallora program: reads the command line, starts the engine and runs the frame loop.
#include <CLI/CLI.hpp>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <iostream>
#include <thread>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/data/content.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "engine/platform/storage.h"
#include "engine/render/quality_settings.h"
#include "engine/platform/clock.h"
#include "engine/render/window.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/script_driver.h"
#include "game/core/quality_setter.h"
#include "game/device/app_settings.h"
#include "game/menus/save_transfer.h"

namespace {

std::filesystem::path FindContent(const std::filesystem::path& exe) {
    // Installed next to the program, else the source tree it was built from.
    for (auto dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path())
        if (std::filesystem::exists(dir / "content" / "scenes" / "build.json")) return dir / "content";
    return STALLORA_DEFAULT_CONTENT;
}

// "YYYY-MM-DD" or "YYYY-MM-DDThh:mm", a real day of the calendar.
bool ParseDate(const std::string& text, engine::DateTime& out) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0;
    char tail = 0;
    const int n = std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d%c", &y, &mo, &d, &h, &mi, &tail);
    if (!((n == 3 && text.size() == 10) || (n == 5 && text.size() == 16))) return false;
    static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (y < 1970 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > days[mo - 1] || (mo == 2 && d == 29 && !leap) ||
        h > 23 || mi > 59 || h < 0 || mi < 0)
        return false;
    out = engine::DateTime{};
    out.year = y;
    out.month = mo;
    out.day = d;
    out.hour = h;
    out.minute = mi;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Stallora 3D - care for and ride your horses"};
    bool headless = false;
    std::string dataDir, scene, script, locale, logLevel = "info", contentDir, screenshot, windowSize, appSettings,
        quality, date;
    int frames = -1;
    std::optional<uint64_t> seed;
    bool version = false;
    cli.add_flag("--version", version, "Print the version and build number, then quit");
    cli.add_flag("--headless", headless, "Run without a window (null renderer and audio)");
    cli.add_option("--data-dir", dataDir, "Folder for saves and settings (default $XDG_DATA_HOME/stallora)");
    cli.add_option("--scene", scene, "Scene to start in (default: the first scene of the build list)");
    cli.add_option("--frames", frames, "Run this many frames of 1/60 s, then quit")->check(CLI::NonNegativeNumber);
    cli.add_option("--script", script, "Play a scripted session; exits 1 when an expectation fails")
        ->check(CLI::ExistingFile);
    cli.add_option("--seed", seed, "Start the random source at this number (default: from the clock)");
    cli.add_option("--screenshot", screenshot, "Save the last frame as a PNG (after --frames N)");
    cli.add_option("--window-size", windowSize, "Window size in pixels, for example 1920x1080")
        ->check([](const std::string& v) { return engine::Window::SetInitialSize(v) ? "" : "expected WIDTHxHEIGHT"; });
    cli.add_option("--locale", locale, "Language and country, for example de_DE");
    cli.add_option("--quality", quality, "Rendering quality (default: chosen for the machine, low on software GL)")
        ->check(CLI::IsMember({"low", "medium", "high"}));
    cli.add_option("--log-level", logLevel, "info, warning, error or off")
        ->check(CLI::IsMember({"info", "warning", "error", "off"}));
    cli.add_option("--content", contentDir, "Content folder (default: found beside the program)");
    cli.add_option("--date", date, "Start the wall clock at this local date, YYYY-MM-DD or YYYY-MM-DDThh:mm, and hold it "
                                   "there (seasonal events in tests; a script's clock forward moves it)")
        ->check([](const std::string& text) {
            engine::DateTime d;
            return ParseDate(text, d) ? std::string() : std::string("expected YYYY-MM-DD or YYYY-MM-DDThh:mm");
        });
    cli.add_option("--app-settings", appSettings, "Deployment settings file instead of the content's (servers)")
        ->check(CLI::ExistingFile);
    // Save files in and out of the slots; the program's own options may come on either side.
    cli.fallthrough();
    std::string saveFile;
    int saveSlot = 0;
    bool force = false;
    auto* importSave = cli.add_subcommand("import-save", "Copy a save file (also from the phone version) into a slot");
    importSave->add_option("FILE", saveFile, "The save file to bring in")->required()->check(CLI::ExistingFile);
    // The slot's range is checked against the slot list, which names the slots there are.
    auto* importSlot = importSave->add_option("--slot", saveSlot, "Slot number (default: the first empty slot)");
    importSave->add_flag("--force", force, "Replace a used slot (its previous file stays as the .bak backup)");
    auto* exportSave = cli.add_subcommand("export-save", "Write the save of a slot to a file");
    exportSave->add_option("--slot", saveSlot, "Slot number")->required();
    exportSave->add_option("FILE", saveFile, "Where to write it")->required();
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) return cli.exit(e); // --help
        // Every bad command line ends the same documented way, naming what was wrong.
        std::cerr << "stallora: " << e.what() << "\nRun stallora --help for the options.\n";
        return 2;
    }
    // Past a file-size limit a write fails with "File too large" (reported like a full disk)
    // instead of the process dying without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    // Ctrl+C, a logout or a service stop end the game the way closing its window does: the
    // frame finishes, the quit is announced and the settings are written. A second one ends it
    // at once.
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        std::signal(sig, [](int s) {
            std::signal(s, SIG_DFL);
            engine::Device::Quit();
        });

    engine::LogLevel level{};
    engine::Log::ParseLevel(logLevel, level);
    engine::Log::SetLevel(level);
    if (!locale.empty()) engine::Device::SetLocaleOverride(locale);
    QualitySetter::forcedQuality = quality;
    if (!appSettings.empty()) AppSettings::SetFile(appSettings);

    engine::RuntimeOptions options;
    options.contentDir = contentDir.empty() ? FindContent(std::filesystem::absolute(argv[0]))
                                            : std::filesystem::path(contentDir);
    if (version) {
        // The version the options screen shows, from the same settings file.
        engine::Content::SetRoot(options.contentDir);
        std::printf("Stallora 3D %s (build %d)\n", AppSettings::appVersion().c_str(), AppSettings::buildNumber());
        return 0;
    }
    if (!screenshot.empty() && frames < 0) {
        engine::Log::Error("--screenshot saves the last of --frames N frames: give --frames too (in a script, "
                           "use its screenshot command)");
        return 1;
    }
    options.dataDir = dataDir;
    // Moving saves around needs neither a window nor sound.
    options.headless = headless || *importSave || *exportSave;

    engine::Runtime runtime(options);
    if (!date.empty()) {
        engine::DateTime start;
        ParseDate(date, start);
        engine::Clock::SetFixedLocal(start);
        engine::Log::Infof("the clock starts at {}", start.ToString());
    }
    if (seed)
        engine::Random::Seed(*seed);
    else
        seed = engine::Random::SeedFromClock();
    // Logged either way, so any run can be played again with --seed.
    engine::Log::Infof("random seed: {}", *seed);
    if (*importSave)
        return SaveTransfer::ImportSave(saveFile, importSlot->count() ? std::optional<int>(saveSlot) : std::nullopt,
                                        force);
    if (*exportSave) return SaveTransfer::ExportSave(saveSlot, saveFile);
    // One game per data folder: a second one (or an import) would overwrite this one's saves.
    std::string lockError;
    if (!engine::Storage::LockDataDir(&lockError)) {
        engine::Log::Errorf("cannot start: {}", lockError);
        return 2;
    }
    engine::Storage::RemoveOrphanTemporaries(engine::Storage::DataDir());
    if (scene.empty()) {
        const auto& build = runtime.world().buildScenes();
        if (build.empty()) {
            engine::Log::Error("no scenes in the build list (content/scenes/build.json)");
            return 2;
        }
        scene = build.front();
    }
    if (!screenshot.empty() && !runtime.canScreenshot()) {
        engine::Log::Errorf("--screenshot cannot work: {}", runtime.WhyNoScreenshot());
        return 1;
    }
    // A scene started on its own skips the first scene, which otherwise applies the choice.
    if (!quality.empty()) engine::QualitySettings::SetQualityLevel(quality);
    if (!runtime.Start(scene)) return 2;

    engine::ScriptDriver driver(runtime);
    // A driven run that nobody watches draws only the frames it saves as pictures.
    driver.SetDrawEveryFrame(runtime.framesSeen());
    int status = 0;
    if (!script.empty()) {
        // A scripted session is a test run: links are logged, never handed to the desktop.
        engine::Device::SetUrlOpener([](const std::string&) {
            engine::Log::Info("scripted run: the address is not handed to the desktop");
            return true;
        });
        if (!driver.RunFile(script)) {
            engine::Log::Errorf("expectation failed: {}", driver.failure());
            status = 1;
        }
    } else if (frames >= 0) {
        driver.Frames(frames, !screenshot.empty());
        if (!screenshot.empty() && !runtime.Screenshot(screenshot)) status = 1;
    } else if (!headless) {
        engine::RunRealtimeLoop(runtime);
    } else {
        // Real-time loop at about 60 frames per second until something asks to quit.
        using clock = std::chrono::steady_clock;
        auto last = clock::now();
        while (!engine::Device::quitRequested()) {
            auto now = clock::now();
            float dt = std::chrono::duration<float>(now - last).count();
            last = now;
            runtime.Step(dt);
            std::this_thread::sleep_until(now + std::chrono::microseconds(16667));
        }
    }
    engine::Log::Infof("ran {} frames", driver.framesRun() ? driver.framesRun()
                                                            : static_cast<int>(engine::Time::frameCount));
    if (const std::string fatal = engine::Device::fatalError(); !fatal.empty()) {
        // A player at the window is told why it closed; scripted runs have the log.
        if (!headless && script.empty() && frames < 0) engine::Window::ShowError("Stallora 3D", fatal);
        return 2;
    }
    return status;
}
