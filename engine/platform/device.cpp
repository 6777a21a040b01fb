/*
 * Answers questions about the machine, such as locale, memory, screen and network, and carries out
 * requests such as opening an address or quitting. Most of it works on one DeviceState behind S(),
 * whose empty handlers give the headless behaviour until others are installed. S() has no lock and
 * belongs to the main loop. Two things are shared beyond it: g_quit, an atomic that signal
 * handlers may set, and Failed(), a list under a mutex that reaper threads add to. An address
 * passes IsAllowedUrl, then the installed opener or xdg-open, and failures come out of
 * TakeFailedUrls.
 */
#include "engine/platform/device.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <ifaddrs.h>
#include <mutex>
#include <net/if.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <utility>
#include <unistd.h>

#include "engine/core/world.h"
#include "engine/platform/log.h"

extern char** environ;

namespace engine {

namespace {
struct DeviceState {
    std::string localeOverride;
    int width = 1280, height = 720;
    float dpi = 96;
    std::optional<bool> reachable;
    std::function<bool(const std::string&)> opener;
    std::function<void()> foreground;
    std::function<bool(const std::string&)> clipboard;
    std::function<void(bool)> fullscreenHandler;
    bool fullscreen = false;
    std::string fatalError;
};
// Set from signal handlers too, so lock-free and outside the state above.
std::atomic<bool> g_quit{false};
// Stops the build where the atomic would need a lock: a signal handler that interrupted the lock's
// holder would wait for it forever.
static_assert(std::atomic<bool>::is_always_lock_free);
DeviceState& S() {
    static DeviceState s;
    return s;
}

// Filled by reaper threads, emptied on the main loop.
struct FailedUrls {
    std::mutex mutex;
    std::vector<std::string> urls;
};
FailedUrls& Failed() {
    static FailedUrls f;
    return f;
}

bool SpawnXdgOpen(const std::string& url) {
    // The address is handed over as one argument; no shell ever sees it.
    pid_t pid = 0;
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ);
    if (rc != 0) {
        Log::Warningf("cannot start xdg-open for {}", url);
        return false;
    }
    // xdg-open hands over to the desktop and ends soon; reap it off the main loop so neither the
    // frame waits nor a finished child lingers as a zombie.
    std::thread([pid, url] {
        int status = 0;
        // A child killed by a signal counts as failed, just like one with a nonzero exit status.
        // If waitpid itself fails, the outcome is unknown and nothing is reported.
        if (waitpid(pid, &status, 0) == pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
            Device::ReportFailedUrl(url);
    }).detach();
    return true;
}
} // namespace

STALLORA_STATIC_RESET({
    // The screen and the locale are facts of the machine and the command line; keep them.
    S().reachable.reset();
    S().opener = nullptr;
    g_quit = false;
    S().fatalError.clear();
    S().clipboard = nullptr;
    S().fullscreenHandler = nullptr;
    S().fullscreen = false;
    std::lock_guard lock(Failed().mutex);
    Failed().urls.clear();
});

std::string Device::NormalizeLocale(std::string_view raw) {
    std::string s(raw.substr(0, raw.find_first_of(".@")));
    // The suffix is already gone, so "C.UTF-8" also ends up empty, while "pt-BR.UTF-8" goes on to
    // become "pt_BR".
    if (s.empty() || s == "C" || s == "POSIX") return "";
    std::replace(s.begin(), s.end(), '-', '_');
    return s;
}

std::string Device::Locale() {
    if (!S().localeOverride.empty()) return S().localeOverride;
    // A variable that normalises to nothing does not end the search: with LC_ALL "C" and LANG
    // "fr_FR.UTF-8" the result is "fr_FR".
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(var); v && *v) {
            std::string n = NormalizeLocale(v);
            if (!n.empty()) return n;
        }
    return "en_US";
}

void Device::SetLocaleOverride(std::string locale) { S().localeOverride = NormalizeLocale(locale); }

int Device::SystemMemoryMB() {
    long pages = sysconf(_SC_PHYS_PAGES);
    long size = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || size <= 0) return 1024;
    // Widened before multiplying so that a 32-bit long cannot overflow. 4194304 pages of 4096
    // bytes give 16384.
    return static_cast<int>(static_cast<long long>(pages) * size / (1024 * 1024));
}

int Device::screenWidth() { return S().width; }
int Device::screenHeight() { return S().height; }
void Device::SetScreenSize(int w, int h) {
    S().width = std::max(1, w);
    S().height = std::max(1, h);
}
float Device::dpi() { return S().dpi; }
void Device::SetDpi(float d) { S().dpi = d > 0 ? d : 96; }

bool Device::IsNetworkReachable() {
    if (S().reachable) return *S().reachable;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        // ifa_addr is null for an interface without an address, so it is tested before sa_family
        // is read below.
        if (!a->ifa_addr || !(a->ifa_flags & IFF_UP) || !(a->ifa_flags & IFF_RUNNING)) continue;
        if (a->ifa_flags & IFF_LOOPBACK) continue;
        int fam = a->ifa_addr->sa_family;
        if (fam == AF_INET || fam == AF_INET6) {
            up = true;
            break;
        }
    }
    freeifaddrs(list);
    return up;
}

void Device::SetReachabilityOverride(std::optional<bool> r) { S().reachable = r; }

bool Device::IsAllowedUrl(std::string_view url) {
    size_t colon = url.find(':');
    if (colon == std::string_view::npos) return false;
    std::string scheme(url.substr(0, colon));
    for (auto& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme == "mailto") return colon + 1 < url.size();
    if (scheme != "http" && scheme != "https") return false;
    // Control characters and spaces have no place in an address handed to another program.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    return url.substr(colon).starts_with("://") && url.size() > colon + 3;
}

bool Device::OpenURL(std::string_view url) {
    std::string u(url);
    if (!IsAllowedUrl(u)) {
        Log::Warningf("refusing to open \"{}\": only http, https and mailto addresses are opened", u);
        ReportFailedUrl(u);
        return false;
    }
    Log::Infof("opening {}", u);
    // An installed opener that returns false must not also call ReportFailedUrl, or the address
    // would be listed twice. True means only that opening has started.
    bool started = S().opener ? S().opener(u) : SpawnXdgOpen(u);
    // The player is told (the game reads the failures each frame); a later failure of the
    // desktop is reported the same way by the reaper.
    if (!started) ReportFailedUrl(u);
    return started;
}

void Device::SetUrlOpener(std::function<bool(const std::string&)> opener) { S().opener = std::move(opener); }

void Device::BringToFront() {
    if (S().foreground) S().foreground();
}
void Device::SetForegroundRequester(std::function<void()> requester) { S().foreground = std::move(requester); }

void Device::Quit() { g_quit = true; }
void Device::QuitWithError(std::string message) {
    Log::Errorf("the game cannot go on: {}", message);
    // Stored after logging, because the move empties message, and before g_quit is set, so whoever
    // sees the flag finds the text.
    S().fatalError = std::move(message);
    g_quit = true;
}
std::string Device::fatalError() { return S().fatalError; }
bool Device::quitRequested() { return g_quit; }

std::vector<std::string> Device::TakeFailedUrls() {
    std::lock_guard lock(Failed().mutex);
    return std::exchange(Failed().urls, {});
}

void Device::ReportFailedUrl(std::string url) {
    std::lock_guard lock(Failed().mutex);
    Failed().urls.push_back(std::move(url));
}

bool Device::SetClipboardText(const std::string& text) { return S().clipboard && S().clipboard(text); }
void Device::SetClipboardHandler(std::function<bool(const std::string&)> handler) {
    S().clipboard = std::move(handler);
}

bool Device::fullscreen() { return S().fullscreen; }
void Device::SetFullscreen(bool on) {
    // With a handler installed, fullscreen() keeps its old answer until NoteFullscreen reports the
    // new state.
    if (S().fullscreenHandler)
        S().fullscreenHandler(on);
    else
        S().fullscreen = on;
}
void Device::SetFullscreenHandler(std::function<void(bool)> handler) { S().fullscreenHandler = std::move(handler); }
void Device::NoteFullscreen(bool on) { S().fullscreen = on; }


// Also puts the screen size, dpi and locale override back to their defaults and drops the
// installed handlers. g_quit and the failed addresses live outside S() and keep their values.
void Device::Reset() { S() = DeviceState{}; }

} // namespace engine
