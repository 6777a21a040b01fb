#pragma once

#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

namespace engine {

class Runtime;

// What the window's state changes mean for the program's life cycle: it is paused while the
// window is minimised or hidden, and a lost keyboard focus (another window in front) is no pause.
class WindowVisibility {
public:
    enum class Change { Shown, Hidden, Minimized, Restored, Maximized, FocusLost, FocusGained };
    // Takes one change; true when the program should now count as paused.
    bool Apply(Change change);
    bool paused() const { return m_minimized || m_hidden; }

private:
    bool m_minimized = false;
    bool m_hidden = false;
};

// The game's window with its OpenGL 3.3 core context. Feeds mouse, touch, keys and text into
// Input, tells the world about focus changes and asks the device to quit when closed.
class Window {
public:
    // None (logged) when no window or no OpenGL 3.3 context can be had.
    static std::unique_ptr<Window> Open(const std::string& title, int width, int height);
    // Size of the window the runtime opens, "1920x1080"; false (nothing changes) when malformed.
    static bool SetInitialSize(const std::string& size);
    static int initialWidth();
    static int initialHeight();
    // A message box the player must close (an error that ends the game); false when none can show.
    static bool ShowError(const std::string& title, const std::string& message);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Reads pending events; sets the device's screen size.
    void PumpEvents();
    // Waits up to `seconds` for an event, then reads all pending ones (used while minimised).
    void WaitEvents(float seconds);
    void ToggleFullscreen();
    void SetFullscreen(bool on);
    bool vsync() const { return m_vsync; }
    // Whether the window is on a display someone can see (not SDL's offscreen driver).
    bool visibleToPlayer() const;
    int drawableWidth() const;
    int drawableHeight() const;

private:
    Window() = default;
    void HandleEvent(const void* event);
    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    bool m_vsync = false;
    bool m_fullscreen = false;
    WindowVisibility m_visibility;
    // Open game controllers (SDL_GameController*).
    std::vector<void*> m_controllers;
};

// Runs frames in real time (aiming at 60 per second) until something asks to quit. While the
// program is paused no frames run: the world idles, waiting for window events.
void RunRealtimeLoop(Runtime& runtime);

} // namespace engine
