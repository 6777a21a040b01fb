#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace engine {

class Runtime;

// Plays a scripted session against a running engine, one command per line ('#' starts a comment).
// Screen coordinates are pixels, origin bottom-left, y up.
//   wait frames N | wait seconds S        advance time (each frame is 1/60 s)
//   tap X Y | tap NAME                    click a point, or the screen point of a named object
//   move X Y                              move the mouse there without pressing (hover)
//   drag X1 Y1 X2 Y2 [FRAMES]             press, move over FRAMES frames (default 10), release
//   swipe left|right|up|down [X Y]        a quick stroke from the centre (or X Y)
//   pinch DELTA                           the mouse wheel, DELTA notches (+ = zoom in)
//   key NAME                              press and release a key ("Escape", "A", "Return"); held
//                                         keys go before a "+" ("Shift+Tab")
//   pad NAME                              press and release a controller button ("A", "B",
//                                         "Up" ... "Right" for the D-pad, "Start")
//   stick X Y [FRAMES]                    hold the left stick at X, Y (-1..1, y up) for FRAMES
//                                         frames (default 1), then let go
//   text STRING                           type text
//   scene NAME                            ask for a scene load
//   expect REGEX [within SECONDS]         a log line since the previous expect matches REGEX
//   screenshot FILE                       save the frame as a PNG (needs a renderer)
//   quality NAME                          switch the rendering quality level (low, medium, high)
//   pause | resume                        the program is minimised (no frames run) or shown again
//   clock forward SECONDS                 the wall clock jumps ahead (hours away from the game)
//   quit                                  end the session successfully
class ScriptDriver {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    explicit ScriptDriver(Runtime& runtime);
    ~ScriptDriver();
    // Runs the script text; false when a command fails (the reason is logged with its line).
    bool Run(const std::string& script, const std::string& fileName = "script");
    bool RunFile(const std::string& path);
    // Set when a command failed: "file:line: reason".
    const std::string& failure() const { return m_failure; }
    int framesRun() const { return m_frames; }
    bool quitRequested() const { return m_quit; }

    // Single actions, for tests that want them without a script.
    void Frames(int n);
    void Seconds(float s);
    void Tap(float x, float y);
    bool TapObject(const std::string& name);
    void Drag(float x1, float y1, float x2, float y2, int frames = 10);
    void Swipe(float x, float y, int direction);
    // A key, or held keys and a key joined by "+" ("Shift+Tab"); false for an unknown name.
    bool Key(const std::string& name, int frames = 1);
    // A controller button; false for an unknown name.
    bool Pad(const std::string& name);
    void Stick(float x, float y, int frames = 1);

private:
    bool Command(const std::vector<std::string>& words, const std::string& line, std::string& error);
    bool Expect(const std::string& pattern, float within, std::string& error);

    Runtime& m_runtime;
    int m_listener = 0;
    std::vector<std::string> m_lines;  // log lines since the previous expectation
    std::string m_failure;
    int m_frames = 0;
    std::chrono::steady_clock::time_point m_lastFrame;
    bool m_quit = false;
};

} // namespace engine
