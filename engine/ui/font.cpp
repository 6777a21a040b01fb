/*
 * Finds a font file through fontconfig, rasterises its characters with SDL_ttf as they are asked
 * for, and turns text into measured, wrapped and placed glyph quads. Get caches one Font per
 * family and style; a Font opens a Size per pixel height, and GetGlyph fills that Size's atlas and
 * glyph table. Measuring and layout go through BreakLines and GetGlyph, so asking for a width can
 * draw into the atlas. RequestCharactersSoon just queues characters, which PreparePending works
 * through in time slices. A font that isn't found gets estimated metrics, so layout still works
 * without visible glyphs.
 */
#include "engine/ui/font.h"

#include <chrono>

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "engine/platform/log.h"

namespace engine {

namespace {

std::map<std::pair<std::string, std::string>, std::shared_ptr<Font>>& Cache() {
    static std::map<std::pair<std::string, std::string>, std::shared_ptr<Font>> c;
    return c;
}

bool EnsureTtf() {
    // The result is kept for the whole run, so a failed start is logged once and not tried again.
    static bool ok = [] {
        if (TTF_WasInit() || TTF_Init() == 0) return true;
        Log::Warningf("text drawing unavailable: {}", TTF_GetError());
        return false;
    }();
    return ok;
}

bool SameFamily(std::string a, std::string b) {
    auto low = [](std::string& s) {
        for (char& c : s)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    };
    low(a), low(b);
    return a == b;
}

constexpr int kAtlasWidth = 512;

// At exit: fonts close before the libraries that made them, and fontconfig frees its
// configuration (otherwise leak checkers report it).
struct LibraryGuard {
    ~LibraryGuard() {
        if (TTF_WasInit()) TTF_Quit();
        FcFini();
    }
};
LibraryGuard& Guard() {
    static LibraryGuard g;
    return g;
}

} // namespace


// Counts the bytes that don't have the continuation form 10xxxxxx: "é" is C3 A9, of which C3
// counts, giving 1.
size_t Utf8Length(std::string_view text) {
    size_t n = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

struct Font::Size {
    TTF_Font* ttf = nullptr;
    std::shared_ptr<Texture> atlas;
    std::unordered_map<char32_t, Glyph> glyphs;
    std::unordered_map<char32_t, std::pair<int, int>> where; // atlas pixel position
    int penX = 1, penY = 1, rowHeight = 0;
    float ascent = 0, lineHeight = 0;
    ~Size() {
        if (ttf) TTF_CloseFont(ttf);
    }
};

namespace {
// Fonts with glyphs waiting for PreparePending. Never freed: fonts of the cache are destroyed at
// exit, after a list of ordinary static life would be gone.
std::vector<Font*>& Waiting() {
    static auto* v = new std::vector<Font*>();
    return *v;
}
} // namespace

Font::~Font() {
    // PreparePending follows the raw pointers in this list, so a dying font has to leave it.
    std::erase(Waiting(), this);
}

std::shared_ptr<Font> Font::Get(const std::string& family, const std::string& style) {
    // Comes before Cache() so that the guard is built first; statics die in reverse order, which
    // closes the cached fonts before TTF_Quit and FcFini.
    Guard();
    auto& slot = Cache()[{family, style}];
    if (slot) return slot;
    std::shared_ptr<Font> f(new Font());
    f->m_family = family;
    f->m_style = style;
    if (FcInit()) {
        FcPattern* pat = FcPatternCreate();
        FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        if (!style.empty())
            FcPatternAddString(pat, FC_STYLE, reinterpret_cast<const FcChar8*>(style.c_str()));
        FcConfigSubstitute(nullptr, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult result = FcResultNoMatch;
        // fontconfig answers with the closest font it has, not necessarily the one asked for; that
        // is why the resolved family is compared below.
        if (FcPattern* match = FcFontMatch(nullptr, pat, &result)) {
            FcChar8* file = nullptr;
            FcChar8* fam = nullptr;
            // The string belongs to `match`, so it is copied before the pattern is destroyed.
            if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
                f->m_file = reinterpret_cast<char*>(file);
            if (FcPatternGetString(match, FC_FAMILY, 0, &fam) == FcResultMatch)
                f->m_resolvedFamily = reinterpret_cast<char*>(fam);
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pat);
    }
    if (f->m_file.empty())
        Log::Warningf("font \"{}\" ({}) not found; its text is not drawn", family, style);
    else if (!SameFamily(f->m_resolvedFamily, family))
        Log::Warningf("font \"{}\" is not installed; using \"{}\"", family, f->m_resolvedFamily);
    // A font without a file is stored as well, so the search and its warning aren't repeated on
    // each request.
    slot = f;
    return f;
}

std::shared_ptr<Font> Font::FromName(std::string_view name) {
    // "Noto Sans:Bold" gives family "Noto Sans" and style "Bold"; without a colon the style is
    // left to Get's default.
    auto colon = name.find(':');
    if (colon == std::string_view::npos) return Get(std::string(name));
    return Get(std::string(name.substr(0, colon)), std::string(name.substr(colon + 1)));
}

std::shared_ptr<Font> Font::Default() {
    return Get("Noto Sans", "Regular");
}

void Font::ClearCache() {
    // Drops just the cache's own shares: a font still held elsewhere lives on, and the next Get
    // builds a separate one.
    Cache().clear();
}

Font::Size& Font::SizeFor(int px) {
    // atlas() clamps to the same range, so both find the same entry for sizes outside it.
    px = std::clamp(px, 4, 256);
    auto& slot = m_sizes[px];
    if (slot) return *slot;
    slot = std::make_unique<Size>();
    if (valid() && EnsureTtf()) {
        slot->ttf = TTF_OpenFont(m_file.c_str(), px);
        if (!slot->ttf) Log::Warningf("font file {} cannot be opened: {}", m_file, TTF_GetError());
    }
    if (slot->ttf) {
        slot->ascent = static_cast<float>(TTF_FontAscent(slot->ttf));
        slot->lineHeight = static_cast<float>(TTF_FontLineSkip(slot->ttf));
    } else {
        // Estimates for a font that can't be opened: at 20 px the ascent is 18 and the line height
        // 24.
        slot->ascent = static_cast<float>(px) * 0.9f;
        slot->lineHeight = static_cast<float>(px) * 1.2f;
    }
    return *slot;
}

bool Font::HasCharacter(char32_t c) const {
    if (!valid()) return false;
    auto* self = const_cast<Font*>(this);
    Size& s = self->SizeFor(16);
    return s.ttf && TTF_GlyphIsProvided32(s.ttf, static_cast<Uint32>(c));
}

float Font::LineHeight(int px) {
    return SizeFor(px).lineHeight;
}
float Font::Ascent(int px) {
    return SizeFor(px).ascent;
}

const Texture* Font::atlas(int px) const {
    // Looks up without creating, so the result is null until a glyph with pixels has been placed
    // at this size.
    auto it = m_sizes.find(std::clamp(px, 4, 256));
    return it == m_sizes.end() || !it->second->atlas ? nullptr : it->second->atlas.get();
}

void Font::RequestCharacters(std::string_view utf8, int px) {
    for (char32_t c : DecodeUtf8(utf8))
        GetGlyph(c, px);
}

void Font::RequestCharactersSoon(std::string_view utf8, int px) {
    for (char32_t c : DecodeUtf8(utf8))
        m_pending.emplace_back(c, px);
    if (std::find(Waiting().begin(), Waiting().end(), this) == Waiting().end()) Waiting().push_back(this);
}

bool Font::PreparePending(double seconds) {
    using Clock = std::chrono::steady_clock;
    // The clock is read before each glyph, so a slow one can overrun the limit by its own time.
    // True means that work is left for a later call.
    const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    auto& waiting = Waiting();
    while (!waiting.empty()) {
        Font* f = waiting.front();
        while (f->m_pendingNext < f->m_pending.size()) {
            if (Clock::now() >= until) return true;
            auto [c, px] = f->m_pending[f->m_pendingNext++];
            f->GetGlyph(c, px);
        }
        f->m_pending.clear();
        f->m_pendingNext = 0;
        waiting.erase(waiting.begin());
    }
    return false;
}

const Font::Glyph& Font::GetGlyph(char32_t c, int px) {
    Size& s = SizeFor(px);
    if (auto it = s.glyphs.find(c); it != s.glyphs.end()) return it->second;
    // The entry goes in before rendering, so a glyph that fails to render stays cached as a blank
    // with its advance. References into an unordered_map survive later insertions, which lets
    // callers hold the result.
    Glyph& g = s.glyphs[c];
    if (!s.ttf) {
        g.advance = c == ' ' ? static_cast<float>(px) * 0.3f : static_cast<float>(px) * 0.55f;
        return g;
    }
    auto cp = static_cast<Uint32>(c);
    // A missing character is drawn as U+FFFD, or as '?' when the font lacks that too; it is cached
    // under its own code with `present` false.
    if (!TTF_GlyphIsProvided32(s.ttf, cp)) cp = TTF_GlyphIsProvided32(s.ttf, 0xFFFD) ? 0xFFFD : '?';
    int minx, maxx, miny, maxy, adv = 0;
    TTF_GlyphMetrics32(s.ttf, cp, &minx, &maxx, &miny, &maxy, &adv);
    g.advance = static_cast<float>(adv);
    g.present = cp == static_cast<Uint32>(c);
    if (c == ' ' || c == '\t') return g;
    SDL_Surface* raw = TTF_RenderGlyph32_Blended(s.ttf, cp, SDL_Color{255, 255, 255, 255});
    if (!raw) return g;
    // RGBA32 fixes the byte order on every platform, so the copy below can read alpha at byte 3 of
    // a pixel.
    SDL_Surface* surf = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!surf) return g;
    int w = surf->w, h = surf->h;
    if (!s.atlas) s.atlas = std::make_shared<Texture>(kAtlasWidth, 256, Color{1, 1, 1, 0});
    // Glyphs fill rows from left to right with a one-pixel gap. At penX 500 a glyph 12 wide needs
    // 513 columns, more than 512, and starts a new row below the tallest glyph of this one.
    if (s.penX + w + 1 > kAtlasWidth) {
        s.penX = 1;
        s.penY += s.rowHeight + 1;
        s.rowHeight = 0;
    }
    if (s.penY + h + 1 > s.atlas->height()) {
        // Grow downwards in place (quads drawn this frame still point at this atlas); glyphs
        // already placed keep their pixels, their uvs are recomputed.
        std::vector<uint8_t> old = s.atlas->pixels();
        // With height 256, penY 240 and a glyph 20 high, 261 rows are needed and the atlas doubles
        // to 512. The second bound covers a glyph too tall even for the doubled height.
        s.atlas->Resize(kAtlasWidth, std::max(s.atlas->height() * 2, s.penY + h + 2));
        auto& grown = s.atlas->pixels();
        for (size_t i = 0; i < grown.size(); i += 4)
            grown[i] = grown[i + 1] = grown[i + 2] = 255;
        // The width doesn't change, so the old rows land at their old positions in one straight
        // copy.
        std::copy(old.begin(), old.end(), grown.begin());
        float aw = static_cast<float>(kAtlasWidth), ah = static_cast<float>(s.atlas->height());
        for (auto& [ch, pos] : s.where) {
            Glyph& o = s.glyphs[ch];
            o.uv = {static_cast<float>(pos.first) / aw, static_cast<float>(pos.second) / ah, o.width / aw,
                    o.height / ah};
        }
    }
    auto& px8 = s.atlas->pixels();
    for (int y = 0; y < h; ++y) {
        // Rows are stepped by pitch, since SDL may pad them beyond w * 4 bytes.
        const auto* row = static_cast<const uint8_t*>(surf->pixels) + static_cast<size_t>(y) * surf->pitch;
        for (int x = 0; x < w; ++x) {
            size_t o = (static_cast<size_t>(s.penY + y) * kAtlasWidth + static_cast<size_t>(s.penX + x)) * 4;
            px8[o] = px8[o + 1] = px8[o + 2] = 255;
            px8[o + 3] = row[x * 4 + 3];
        }
    }
    s.atlas->Changed();
    SDL_FreeSurface(surf);
    g.width = static_cast<float>(w);
    g.height = static_cast<float>(h);
    float aw = static_cast<float>(kAtlasWidth), ah = static_cast<float>(s.atlas->height());
    g.uv = {static_cast<float>(s.penX) / aw, static_cast<float>(s.penY) / ah, g.width / aw, g.height / ah};
    s.where[c] = {s.penX, s.penY};
    s.penX += w + 1;
    s.rowHeight = std::max(s.rowHeight, h);
    return g;
}

float Font::LineWidth(const std::u32string& line, int px) {
    float w = 0;
    for (char32_t c : line)
        w += GetGlyph(c, px).advance;
    return w;
}

// Splits at newlines, then fills lines word by word. With every advance 10 and maxWidth 60, "ab
// cde fg" gives "ab cde" (exactly 60 still fits) and "fg".
std::vector<std::u32string> Font::BreakLines(const std::u32string& text, int px, float maxWidth) {
    std::vector<std::u32string> lines;
    std::u32string para;
    auto flush = [&](const std::u32string& p) {
        // A maxWidth of zero or less turns wrapping off. An empty paragraph fits as well, so blank
        // lines are kept.
        if (maxWidth <= 0 || LineWidth(p, px) <= maxWidth) {
            lines.push_back(p);
            return;
        }
        std::u32string line;
        float width = 0;
        size_t i = 0;
        while (i < p.size()) {
            // Two spaces in a row give an empty word here: within a line the extra space is kept,
            // at the start of a wrapped line it disappears.
            size_t j = i;
            while (j < p.size() && p[j] != ' ')
                ++j;
            std::u32string word = p.substr(i, j - i);
            float ww = LineWidth(word, px);
            float space = line.empty() ? 0 : GetGlyph(' ', px).advance;
            if (!line.empty() && width + space + ww > maxWidth) {
                lines.push_back(line);
                line.clear();
                width = 0;
                space = 0;
            }
            if (line.empty() && ww > maxWidth) {
                // A word longer than the line is cut where it overflows.
                for (char32_t c : word) {
                    float cw = GetGlyph(c, px).advance;
                    // The test for an empty line lets a character wider than maxWidth stand alone
                    // instead of pushing empty lines.
                    if (!line.empty() && width + cw > maxWidth) {
                        lines.push_back(line);
                        line.clear();
                        width = 0;
                    }
                    line += c;
                    width += cw;
                }
            } else {
                if (!line.empty()) line += U' ';
                line += word;
                width += space + ww;
            }
            i = j < p.size() ? j + 1 : j;
        }
        lines.push_back(line);
    };
    for (char32_t c : text) {
        if (c == '\n') {
            flush(para);
            para.clear();
        } else if (c != '\r') {
            para += c;
        }
    }
    // Runs even for empty text, so there is at least one line; Layout relies on that when it
    // computes lines.size() - 1.
    flush(para);
    return lines;
}

Vector2 Font::Measure(std::string_view utf8, int px, float maxWidth) {
    auto lines = BreakLines(DecodeUtf8(utf8), px, maxWidth);
    float w = 0;
    for (auto& l : lines)
        w = std::max(w, LineWidth(l, px));
    return {w, static_cast<float>(lines.size()) * LineHeight(px)};
}

std::vector<Font::Placed> Font::Layout(std::string_view utf8, int px, const Rect& box, TextAnchor align,
                                       bool wrap, float lineSpacing) {
    std::vector<Placed> out;
    auto lines = BreakLines(DecodeUtf8(utf8), px, wrap ? box.width : 0);
    Size& s = SizeFor(px);
    float lh = s.lineHeight * lineSpacing;
    // The last line counts without extra spacing: three lines of height 20 at spacing 1.5 take 2 *
    // 30 + 20 = 80.
    float total = lh * static_cast<float>(lines.size() - 1) + s.lineHeight;
    int a = static_cast<int>(align);
    // The anchor is read as a 3 by 3 grid, row by row from the top left: 5 gives column 2 and row
    // 1, right and middle.
    int col = a % 3, row = a / 3;
    // y grows upwards, so the first line starts at the box's upper edge and later ones subtract
    // from it. Centred, a total of 80 in a box of height 100 at y 0 starts at 90.
    float top = box.y + box.height;
    if (row == 1)
        top = box.y + (box.height + total) * 0.5f;
    else if (row == 2)
        top = box.y + total;
    for (size_t i = 0; i < lines.size(); ++i) {
        float width = LineWidth(lines[i], px);
        float x = box.x;
        if (col == 1)
            x = box.x + (box.width - width) * 0.5f;
        else if (col == 2)
            x = box.x + box.width - width;
        // Line starts are rounded to whole pixels to keep the glyph quads aligned with the
        // screen's pixels.
        x = std::round(x);
        float lineTop = std::round(top - lh * static_cast<float>(i));
        for (char32_t c : lines[i]) {
            const Glyph& g = GetGlyph(c, px);
            if (g.width > 0) out.push_back({{x, lineTop - g.height, g.width, g.height}, g.uv});
            x += g.advance;
        }
    }
    return out;
}

// Null clears the font, while a value of the wrong form reports an error and leaves `v` as it was.
// An object without a style string gets "Regular".
void Codec<std::shared_ptr<Font>>::Read(const nlohmann::json& j, std::shared_ptr<Font>& v, LoadContext& c) {
    if (j.is_null())
        v.reset();
    else if (j.is_string())
        v = Font::FromName(j.get<std::string>());
    else if (j.is_object() && j.contains("family") && j["family"].is_string())
        v = Font::Get(j["family"].get<std::string>(), j.contains("style") && j["style"].is_string()
                                                          ? j["style"].get<std::string>()
                                                          : "Regular");
    else
        c.Error("expected a font: \"Family\", \"Family:Style\" or {\"family\", \"style\"}");
}

} // namespace engine
