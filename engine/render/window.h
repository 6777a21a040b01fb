#pragma once

#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

namespace engine {

class Runtime;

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
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Reads pending events; sets the device's screen size.
    void PumpEvents();
    void ToggleFullscreen();
    void SetFullscreen(bool on);
    bool vsync() const { return m_vsync; }
    int drawableWidth() const;
    int drawableHeight() const;

private:
    Window() = default;
    void HandleEvent(const void* event);
    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    bool m_vsync = false;
    bool m_fullscreen = false;
    // Open game controllers (SDL_GameController*).
    std::vector<void*> m_controllers;
};

// Runs frames in real time (aiming at 60 per second) until something asks to quit.
void RunRealtimeLoop(Runtime& runtime);

} // namespace engine
