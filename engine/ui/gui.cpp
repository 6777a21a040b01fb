/*
 * Draws immediate-mode controls and answers presses on them within the same call. GuiSystem opens
 * the pass with BeginFrame, which samples the first finger or the mouse, and closes it with
 * EndFrame; controls belong between the two. A button takes the next number as its id, shifts its
 * rectangle by the open group's offset, tests the pointer, records its screen area and draws
 * itself through DrawStyled. One shared State carries what must outlive a pass: the button a held
 * press began on, the areas that catch pointers, and the buttons that navigation can reach.
 */
#include "engine/ui/gui.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/world.h"
#include "engine/data/reflect.h"
#include "engine/input/input.h"
#include "engine/platform/device.h"
#include "engine/render/draw2d.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/navigation.h"

namespace engine {

STALLORA_ENUM(ScaleMode, {{"StretchToFill", ScaleMode::StretchToFill},
                          {"ScaleAndCrop", ScaleMode::ScaleAndCrop},
                          {"ScaleToFit", ScaleMode::ScaleToFit}});

STALLORA_REFLECT(RectOffset) {
    t.Field("left", &RectOffset::left);
    t.Field("right", &RectOffset::right);
    t.Field("top", &RectOffset::top);
    t.Field("bottom", &RectOffset::bottom);
}

STALLORA_REFLECT(GuiStyleState) {
    t.Field("background", &GuiStyleState::background);
    t.Field("textColor", &GuiStyleState::textColor);
}

STALLORA_REFLECT(GuiStyle) {
    t.Field("normal", &GuiStyle::normal);
    t.Field("hover", &GuiStyle::hover);
    t.Field("active", &GuiStyle::active);
    t.Field("font", &GuiStyle::font);
    t.Field("fontSize", &GuiStyle::fontSize);
    t.Field("alignment", &GuiStyle::alignment);
    t.Field("wordWrap", &GuiStyle::wordWrap);
    t.Field("fixedWidth", &GuiStyle::fixedWidth);
    t.Field("fixedHeight", &GuiStyle::fixedHeight);
    t.Field("margin", &GuiStyle::margin);
    t.Field("padding", &GuiStyle::padding);
    t.Field("cornerRadius", &GuiStyle::cornerRadius);
    t.Field("backgroundColor", &GuiStyle::backgroundColor);
}

namespace {

// Both members are absolute, with the offsets of outer groups already added, so the innermost
// group alone gives the origin. The clip is not cut by the outer groups.
struct Group {
    Vector2 offset;
    Rect clip; // GUI units, absolute
};

// The groups, nextId, catching and buttons are rebuilt in each pass. hotId, caught, lastButtons,
// submitId and lastByKey carry a result from one pass to a later one.
struct State {
    std::vector<Group> groups;
    int nextId = 0;
    int hotId = -1;     // control that the held press began on
    int pressFrame = 0; // control id counting restarts every frame
    bool down = false, pressed = false, released = false;
    Vector2 pointer{0};
    // Screen rectangles of this pass and of the last finished one.
    std::vector<Rect> catching, caught;
    // Ids and screen rectangles of the enabled buttons: this frame's and the last frame's.
    std::vector<std::pair<int, Rect>> buttons, lastButtons;
    // Button that Press asked for, -1 when none; DoButton uses it up or EndFrame drops it.
    int submitId = -1;
    bool lastByKey = false;
};

State& S() {
    static State s;
    return s;
}

GuiStyle MakeLabel() {
    GuiStyle s;
    s.normal.textColor = {1, 1, 1, 1};
    s.wordWrap = true;
    return s;
}

GuiStyle MakeButton() {
    GuiStyle s;
    s.alignment = TextAnchor::MiddleCenter;
    s.backgroundColor = {0.98f, 0.6f, 0.3f, 1};
    s.normal.textColor = {1, 1, 1, 1};
    s.hover.textColor = {1, 1, 0.9f, 1};
    s.active.textColor = {0.9f, 0.9f, 0.85f, 1};
    s.cornerRadius = 12;
    s.padding = {8, 8, 4, 4};
    return s;
}

GuiStyle MakeBox() {
    GuiStyle s;
    s.alignment = TextAnchor::UpperCenter;
    s.backgroundColor = {0.2f, 0.18f, 0.16f, 0.75f};
    s.cornerRadius = 14;
    s.padding = {8, 8, 6, 6};
    return s;
}

// The style is handed out by reference and can be changed by callers, so MakeLabel stays separate
// for Reset to build the original values again.
GuiStyle& LabelStyle() {
    static GuiStyle s = MakeLabel();
    return s;
}
GuiStyle& ButtonStyle() {
    static GuiStyle s = MakeButton();
    return s;
}
GuiStyle& BoxStyle() {
    static GuiStyle s = MakeBox();
    return s;
}

// Only the last group counts because BeginGroup stores sums: a group at (20, 10) holding one at
// (100, 50) gives (120, 60) here.
Vector2 Offset() {
    return S().groups.empty() ? Vector2(0) : S().groups.back().offset;
}

// GUI units to screen pixels (origin bottom-left).
Vector2 ToScreen(Vector2 gui) {
    // The matrix yields pixels counted down from the top, so y is flipped afterwards: with the
    // identity matrix and a screen 720 high, GUI y 20 becomes 700.
    Vector4 p = Gui::matrix * Vector4(gui.x, gui.y, 0, 1);
    return {p.x, static_cast<float>(Device::screenHeight()) - p.y};
}

// Whether the matrix only scales and moves (then rounded, clipped quads are exact).
bool AxisAligned() {
    // Matrix columns come first in glm: these two entries are how much x feeds into y and y into
    // x, both zero without rotation or shear.
    const Matrix4& m = Gui::matrix;
    return std::abs(m[0][1]) < 1e-6f && std::abs(m[1][0]) < 1e-6f;
}

// The flip makes the GUI top edge the larger y, hence min and abs. On a screen 720 high with the
// identity matrix, {10, 20, 100, 40} has corners (10, 700) and (110, 660) and becomes {10, 660,
// 100, 40}.
Rect ScreenRect(const Rect& gui) {
    Vector2 a = ToScreen({gui.x, gui.y}), b = ToScreen({gui.x + gui.width, gui.y + gui.height});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

Color Mul(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Takes absolute GUI units. The radius is scaled with the matrix only on the axis-aligned path;
// the path by corners draws without rounding.
void Quad(const Rect& gui, const Rect& uv, const Texture* tex, Color c, float radius) {
    Draw2D& d = Draw2D::Get();
    if (AxisAligned()) {
        float scale = std::abs(Gui::matrix[0][0]);
        d.Quad(ScreenRect(gui), uv, tex, c, radius * scale);
        return;
    }
    // Since y points down in GUI units, gui.y + height is the lower edge: the order is
    // bottom-left, bottom-right, top-right, top-left.
    Vector2 corners[4] = {ToScreen({gui.x, gui.y + gui.height}),
                          ToScreen({gui.x + gui.width, gui.y + gui.height}),
                          ToScreen({gui.x + gui.width, gui.y}), ToScreen({gui.x, gui.y})};
    d.QuadCorners(corners, uv, tex, c);
}

// Records where this pass's controls lie on screen, cut by the open groups.
void Catch(const Rect& gui) {
    Rect r = ScreenRect(gui);
    if (!S().groups.empty()) r = Intersection(r, ScreenRect(S().groups.back().clip));
    // Only the alpha of Gui::color counts here, so a screen faded to 0.01 or less lets pointers
    // through to what lies below.
    if (r.width > 0 && r.height > 0 && Gui::color.a > 0.01f) S().catching.push_back(r);
}

// Expects absolute GUI units. Each group has to be tested because a nested clip may reach beyond
// its parent.
bool InsideClip(Vector2 p) {
    for (auto& g : S().groups)
        if (!(p.x >= g.clip.x && p.y >= g.clip.y && p.x <= g.clip.x + g.clip.width &&
              p.y <= g.clip.y + g.clip.height))
            return false;
    return true;
}

} // namespace

STALLORA_STATIC_RESET({ Gui::Reset(); });

GuiStyle& Gui::defaultLabel() {
    return LabelStyle();
}
GuiStyle& Gui::defaultButton() {
    return ButtonStyle();
}
GuiStyle& Gui::defaultBox() {
    return BoxStyle();
}

// The default styles are assigned in place, so references obtained from defaultButton and its
// siblings stay valid and show the restored values.
void Gui::Reset() {
    matrix = Matrix4(1.0f);
    color = contentColor = backgroundColor = {1, 1, 1, 1};
    enabled = true;
    S() = State{};
    LabelStyle() = MakeLabel();
    ButtonStyle() = MakeButton();
    BoxStyle() = MakeBox();
}

// Works only while the matrix can be inverted. With a scale of 2 and a screen 720 high, the pixel
// (200, 520) flips to (200, 200) and becomes (100, 100); inside a group at (30, 40) the answer is
// (70, 60).
Vector2 Gui::PointerPosition() {
    Vector2 p = S().pointer;
    // Screen (bottom-left) back to GUI units through the inverse matrix.
    Vector4 g = glm::inverse(matrix) * Vector4(p.x, static_cast<float>(Device::screenHeight()) - p.y, 0, 1);
    return Vector2(g.x, g.y) - Offset();
}

void Gui::BeginFrame() {
    State& s = S();
    s.groups.clear();
    s.nextId = 0;
    s.pressed = s.released = false;
    if (Input::touchCount() > 0) {
        const Touch& t = Input::GetTouch(0);
        s.pointer = t.position;
        s.pressed = t.phase == TouchPhase::Began;
        s.released = t.phase == TouchPhase::Ended;
        // A cancelled touch is neither down nor released, so no button answers and EndFrame
        // forgets the held press.
        s.down = !s.released && t.phase != TouchPhase::Canceled;
    } else {
        s.pointer = Input::mousePosition();
        s.pressed = Input::GetMouseButtonDown(0);
        s.released = Input::GetMouseButtonUp(0);
        s.down = Input::GetMouseButton(0);
    }
}

void Gui::CatchPointer(const Rect& r) {
    Vector2 o = Offset();
    Catch({r.x + o.x, r.y + o.y, r.width, r.height});
}

// Reads the last finished pass, since the list of the current one is incomplete until EndFrame
// swaps it in.
bool Gui::CatchesPointer(Vector2 p) {
    for (const Rect& r : S().caught)
        if (p.x >= r.x && p.y >= r.y && p.x <= r.x + r.width && p.y <= r.y + r.height) return true;
    return false;
}

void Gui::EndFrame() {
    State& s = S();
    s.caught.swap(s.catching);
    s.catching.clear();
    // Cleared only after the controls have run, because the button needs hotId in the very pass
    // that sees the release.
    if (s.released || !s.down) s.hotId = -1;
    // Groups left open are closed here so that each PushClip gets its PopClip and no clip leaks
    // into later drawing.
    while (!s.groups.empty())
        EndGroup();
    s.lastButtons = std::move(s.buttons);
    s.buttons.clear();
    // A press asked for a button that was not drawn again is dropped.
    s.submitId = -1;
}

const std::vector<std::pair<int, Rect>>& Gui::drawnButtons() {
    return S().lastButtons;
}

bool Gui::pressedByKey() {
    return S().lastByKey;
}

// Holds a single request: a second call before the next pass replaces the first.
void Gui::Press(int id) {
    S().submitId = id;
}

int Gui::focusedButton() {
    return Navigation::focusedGuiButton();
}

// Turns a caller's rectangle into absolute GUI units; the result must not be offset again. A fixed
// size keeps the top-left corner and counts only when above zero.
Rect Gui::Apply(const Rect& r, const GuiStyle& s) {
    Rect out = r;
    if (s.fixedWidth > 0) out.width = s.fixedWidth;
    if (s.fixedHeight > 0) out.height = s.fixedHeight;
    Vector2 o = Offset();
    out.x += o.x;
    out.y += o.y;
    return out;
}

// Expects a rectangle that went through Apply. A background picture takes precedence over the
// plain panel and is not tinted by the style's own backgroundColor.
void Gui::DrawStyled(const Rect& r, const std::string& text, const Texture* image, const GuiStyle& s,
                     const GuiStyleState& state) {
    Color bg = Mul(color, backgroundColor);
    if (state.background)
        Quad(r, {0, 0, 1, 1}, state.background.get(), bg, s.cornerRadius);
    else if (s.backgroundColor.a > 0)
        Quad(r, {0, 0, 1, 1}, nullptr, Mul(bg, s.backgroundColor), s.cornerRadius);
    Rect inner{r.x + s.padding.left, r.y + s.padding.top, r.width - s.padding.left - s.padding.right,
               r.height - s.padding.top - s.padding.bottom};
    if (image) {
        float aspect = image->height() > 0
                           ? static_cast<float>(image->width()) / static_cast<float>(image->height())
                           : 1;
        // Fits the picture inside the padding, centred, without distortion: a 200 by 100 picture
        // in a 100 by 40 area gets w = min(100, 80) = 80 and h = 40, with 10 free on either side.
        float w = std::min(inner.width, inner.height * aspect), h = w / aspect;
        Quad({inner.x + (inner.width - w) / 2, inner.y + (inner.height - h) / 2, w, h}, {0, 0, 1, 1}, image,
             Mul(color, contentColor), 0);
    }
    if (text.empty()) return;
    Font& f = s.font ? *s.font : *Font::Default();
    float scale = std::abs(matrix[1][1]) > 1e-6f ? std::abs(matrix[1][1]) : 1.0f;
    // Glyphs are laid out at their final pixel size instead of being stretched: size 20 under a
    // vertical scale of 1.5 asks for 30 pixels. The size never drops below 1.
    int px = std::max(1, static_cast<int>(std::lround(static_cast<float>(s.fontSize) * scale)));
    Rect box = ScreenRect(inner);
    auto glyphs = f.Layout(text, px, box, s.alignment, s.wordWrap);
    const Texture* atlas = f.atlas(px);
    if (!atlas) return;
    Color c = Mul(Mul(color, contentColor), state.textColor);
    for (auto& g : glyphs)
        Draw2D::Get().Quad(g.rect, g.uv, atlas, c);
}

bool Gui::DoButton(const Rect& r0, const std::string& text, const Texture* image, const GuiStyle* style) {
    const GuiStyle& s = style ? *style : ButtonStyle();
    State& st = S();
    // Taken before any test, so a disabled or empty button also uses up a number and the buttons
    // after it keep their ids.
    int id = st.nextId++;
    Rect r = Apply(r0, s);
    // PointerPosition is relative to the group; adding the offset back makes it absolute, like r
    // and the clips.
    Vector2 p = Gui::PointerPosition() + Offset();
    bool over = Gui::enabled && r.width > 0 && r.height > 0 && p.x >= r.x && p.y >= r.y &&
                p.x <= r.x + r.width && p.y <= r.y + r.height && InsideClip(p);
    // Where buttons overlap, the one drawn later overwrites the id, so the press belongs to the
    // topmost.
    if (over && st.pressed) st.hotId = id;
    bool clicked = over && st.released && st.hotId == id;
    bool active = st.hotId == id && st.down && over;
    if (Gui::enabled && r.width > 0 && r.height > 0) {
        // The order of drawing names the same button next frame.
        st.buttons.emplace_back(id, ScreenRect(r));
        // A key press needs no pointer over the button, but the button must be enabled and have an
        // area.
        if (st.submitId == id) {
            clicked = true;
            st.submitId = -1;
            st.lastByKey = true;
        } else if (clicked) {
            st.lastByKey = false;
        }
    }
    bool focused = Gui::enabled && Navigation::focusedGuiButton() == id;
    // A held press wins over hovering, and key focus borrows the hover look.
    const GuiStyleState& look = active ? s.active : over || focused ? s.hover : s.normal;
    // A disabled button does not catch, so pointers over it reach what lies below.
    if (Gui::enabled) Catch(r);
    DrawStyled(r, text, image, s, look);
    if (focused) Navigation::DrawFocusRing(Draw2D::Get(), ScreenRect(r), std::abs(matrix[1][1]), s.cornerRadius);
    return clicked;
}

bool Gui::Button(const Rect& r, const std::string& text, const GuiStyle* style) {
    return DoButton(r, text, nullptr, style);
}

bool Gui::Button(const Rect& r, const Texture* image, const GuiStyle* style) {
    return DoButton(r, "", image, style);
}

// Labels neither take an id nor catch pointers, so adding one does not shift the focus of buttons.
void Gui::Label(const Rect& r, const std::string& text, const GuiStyle* style) {
    const GuiStyle& s = style ? *style : LabelStyle();
    DrawStyled(Apply(r, s), text, nullptr, s, s.normal);
}

void Gui::Box(const Rect& r, const std::string& text, const GuiStyle* style) {
    const GuiStyle& s = style ? *style : BoxStyle();
    Rect box = Apply(r, s);
    Catch(box);
    DrawStyled(box, text, nullptr, s, s.normal);
}

void Gui::DrawTexture(const Rect& r0, const Texture* texture, ScaleMode mode, bool alphaBlend) {
    // Leaving early for empty textures also keeps the aspect ratio below from dividing by zero.
    if (!texture || texture->width() <= 0 || texture->height() <= 0) return;
    Vector2 o = Offset();
    Rect r{r0.x + o.x, r0.y + o.y, r0.width, r0.height};
    Rect uv{0, 0, 1, 1};
    float ta = static_cast<float>(texture->width()) / static_cast<float>(texture->height());
    float ra = r.height > 0 ? r.width / r.height : 1;
    if (mode == ScaleMode::ScaleToFit) {
        float w = std::min(r.width, r.height * ta), h = w / ta;
        r = {r.x + (r.width - w) / 2, r.y + (r.height - h) / 2, w, h};
    } else if (mode == ScaleMode::ScaleAndCrop) {
        // Cuts the longer side evenly through uv: a 200 by 100 texture in a square has ta 2 and ra
        // 1, so uv is {0.25, 0, 0.5, 1}, the middle half.
        if (ta > ra)
            uv = {(1 - ra / ta) / 2, 0, ra / ta, 1};
        else
            uv = {0, (1 - ta / ra) / 2, 1, ta / ra};
    }
    Color c = color;
    if (!alphaBlend) c.a = 1;
    Quad(r, uv, texture, c, 0);
}

// The clip is kept twice: in GUI units for pointer tests and, converted with the matrix of this
// moment, in Draw2D for drawing.
void Gui::BeginGroup(const Rect& r) {
    Vector2 o = Offset();
    Rect abs{r.x + o.x, r.y + o.y, r.width, r.height};
    S().groups.push_back({{abs.x, abs.y}, abs});
    Rect screen = ScreenRect(abs);
    Draw2D::Get().PushClip(screen);
}

void Gui::EndGroup() {
    // A call without an open group must not reach PopClip, which would remove a clip that this
    // code did not push.
    if (S().groups.empty()) return;
    S().groups.pop_back();
    Draw2D::Get().PopClip();
}

namespace {

// Opens and closes the immediate-mode frame around the world's OnGUI pass.
class GuiSystem final : public WorldSystem {
public:
    void Render() override { Gui::BeginFrame(); }
    void AfterGUI() override { Gui::EndFrame(); }
};

} // namespace

STALLORA_SYSTEMS(70, [](Runtime& r) { r.world().AddSystem(std::make_unique<GuiSystem>()); });

} // namespace engine
