/*
 * Plays the game from a text script whose lines feed input, move frames on or check the log. Run
 * splits each line and hands it to Command, which validates the arguments and calls methods such
 * as Tap, Drag, Key and Expect; the input methods feed Input and advance the world through Frames.
 * A log listener collects lines in m_lines from construction on, and Expect consumes them in
 * order. The first failing command ends the script and leaves its position in m_failure.
 */
#include "engine/runtime/script_driver.h"

// Must be defined before pcre2.h is included: it selects the 8-bit functions, which match
// std::string.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <sstream>
#include <thread>

#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/gestures.h"
#include "engine/input/input.h"
#include "engine/platform/clock.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "engine/platform/storage.h"
#include "engine/platform/web.h"
#include "engine/render/quality_settings.h"
#include "engine/runtime/runtime.h"

namespace engine {

namespace {

std::vector<std::string> SplitWords(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

// Limits that keep every number a script gives inside what the driver can count.
constexpr float kMaxWaitFrames = 10'000'000;   // about 46 hours of play
constexpr float kMaxWaitSeconds = 100'000;     // about 28 hours
constexpr float kMaxDragFrames = 100'000;
constexpr size_t kMaxPatternBytes = 1000;
constexpr float kMaxClockForward = 366 * 86400; // a year away

// A finite number and nothing else ("nan" and "inf" would break the camera for the session).
bool ToFloat(const std::string& s, float& out) {
    // std::stof reads as far as it can and throws when there is no number or it does not fit.
    // Comparing `used` with the length rejects leftovers: "1.5x" uses 3 of 4 characters.
    try {
        size_t used = 0;
        out = std::stof(s, &used);
        return used == s.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}

bool ToSeed(const std::string& s, uint64_t& out) {
    // The digit check comes first because std::stoull accepts a minus sign and wraps: "-1" would
    // become 18446744073709551615.
    if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos) return false;
    try {
        out = std::stoull(s);
        return true;
    } catch (...) {
        return false; // too large
    }
}

// A log-line matcher that cannot overflow the stack: PCRE2 backtracks on the heap, refuses deep
// nesting when compiling and gives up past a match limit.
class LineMatcher {
public:
    bool Compile(const std::string& pattern, std::string& error) {
        int code = 0;
        PCRE2_SIZE offset = 0;
        // PCRE2_MATCH_INVALID_UTF lets a log line with broken UTF-8 be searched instead of ending
        // the match with an error.
        m_code.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                   PCRE2_UTF | PCRE2_MATCH_INVALID_UTF, &code, &offset, nullptr));
        if (!m_code) {
            PCRE2_UCHAR text[256];
            pcre2_get_error_message(code, text, sizeof text);
            error = "bad regular expression '" + pattern + "': " + reinterpret_cast<const char*>(text) + " at " +
                    std::to_string(offset);
            return false;
        }
        m_data.reset(pcre2_match_data_create_from_pattern(m_code.get(), nullptr));
        m_context.reset(pcre2_match_context_create(nullptr));
        // These limits make Search give up on a costly pattern; the heap limit is counted in KiB,
        // so it comes to 64 MiB.
        pcre2_set_match_limit(m_context.get(), 1'000'000);
        pcre2_set_heap_limit(m_context.get(), 64 * 1024); // KiB
        return true;
    }
    // Whether the line matches; a pattern that hits the limits counts as no match.
    bool Search(const std::string& line) const {
        int rc = pcre2_match(m_code.get(), reinterpret_cast<PCRE2_SPTR>(line.data()), line.size(), 0, 0,
                             m_data.get(), m_context.get());
        // No match is an ordinary result; other negative codes are failures, among them the
        // limits. m_warned keeps it to one warning per matcher, since Expect searches the same
        // lines again after each frame it waits.
        if (rc < 0 && rc != PCRE2_ERROR_NOMATCH && !m_warned) {
            m_warned = true;
            Log::Warning("expect: a line could not be matched within the matcher's limits");
        }
        return rc >= 0;
    }

private:
    struct FreeCode {
        void operator()(pcre2_code* c) const { pcre2_code_free(c); }
    };
    struct FreeData {
        void operator()(pcre2_match_data* d) const { pcre2_match_data_free(d); }
    };
    struct FreeContext {
        void operator()(pcre2_match_context* c) const { pcre2_match_context_free(c); }
    };
    std::unique_ptr<pcre2_code, FreeCode> m_code;
    std::unique_ptr<pcre2_match_data, FreeData> m_data;
    std::unique_ptr<pcre2_match_context, FreeContext> m_context;
    mutable bool m_warned = false;
};

// The rest of the line after the first `skip` words, as typed.
std::string RestOfLine(const std::string& line, size_t skip) {
    // Each turn steps over blanks and then one word. For "tap UI/Button Bar/Play" with skip 1, pos
    // goes from 0 to 3 and then to 4, giving "UI/Button Bar/Play" with its inner space intact. A
    // line without further words gives an empty string.
    size_t pos = 0;
    for (size_t i = 0; i < skip; ++i) {
        pos = line.find_first_not_of(" \t", pos);
        pos = line.find_first_of(" \t", pos);
        if (pos == std::string::npos) return "";
    }
    pos = line.find_first_not_of(" \t", pos);
    return pos == std::string::npos ? "" : line.substr(pos);
}

// Looks up the part before the first slash in the world and takes the rest as a path below it:
// "UI/Button Bar/Play" finds UI, then "Button Bar/Play" from its transform. Null when either step
// fails.
GameObject* FindByName(World& world, const std::string& name) {
    auto slash = name.find('/');
    GameObject* root = world.FindObject(name.substr(0, slash));
    if (!root || slash == std::string::npos) return root;
    Transform* t = root->transform().Find(name.substr(slash + 1));
    return t ? t->gameObject() : nullptr;
}

} // namespace

ScriptDriver::ScriptDriver(Runtime& runtime) : m_runtime(runtime) {
    // The listener captures `this` and copies each line into m_lines. The destructor must remove
    // it, or later logging would reach a dead driver.
    m_listener = Log::AddListener([this](LogLevel, std::string_view line) { m_lines.emplace_back(line); });
}

ScriptDriver::~ScriptDriver() { Log::RemoveListener(m_listener); }

// Game time in a script passes through here. A turn spent paused counts towards n but not towards
// m_frames, so a wait in a paused program still ends. A quit request stops the loop early.
void ScriptDriver::Frames(int n) {
    for (int i = 0; i < n && !Device::quitRequested(); ++i) {
        // A paused program runs no frames, as in the window's loop; waiting only idles.
        if (m_runtime.world().applicationPaused()) {
            // Away for a frame's real time, so that what answers from outside (the desktop) can.
            const auto until = std::chrono::steady_clock::now() + std::chrono::duration<float>(kFrame);
            m_runtime.world().IdleWhilePaused(kFrame);
            std::this_thread::sleep_until(until);
            continue;
        }
        // While a web request is under way frames keep to real time: a scripted second is a
        // second for the server too, not a fraction of a millisecond.
        if (Web::pending() > 0) std::this_thread::sleep_until(m_lastFrame + std::chrono::duration<float>(kFrame));
        m_lastFrame = std::chrono::steady_clock::now();
        m_runtime.Step(kFrame);
        ++m_frames;
    }
}

// Rounds to the nearest frame and asks for at least one, so "wait seconds 0" still moves the game
// on by a frame.
void ScriptDriver::Seconds(float s) { Frames(std::max(1, static_cast<int>(std::lround(s / kFrame)))); }

// Press and release go into separate frames, so the game sees the button held for one frame and
// let go in the next.
void ScriptDriver::Tap(float x, float y) {
    Input::FeedMouseMove({x, y});
    Input::FeedMouseButton(0, true);
    Frames(1);
    Input::FeedMouseButton(0, false);
    Frames(1);
}

bool ScriptDriver::TapObject(const std::string& name) {
    GameObject* g = FindByName(m_runtime.world(), name);
    if (!g || !g->activeInHierarchy()) return false;
    auto p = LocateOnScreen(*g);
    if (!p) return false;
    Tap(p->x, p->y);
    return true;
}

// Takes frames + 2 in all: one for the press at the start, one for each step and one for the
// release. With x from 0 to 100 in 4 steps the pointer visits 25, 50, 75 and 100, so the release
// happens at the end point.
void ScriptDriver::Drag(float x1, float y1, float x2, float y2, int frames) {
    frames = std::max(1, frames);
    Input::FeedMouseMove({x1, y1});
    Input::FeedMouseButton(0, true);
    Frames(1);
    for (int i = 1; i <= frames; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(frames);
        Input::FeedMouseMove({x1 + (x2 - x1) * t, y1 + (y2 - y1) * t});
        Frames(1);
    }
    Input::FeedMouseButton(0, false);
    Frames(1);
}

void ScriptDriver::Swipe(float x, float y, int direction) {
    // 200 px in 6 frames: well above the swipe speed and length thresholds.
    Vector2 d(0);
    // Positions count upwards from the bottom, so up adds to y. From (400, 300) a swipe left ends
    // at (200, 300), moving about 33 px per frame.
    if (direction == SwipeRight) d = {200, 0};
    if (direction == SwipeLeft) d = {-200, 0};
    if (direction == SwipeUp) d = {0, 200};
    if (direction == SwipeDown) d = {0, -200};
    Drag(x, y, x + d.x, y + d.y, 6);
}

namespace {
// "Shift+Tab" -> LeftShift, Tab; empty when a part is not a key.
std::vector<KeyCode> KeyChord(const std::string& name) {
    std::vector<KeyCode> keys;
    size_t start = 0;
    while (start <= name.size()) {
        size_t plus = name.find('+', start);
        std::string part = name.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        KeyCode k = part == "Shift" ? KeyCode::LeftShift : part == "Ctrl" ? KeyCode::LeftControl : KeyFromName(part);
        if (k == KeyCode::None) return {};
        keys.push_back(k);
        if (plus == std::string::npos) break;
        start = plus + 1;
    }
    return keys;
}
} // namespace

bool ScriptDriver::Key(const std::string& name, int frames) {
    std::vector<KeyCode> keys = KeyChord(name);
    if (keys.empty()) return false;
    for (KeyCode k : keys)
        Input::FeedKey(k, true);
    Frames(std::max(1, frames));
    // Released in reverse, so for "Shift+Tab" Tab goes up before Shift. The extra frame afterwards
    // lets the game see the release.
    for (auto it = keys.rbegin(); it != keys.rend(); ++it)
        Input::FeedKey(*it, false);
    Frames(1);
    return true;
}

bool ScriptDriver::Pad(const std::string& name) {
    GamepadButton b = GamepadButtonFromName(name);
    if (b == GamepadButton::None) return false;
    Input::FeedGamepadButton(b, true);
    Frames(1);
    Input::FeedGamepadButton(b, false);
    Frames(1);
    return true;
}

void ScriptDriver::Stick(float x, float y, int frames) {
    Input::FeedGamepadAxis(GamepadAxis::LeftX, x);
    Input::FeedGamepadAxis(GamepadAxis::LeftY, y);
    Frames(std::max(1, frames));
    Input::FeedGamepadAxis(GamepadAxis::LeftX, 0);
    Input::FeedGamepadAxis(GamepadAxis::LeftY, 0);
    Frames(1);
}

bool ScriptDriver::Expect(const std::string& pattern, float within, std::string& error) {
    if (pattern.size() > kMaxPatternBytes) {
        error = "the regular expression is longer than " + std::to_string(kMaxPatternBytes) + " characters";
        return false;
    }
    if (!(within >= 0 && within <= kMaxWaitSeconds)) {
        error = "within takes 0 to " + std::to_string(static_cast<int>(kMaxWaitSeconds)) + " seconds";
        return false;
    }
    LineMatcher re;
    if (!re.Compile(pattern, error)) return false;
    const int maxFrames = static_cast<int>(std::lround(within / kFrame));
    // Looks before it waits: with `within` 0 the lines collected so far are searched once and no
    // frame runs. Otherwise one frame passes between searches, up to maxFrames.
    for (int waited = 0;; ++waited) {
        for (size_t i = 0; i < m_lines.size(); ++i)
            if (re.Search(m_lines[i])) {
                // Drops the matching line and those before it, so successive expects must match in
                // log order. From lines A, B, C an expect for B leaves C; a failed expect removes
                // nothing.
                m_lines.erase(m_lines.begin(), m_lines.begin() + static_cast<long>(i) + 1);
                return true;
            }
        if (waited >= maxFrames || Device::quitRequested()) break;
        Frames(1);
    }
    error = "no log line matched '" + pattern + "'";
    return false;
}

// `w` holds the words of the line and must not be empty; the line itself is passed as well for
// arguments in which blanks count. A false return comes with a text in `error`.
bool ScriptDriver::Command(const std::vector<std::string>& w, const std::string& line, std::string& error) {
    const std::string& cmd = w[0];
    float a = 0, b = 0, c = 0, d = 0;
    auto usage = [&](const char* text) {
        error = std::string("usage: ") + text;
        return false;
    };
    if (cmd == "wait") {
        if (w.size() == 3 && w[1] == "frames" && ToFloat(w[2], a) && a >= 0 && a <= kMaxWaitFrames)
            return Frames(static_cast<int>(a)), true;
        if (w.size() == 3 && w[1] == "seconds" && ToFloat(w[2], a) && a >= 0 && a <= kMaxWaitSeconds)
            return Seconds(a), true;
        return usage("wait frames N (0..10000000) | wait seconds S (0..100000)");
    }
    if (cmd == "tap") {
        // Two numbers are tried as a position first; "tap Level 4" fails that test and is read as
        // the name "Level 4".
        if (w.size() == 3 && ToFloat(w[1], a) && ToFloat(w[2], b)) return Tap(a, b), true;
        if (w.size() >= 2) {
            // Names may contain spaces: the rest of the line is the name ("UI/Button Bar/Play").
            const std::string name = RestOfLine(line, 1);
            if (TapObject(name)) return true;
            error = "no active object '" + name + "' with a screen position";
            return false;
        }
        return usage("tap X Y | tap NAME");
    }
    if (cmd == "drag") {
        if ((w.size() == 5 || w.size() == 6) && ToFloat(w[1], a) && ToFloat(w[2], b) && ToFloat(w[3], c) &&
            ToFloat(w[4], d)) {
            float frames = 10;
            if (w.size() == 6 && !(ToFloat(w[5], frames) && frames >= 0 && frames <= kMaxDragFrames))
                return usage("drag X1 Y1 X2 Y2 [FRAMES 0..100000]");
            Drag(a, b, c, d, static_cast<int>(frames));
            return true;
        }
        return usage("drag X1 Y1 X2 Y2 [FRAMES]");
    }
    if (cmd == "swipe") {
        static const std::pair<const char*, int> dirs[] = {
            {"right", SwipeRight}, {"left", SwipeLeft}, {"up", SwipeUp}, {"down", SwipeDown}};
        int dir = 0;
        for (auto& [n, v] : dirs)
            if (w.size() >= 2 && w[1] == n) dir = v;
        a = static_cast<float>(Device::screenWidth()) / 2;
        b = static_cast<float>(Device::screenHeight()) / 2;
        if (dir == 0 || (w.size() != 2 && w.size() != 4) || (w.size() == 4 && !(ToFloat(w[2], a) && ToFloat(w[3], b))))
            return usage("swipe left|right|up|down [X Y]");
        Swipe(a, b, dir);
        return true;
    }
    if (cmd == "pinch") {
        if (w.size() != 2 || !ToFloat(w[1], a)) return usage("pinch NOTCHES");
        Input::FeedScroll(a);
        Frames(1);
        return true;
    }
    if (cmd == "key") {
        // An optional count holds the keys down for that many frames (steering while riding).
        float frames = 1;
        // Key comes last in this condition, so nothing is pressed unless the count is valid.
        if ((w.size() != 2 && w.size() != 3) || (w.size() == 3 && (!ToFloat(w[2], frames) || frames < 1 || frames > kMaxWaitFrames)) ||
            !Key(w[1], static_cast<int>(frames)))
            return usage("key NAME [FRAMES] (Escape, Return, A, Shift+Tab ...)");
        return true;
    }
    if (cmd == "move") {
        // The pointer moves without a press: hover looks.
        if (w.size() != 3 || !ToFloat(w[1], a) || !ToFloat(w[2], b)) return usage("move X Y");
        Input::FeedMouseMove({a, b});
        Frames(1);
        return true;
    }
    if (cmd == "pad") {
        if (w.size() != 2 || !Pad(w[1])) return usage("pad NAME (A, B, X, Y, Up, Down, Left, Right, Start, Back)");
        return true;
    }
    if (cmd == "stick") {
        float frames = 1;
        if ((w.size() != 3 && w.size() != 4) || !ToFloat(w[1], a) || !ToFloat(w[2], b) ||
            (w.size() == 4 && !ToFloat(w[3], frames)))
            return usage("stick X Y [FRAMES]");
        Stick(a, b, static_cast<int>(frames));
        return true;
    }
    if (cmd == "text") {
        // Taken from the raw line, so runs of blanks inside the text survive, which the split
        // words would lose.
        Input::FeedText(RestOfLine(line, 1));
        Frames(1);
        return true;
    }
    if (cmd == "scene") {
        if (w.size() != 2) return usage("scene NAME");
        m_runtime.world().LoadScene(w[1]);
        Frames(1);
        return true;
    }
    if (cmd == "expect") {
        std::string pattern = RestOfLine(line, 1);
        float within = 0;
        // A trailing "within S" waits up to S seconds for the line.
        auto words = SplitWords(pattern);
        // Three words are needed so that a pattern remains: "score: 3 within 2" becomes "score: 3"
        // with 2 seconds, while "within 5" alone is itself the pattern. The last "within" is cut
        // off as the keyword, since the pattern may contain the word too.
        if (words.size() >= 3 && words[words.size() - 2] == "within" && ToFloat(words.back(), within)) {
            pattern = pattern.substr(0, pattern.rfind("within"));
            while (!pattern.empty() && (pattern.back() == ' ' || pattern.back() == '\t')) pattern.pop_back();
        }
        if (pattern.empty()) return usage("expect REGEX [within SECONDS]");
        return Expect(pattern, within, error);
    }
    if (cmd == "screenshot") {
        if (w.size() != 2) return usage("screenshot FILE");
        if (!m_runtime.Screenshot(w[1])) {
            error = m_runtime.canScreenshot() ? "the screenshot could not be written"
                                              : "no screenshot: " + m_runtime.WhyNoScreenshot();
            return false;
        }
        return true;
    }
    if (cmd == "seed") {
        uint64_t n = 0;
        if (w.size() != 2 || !ToSeed(w[1], n)) return usage("seed N (a whole number)");
        Random::Seed(n);
        Log::Infof("random seed: {}", n);
        return true;
    }
    if (cmd == "pause" || cmd == "resume") {
        if (w.size() != 1) return usage("pause | resume");
        // No frame runs here; waits that follow a pause idle until it is lifted.
        m_runtime.world().SetApplicationPaused(cmd == "pause");
        return true;
    }
    if (cmd == "clock") {
        if (w.size() != 3 || w[1] != "forward" || !ToFloat(w[2], a) || !(a >= 0 && a <= kMaxClockForward))
            return usage("clock forward SECONDS (0..31622400)");
        Clock::Advance(a);
        Log::Infof("clock moved forward {} s", a);
        return true;
    }
    if (cmd == "quality") {
        if (w.size() != 2) return usage("quality low|medium|high");
        if (!QualitySettings::SetQualityLevel(w[1])) {
            error = "no quality level '" + w[1] + "'";
            return false;
        }
        Frames(1);
        return true;
    }
    if (cmd == "quit") {
        // Run checks this before reading the next line, so the script ends there as a success.
        m_quit = true;
        return true;
    }
    error = "unknown command '" + cmd + "'";
    return false;
}

// True when the script reaches its end, a quit command or a quit request from the device. m_quit
// is not reset here, so after a quit command a further Run on this driver returns true without
// executing anything.
bool ScriptDriver::Run(const std::string& script, const std::string& fileName) {
    std::istringstream in(script);
    std::string line;
    int number = 0;
    while (!m_quit && std::getline(in, line)) {
        ++number;
        // Files with Windows line endings leave a carriage return here that would otherwise end up
        // in names and patterns.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        auto hash = line.find_first_not_of(" \t");
        // Skipped lines have already been counted, so the number in a failure message fits the
        // file.
        if (hash == std::string::npos || line[hash] == '#') continue;
        auto words = SplitWords(line);
        std::string error;
        if (!Command(words, line, error)) {
            // Reads like "demo.txt:3: tap Foo -- no active object 'Foo' with a screen position".
            m_failure = fileName + ":" + std::to_string(number) + ": " + line + " -- " + error;
            Log::Errorf("script failed at {}", m_failure);
            return false;
        }
        if (Device::quitRequested()) break;
    }
    return true;
}

bool ScriptDriver::RunFile(const std::string& path) {
    auto text = Storage::ReadFile(path);
    if (!text) {
        m_failure = path + ": cannot be read";
        Log::Errorf("script {} cannot be read", path);
        return false;
    }
    return Run(*text, path);
}

} // namespace engine
