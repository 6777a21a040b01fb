#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// What the program learns from and asks of the machine. Headless defaults everywhere; the window
// layer fills in the screen and the way addresses are opened.
class Device {
public:
    // Language and country joined by "_" ("de_DE"), from --locale or LC_ALL / LC_MESSAGES / LANG;
    // "en_US" when nothing usable is set.
    static std::string Locale();
    static void SetLocaleOverride(std::string locale);
    // Turns "de_DE.UTF-8@euro" into "de_DE"; empty for "C" and "POSIX".
    static std::string NormalizeLocale(std::string_view raw);

    // Installed memory in megabytes.
    static int SystemMemoryMB();

    // Screen (window) size in pixels; 1280 x 720 until a window says otherwise.
    static int screenWidth();
    static int screenHeight();
    static void SetScreenSize(int width, int height);
    static float dpi();
    static void SetDpi(float dpi);

    // Whether a network interface other than loopback is up with an address. Tests override it.
    static bool IsNetworkReachable();
    static void SetReachabilityOverride(std::optional<bool> reachable);

    // Opens an http, https or mailto address outside the game (xdg-open, no shell); any other
    // scheme is refused with a warning. False when refused or when it could not be started;
    // every failure, also one the desktop reports later, is listed for TakeFailedUrls.
    static bool OpenURL(std::string_view url);
    // Replaces how allowed addresses are opened (the window layer, tests). The scheme check stays.
    static void SetUrlOpener(std::function<bool(const std::string&)> opener);
    static bool IsAllowedUrl(std::string_view url);
    // Addresses that were handed over but that the desktop then failed to open (xdg-open ended
    // with an error), oldest first; each is given out once.
    static std::vector<std::string> TakeFailedUrls();
    // Called by the opener when it learns later that an address could not be opened.
    static void ReportFailedUrl(std::string url);

    // Puts text on the system clipboard; false when there is none (headless).
    static bool SetClipboardText(const std::string& text);
    static void SetClipboardHandler(std::function<bool(const std::string&)> handler);

    // Full screen or a window. The window layer installs the switch; without a window the wish
    // is only remembered.
    static bool fullscreen();
    static void SetFullscreen(bool on);
    static void SetFullscreenHandler(std::function<void(bool)> handler);
    // The window layer reports the state it is in (F11 changes it too).
    static void NoteFullscreen(bool on);

    // Shows the game's window again and puts it in front (a click on one of its notifications).
    static void BringToFront();
    // How that is done; the window layer installs it.
    static void SetForegroundRequester(std::function<void()> requester);

    // Asks the program to end after the current frame (safe in a signal handler).
    static void Quit();
    static bool quitRequested();
    // Ends the program after the current frame because it cannot go on: the message is logged as
    // an error, shown to the player by the window layer, and the program exits with status 2.
    static void QuitWithError(std::string message);
    // That message, or empty.
    static std::string fatalError();

    static void Reset();
};

} // namespace engine
