// The kill test: a worker process saves, imports and deletes farms in the three slots while this
// process kills it (SIGKILL) at random moments, or lets it kill itself at a random step of the
// storage layer. After every kill the slots are loaded the way the game loads them and checked:
// each must hold what the last finished operation left, or what the interrupted one would have
// left; never an older farm (lost), a farm put together from two saves (mixed), a deleted farm
// come back (resurrected) or a file that does not load (unloadable).
//
//   stallora_kill_test [--iterations N] [--seed S] [--max-delay-us U] [--content DIR] [--keep DIR]
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/log.h"
#include "engine/platform/storage.h"
#include "engine/runtime/runtime.h"
#include "game/save/save_data.h"
#include "game/save/save_format.h"
#include "game/save/save_game_manager.h"
#include "game/menus/save_transfer.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSlots = 3;

std::string SlotFile(int slot) { return "savegame" + std::to_string(slot) + ".xml"; }

// A farm whose every part carries its sequence number, so a file mixed from two saves shows.
SaveData MakeRecord(int seq) {
    SaveData s;
    s.name = "Farm " + std::to_string(seq);
    s.m_xp = seq;
    s.m_money = seq % 1000;
    s.hasGotLevelMoney = true;
    static const HorseType breeds[] = {HorseType::BigBrownHorse, HorseType::BigWhiteHorse, HorseType::PremiumPony,
                                       HorseType::Appaloosa,     HorseType::ShireHorse,    HorseType::Quarterhorse,
                                       HorseType::Clydesdale,    HorseType::Mustang,       HorseType::Knabstrupper,
                                       HorseType::Unicorn,       HorseType::Tinker};
    for (HorseType b : breeds) {
        Horse& h = s.AddHorse(b);
        h.horseName = "H" + std::to_string(seq) + "-" + std::to_string(h.slot);
        for (MinigameInfo& m : h.minigames) m.numPlayed = seq;
        h.SetEnergyRaw(static_cast<float>(seq % 100));
    }
    s.activeHorseSlot = seq % 11;
    for (int id = 0; id < 59; ++id) {
        RidingChallengeInfo& info = s.GetChallengeInfoForCurrentHorse(id);
        info.numPlayed = seq;
        info.best.gatesCompleted = seq % 7;
    }
    s.achievementData.emplace();
    s.achievementData->numCollectedCoins = seq;
    s.ponyAchievementData.emplace();
    return s;
}

// ------------------------------------------------------------------ the worker

[[noreturn]] void Worker(int out, const fs::path& data, const fs::path& content, unsigned seed, int firstSeq,
                         int killAtStep) {
    engine::Log::SetLevel(engine::LogLevel::Off);
    auto say = [out](const std::string& line) {
        std::string l = line + "\n";
        // One write per line: the parent reads whole lines even after the kill.
        if (::write(out, l.data(), l.size()) < 0) _exit(3);
    };
    engine::RuntimeOptions options;
    options.contentDir = content;
    options.dataDir = data;
    engine::Runtime runtime(options);
    std::string lockError;
    if (!engine::Storage::LockDataDir(&lockError)) {
        say("E " + lockError);
        _exit(4);
    }
    int orphans = engine::Storage::RemoveOrphanTemporaries(data);
    say("R " + std::to_string(orphans));
    int steps = 0;
    if (killAtStep > 0) {
        engine::Storage::SetFaultHook([&steps, killAtStep](engine::StorageStep, const fs::path&) {
            if (++steps == killAtStep) ::raise(SIGKILL);
            return 0;
        });
    }
    std::mt19937 rng(seed);
    const fs::path source = data.parent_path() / ("import-" + std::to_string(::getpid()) + ".xml");
    for (int seq = firstSeq;; ++seq) {
        int slot = 1 + static_cast<int>(rng() % kSlots);
        unsigned op = rng() % 10; // saves are what the game does most
        bool ok = false;
        if (op < 6) {
            say("B save " + std::to_string(slot) + " " + std::to_string(seq));
            ok = SaveGameManager::WriteSaveGame(MakeRecord(seq), SlotFile(slot));
        } else if (op < 8) {
            std::ofstream(source, std::ios::binary | std::ios::trunc) << SaveFormat::Write(MakeRecord(seq));
            say("B import " + std::to_string(slot) + " " + std::to_string(seq));
            ok = SaveTransfer::ImportSave(source, slot, true) == 0;
        } else {
            say("B delete " + std::to_string(slot) + " 0");
            ok = SaveGameManager::DeleteSaveGame(SlotFile(slot));
        }
        say(ok ? "C" : "F");
    }
}

// ------------------------------------------------------------------ checking

// What a slot holds: nothing (0) or the farm of that sequence number.
using SlotState = int;

struct Tally {
    long iterations = 0, timedKills = 0, stepKills = 0, committed = 0, interrupted = 0, failed = 0;
    long saves = 0, imports = 0, deletes = 0, orphansRemoved = 0;
    long lost = 0, mixed = 0, resurrected = 0, unloadable = 0;
};

struct Op {
    std::string kind;
    int slot = 0;
    int seq = 0;
    bool done = false, ok = false;
};

std::vector<Op> ParseLog(const std::string& text, long& orphans) {
    std::vector<Op> ops;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("R ", 0) == 0) orphans += std::stol(line.substr(2));
        if (line.rfind("B ", 0) == 0) {
            Op op;
            std::istringstream w(line.substr(2));
            w >> op.kind >> op.slot >> op.seq;
            ops.push_back(op);
        } else if ((line == "C" || line == "F") && !ops.empty()) {
            ops.back().done = true;
            ops.back().ok = line == "C";
        }
    }
    return ops;
}

SlotState After(const Op& op) { return op.kind == "delete" ? 0 : op.seq; }

// Checks one slot against what may be there; returns the state found.
SlotState Check(int slot, SlotState committed, std::optional<SlotState> inFlight, Tally& t, std::string& why) {
    auto record = SaveGameManager::LoadSaveGame(SlotFile(slot));
    if (!record) {
        if (SaveGameManager::DoesFileExist(SlotFile(slot))) {
            ++t.unloadable;
            why = "slot " + std::to_string(slot) + " holds a file that does not load";
            return 0;
        }
        if (committed != 0 && inFlight != 0) {
            ++t.lost;
            why = "slot " + std::to_string(slot) + " lost farm " + std::to_string(committed);
        }
        return 0;
    }
    SlotState found = record->m_xp;
    if (!(*record == MakeRecord(found))) {
        ++t.mixed;
        why = "slot " + std::to_string(slot) + " holds a farm mixed from two saves (" + std::to_string(found) + ")";
        return found;
    }
    if (found == committed || (inFlight && found == *inFlight)) return found;
    if (committed == 0 || (inFlight && *inFlight == 0)) {
        ++t.resurrected;
        why = "slot " + std::to_string(slot) + " brought deleted farm " + std::to_string(found) + " back";
    } else {
        ++t.lost;
        why = "slot " + std::to_string(slot) + " holds farm " + std::to_string(found) + " instead of " +
              std::to_string(committed);
    }
    return found;
}

struct Options {
    long iterations = 200;
    unsigned seed = 1;
    long maxDelayUs = 20000;
    fs::path content = STALLORA_CONTENT_DIR;
    fs::path keep;
};

bool ParseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = (a == "--help") ? nullptr : next();
        if (!v) return false;
        if (a == "--iterations") o.iterations = std::atol(v);
        else if (a == "--seed") o.seed = static_cast<unsigned>(std::strtoul(v, nullptr, 10));
        else if (a == "--max-delay-us") o.maxDelayUs = std::atol(v);
        else if (a == "--content") o.content = v;
        else if (a == "--keep") o.keep = v;
        else return false;
    }
    return o.iterations > 0 && o.maxDelayUs > 0;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!ParseArgs(argc, argv, o)) {
        std::fprintf(stderr, "usage: stallora_kill_test [--iterations N] [--seed S] [--max-delay-us U] "
                             "[--content DIR] [--keep DIR]\n");
        return 2;
    }
    engine::Log::SetLevel(engine::LogLevel::Off);
    fs::path root = o.keep.empty() ? fs::temp_directory_path() / ("stallora-kill-" + std::to_string(::getpid()))
                                   : o.keep;
    fs::create_directories(root / "data");
    const fs::path data = root / "data";
    engine::Storage::SetDataDir(data);

    std::mt19937 rng(o.seed);
    std::array<SlotState, kSlots + 1> state{};
    Tally t;
    int nextSeq = 1;
    for (long it = 0; it < o.iterations; ++it) {
        int fds[2];
        if (::pipe(fds) != 0) return 3;
        const bool byStep = rng() % 2 == 0;
        const int killAtStep = byStep ? 1 + static_cast<int>(rng() % 60) : 0;
        const unsigned workerSeed = static_cast<unsigned>(rng());
        pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            Worker(fds[1], data, o.content, workerSeed, nextSeq, killAtStep);
        }
        ::close(fds[1]);
        // Wait for "ready" (the runtime is up), then kill at a random moment.
        std::string log;
        char buf[4096];
        while (log.find('\n') == std::string::npos) {
            ssize_t n = ::read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            log.append(buf, static_cast<size_t>(n));
        }
        int status = 0;
        if (!byStep) {
            std::this_thread::sleep_for(std::chrono::microseconds(rng() % static_cast<unsigned>(o.maxDelayUs)));
        } else {
            // The worker kills itself within a few operations; a late step is cut short here.
            for (int waited = 0; waited < 2000 && ::waitpid(pid, &status, WNOHANG) == 0; ++waited)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
            std::fprintf(stderr, "iteration %ld: the worker did not die by the kill (status %d)\n", it, status);
            return 3;
        }
        for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) log.append(buf, static_cast<size_t>(n));
        ::close(fds[0]);
        if (log.rfind("E ", 0) == 0) {
            std::fprintf(stderr, "the worker could not start: %s", log.c_str() + 2);
            return 3;
        }
        ++t.iterations;
        ++(byStep ? t.stepKills : t.timedKills);

        std::vector<Op> ops = ParseLog(log, t.orphansRemoved);
        std::array<std::optional<SlotState>, kSlots + 1> inFlight{};
        for (const Op& op : ops) {
            if (op.slot < 1 || op.slot > kSlots) continue;
            nextSeq = std::max(nextSeq, op.seq + 1);
            if (!op.done) {
                inFlight[op.slot] = After(op);
                ++t.interrupted;
            } else if (op.ok) {
                state[op.slot] = After(op);
                ++t.committed;
                ++(op.kind == "save" ? t.saves : op.kind == "import" ? t.imports : t.deletes);
            } else {
                // A failure says the old state stays; no failure is expected here, so count it.
                ++t.failed;
                inFlight[op.slot] = After(op);
            }
        }
        for (int slot = 1; slot <= kSlots; ++slot) {
            std::string why;
            state[slot] = Check(slot, state[slot], inFlight[slot], t, why);
            if (!why.empty()) std::fprintf(stderr, "iteration %ld: %s\n", it, why.c_str());
        }
    }
    // What the last kill left behind goes at the next start, like in the game.
    t.orphansRemoved += engine::Storage::RemoveOrphanTemporaries(data);
    std::printf("kill test: %ld iterations (%ld timed kills, %ld at a storage step); %ld operations "
                "finished (%ld saves, %ld imports, %ld deletes), %ld interrupted, %ld failed; "
                "%ld temporary files left by kills removed at start-up\n",
                t.iterations, t.timedKills, t.stepKills, t.committed, t.saves, t.imports, t.deletes, t.interrupted,
                t.failed, t.orphansRemoved);
    std::printf("kill test: %ld lost, %ld mixed, %ld resurrected, %ld unloadable\n", t.lost, t.mixed,
                t.resurrected, t.unloadable);
    if (o.keep.empty()) fs::remove_all(root);
    // A run that never finished nor interrupted an operation checked nothing.
    const bool idle = t.committed == 0 || t.interrupted == 0;
    if (idle)
        std::fprintf(stderr, "kill test: %ld operations finished and %ld interrupted: nothing was tested\n",
                     t.committed, t.interrupted);
    bool bad = t.lost || t.mixed || t.resurrected || t.unloadable || t.failed || idle;
    return bad ? 1 : 0;
}
