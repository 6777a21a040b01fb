// Paints the banners of the built-in news (content/resources/news_cache/) and the pictures the
// sample news server hands out (tools/news_server/www/): soft gradients, a rounded frame, one of
// the game's portraits in a medallion, and the words in the game's fonts, in every shipped
// language. The same fonts give the same bytes on every run.
//
//   stallora_paint_banners [REPOSITORY_ROOT]
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/texture.h"
#include "engine/ui/font.h"

namespace fs = std::filesystem;

namespace {

struct RGB {
    float r, g, b;
};
// Splits 0xRRGGBB into 0..1 channels without any gamma step: 0xC8553D becomes 200/255, 85/255 and
// 61/255, and Save turns those back into the same bytes.
RGB Hex(unsigned v) {
    return {((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f};
}
const RGB kCream = Hex(0xFFF4DE), kChocolate = Hex(0x4A3222), kBarn = Hex(0xC8553D), kWheat = Hex(0xE6B655),
          kMeadow = Hex(0x6FA85C), kSky = Hex(0x8CC4E6), kWood = Hex(0x8B5A2B);

// A float RGBA picture, row by row from the top, that starts fully transparent. Colour is stored
// unmultiplied by alpha. The drawing methods all end in Blend, so each call lies over the earlier
// ones and the order of calls is the order of layers.
class Canvas {
public:
    Canvas(int w, int h) : w(w), h(h), px(static_cast<size_t>(w) * h * 4, 0) {}
    int w, h;
    std::vector<float> px;

    // Pixels outside the canvas are dropped here, so shapes and text may hang over the edges
    // without clipping of their own.
    void Blend(int x, int y, RGB c, float a) {
        if (x < 0 || y < 0 || x >= w || y >= h || a <= 0) return;
        float* p = &px[(static_cast<size_t>(y) * w + x) * 4];
        // Source-over for unmultiplied colour: the old pixel counts by its own alpha times what
        // the new one lets through, and the division takes the alpha back out. On an empty pixel a
        // = 0.5 stores the pure colour at alpha 0.5; on an opaque one it stores an even mix at
        // alpha 1.
        float outA = a + p[3] * (1 - a);
        if (outA <= 0) return;
        p[0] = (c.r * a + p[0] * p[3] * (1 - a)) / outA;
        p[1] = (c.g * a + p[1] * p[3] * (1 - a)) / outA;
        p[2] = (c.b * a + p[2] * p[3] * (1 - a)) / outA;
        p[3] = outA;
    }
    // A rounded box, anti-aliased by its signed distance.
    void RoundBox(float x0, float y0, float bw, float bh, float r, RGB c, float alpha = 1) {
        // The bounds reach a little past the box so the soft edge is not cut off, and are held to
        // the canvas.
        for (int y = std::max(0, int(y0) - 1); y < std::min(h, int(y0 + bh) + 2); ++y)
            for (int x = std::max(0, int(x0) - 1); x < std::min(w, int(x0 + bw) + 2); ++x) {
                // The nearest point of the box shrunk by r on every side; the distance to it minus
                // r is negative inside and positive outside. r may be at most half the width and
                // half the height, or the clamp limits cross. At exactly half both ways the inner
                // box is one point, which is how Circle works.
                float cx = std::clamp(x + 0.5f, x0 + r, x0 + bw - r), cy = std::clamp(y + 0.5f, y0 + r, y0 + bh - r);
                float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) - r;
                // Turns distance into coverage over one pixel: a centre right on the edge gets
                // 0.5, one that is 0.25 outside gets 0.25, and from 0.5 outside on nothing is
                // drawn.
                Blend(x, y, c, std::clamp(0.5f - d, 0.0f, 1.0f) * alpha);
            }
    }
    void Circle(float cx, float cy, float r, RGB c, float alpha = 1) { RoundBox(cx - r, cy - r, 2 * r, 2 * r, r, c, alpha); }
    void Gradient(RGB top, RGB bottom) {
        for (int y = 0; y < h; ++y) {
            // Divides by h - 1 so that the last row reaches `bottom` exactly; the max keeps a
            // one-row canvas from dividing by zero. Full alpha replaces whatever was there, so a
            // gradient belongs first.
            float t = static_cast<float>(y) / static_cast<float>(std::max(1, h - 1));
            RGB c{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t, top.b + (bottom.b - top.b) * t};
            for (int x = 0; x < w; ++x) Blend(x, y, c, 1);
        }
    }
    // A picture scaled into a circle (bilinear), for the portraits.
    void Medallion(const engine::Texture& t, float cx, float cy, float r) {
        for (int y = int(cy - r) - 1; y <= int(cy + r) + 1; ++y)
            for (int x = int(cx - r) - 1; x <= int(cx + r) + 1; ++x) {
                float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) - r;
                float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
                if (cover <= 0) continue;
                // Maps the circle's bounding square onto the whole texture, so a picture that is
                // not square gets stretched. The 0.5 is taken off because texel centres lie at
                // halves: with r = 92 and a texture 184 wide, the leftmost pixel centre lands on
                // texel 0 exactly.
                float u = (x + 0.5f - (cx - r)) / (2 * r) * t.width() - 0.5f;
                float v = (y + 0.5f - (cy - r)) / (2 * r) * t.height() - 0.5f;
                // Near the border u can fall below 0 or the neighbour can lie past the last texel;
                // clamping the indices and fractions repeats the edge texels there.
                int iu = std::clamp(int(std::floor(u)), 0, t.width() - 1), iv = std::clamp(int(std::floor(v)), 0, t.height() - 1);
                int ju = std::min(iu + 1, t.width() - 1), jv = std::min(iv + 1, t.height() - 1);
                float fu = std::clamp(u - iu, 0.0f, 1.0f), fv = std::clamp(v - iv, 0.0f, 1.0f);
                auto mix = [&](int ch) {
                    // Reads the texture as four bytes per pixel with alpha last.
                    auto g = [&](int a, int b) { return t.pixels()[(static_cast<size_t>(b) * t.width() + a) * 4 + ch] / 255.0f; };
                    return (g(iu, iv) * (1 - fu) + g(ju, iv) * fu) * (1 - fv) + (g(iu, jv) * (1 - fu) + g(ju, jv) * fu) * fv;
                };
                Blend(x, y, {mix(0), mix(1), mix(2)}, mix(3) * cover);
            }
    }
    // Text in a font file; the left edge at x, the top at y, made smaller until it fits maxWidth.
    // Returns the width drawn.
    int Text(const std::string& file, int size, const std::string& utf8, int x, int y, RGB c, int maxWidth = 1 << 20) {
        TTF_Font* f = nullptr;
        for (;; --size) {
            f = TTF_OpenFont(file.c_str(), size);
            if (!f) return 0;
            int tw = 0, th = 0;
            // Each try opens the font anew one size smaller, and the one that fits stays open for
            // rendering. Size 12 is the floor: it is taken unmeasured, so a very long text can
            // still run past maxWidth. A failed measurement also moves on to the next size.
            if (size <= 12 || (TTF_SizeUTF8(f, utf8.c_str(), &tw, &th) == 0 && tw <= maxWidth)) break;
            TTF_CloseFont(f);
        }
        SDL_Color white{255, 255, 255, 255};
        SDL_Surface* s = TTF_RenderUTF8_Blended(f, utf8.c_str(), white);
        int width = 0;
        if (s) {
            // This format puts alpha in the fourth byte on little-endian machines, which is the
            // byte read below. The glyphs' white is ignored: only their alpha matters, as coverage
            // for colour c.
            SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
            if (rgba) {
                width = rgba->w;
                for (int j = 0; j < rgba->h; ++j) {
                    // Rows are stepped by pitch, because SDL may pad them beyond four bytes per
                    // pixel.
                    auto* row = static_cast<const uint8_t*>(rgba->pixels) + j * rgba->pitch;
                    for (int i = 0; i < rgba->w; ++i) Blend(x + i, y + j, c, row[i * 4 + 3] / 255.0f);
                }
                SDL_FreeSurface(rgba);
            }
            SDL_FreeSurface(s);
        }
        TTF_CloseFont(f);
        return width;
    }
    bool Save(const fs::path& file) const {
        std::vector<uint8_t> rgba(px.size());
        // Adding 0.5 before the cast rounds to the nearest byte; a bare cast would round down and
        // could darken a colour by one step.
        for (size_t i = 0; i < px.size(); ++i) rgba[i] = static_cast<uint8_t>(std::clamp(px[i], 0.0f, 1.0f) * 255.0f + 0.5f);
        // A folder that cannot be made throws here; the returned false stands for a PNG that could
        // not be written.
        fs::create_directories(file.parent_path());
        return engine::Picture::WritePng(file, w, h, 4, rgba.data());
    }
};

struct Fonts {
    std::string bold, regular;
};

// Holds bare pointers to its words, so they must outlive it; the tables in main use string
// literals. `accent` colours both the hills and the disc behind the portrait.
struct Banner {
    const char* portrait; // content/textures/ui/<portrait>.png
    RGB top, bottom, accent;
    const char* headline;
    const char* subline;
};

// One 768 x 256 banner at row `y0` of a canvas.
void PaintBanner(Canvas& c, int y0, const Banner& b, const Fonts& fonts, const fs::path& root) {
    // Painted on a canvas of its own so that positions are fixed and overhang is cut off: the
    // hills reach far below row 256 and would otherwise spill into the next stripe of a sheet.
    Canvas strip(768, 256);
    strip.Gradient(b.top, b.bottom);
    // Rolling hills and a fence rail give the farm's look at the bottom.
    for (int i = 0; i < 5; ++i) strip.Circle(80.0f + i * 170.0f, 330.0f + (i % 2) * 18.0f, 140, b.accent, 0.55f);
    // The rails go over the hills, and their 0.7 alpha lets the hills show through.
    strip.RoundBox(0, 210, 768, 8, 4, kWood, 0.7f);
    strip.RoundBox(0, 236, 768, 8, 4, kWood, 0.7f);
    // Three nested circles of radius 104, 96 and 92 leave a cream ring 8 pixels wide and an accent
    // ring of 4 around the portrait.
    strip.Circle(128, 128, 104, kCream);
    strip.Circle(128, 128, 96, b.accent);
    // If the picture does not load, the accent disc stays bare and the banner still counts as
    // painted.
    if (auto t = engine::Texture::LoadFile(root / "content" / "textures" / "ui" / (std::string(b.portrait) + ".png")))
        strip.Medallion(*t, 128, 128, 92);
    // The card spans x 248 to 744. The headline starts at 272 and may be 448 wide, so it ends by
    // 720 and keeps 24 pixels free on both sides while it fits.
    strip.RoundBox(248, 44, 496, 150, 26, kCream, 0.92f);
    strip.Text(fonts.bold, 40, b.headline, 272, 62, kBarn, 448);
    strip.Text(fonts.regular, 25, b.subline, 274, 128, kChocolate, 448);
    // A frame that reads as a card.
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 768; ++x)
            if (x < 5 || y < 5 || x >= 763 || y >= 251) strip.Blend(x, y, kWheat, 1);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 768; ++x) {
            // The gradient made the strip opaque, so this blend is a plain copy into rows y0 to y0
            // + 255.
            const float* p = &strip.px[(static_cast<size_t>(y) * 768 + x) * 4];
            c.Blend(x, y0 + y, {p[0], p[1], p[2]}, p[3]);
        }
}

bool Single(const fs::path& file, const Banner& b, const Fonts& fonts, const fs::path& root) {
    Canvas c(768, 256);
    PaintBanner(c, 0, b, fonts, root);
    return c.Save(file);
}

// A 1024 x 1024 sheet whose stripes 1..n are banners (the list's positions 1..n).
bool Sheet(const fs::path& file, const std::vector<Banner>& banners, const Fonts& fonts, const fs::path& root) {
    Canvas c(1024, 1024);
    // Four stripes of 256 fill the height, so further banners are ignored. Banners are 768 wide,
    // which leaves the right 256 columns transparent, as are stripes without a banner.
    for (size_t i = 0; i < banners.size() && i < 4; ++i) PaintBanner(c, static_cast<int>(i) * 256, banners[i], fonts, root);
    return c.Save(file);
}

} // namespace

int main(int argc, char** argv) {
    // Without an argument the tool has to be started in the repository root, since the portraits
    // and the output folders are found from there.
    fs::path root = argc > 1 ? fs::path(argv[1]) : fs::current_path();
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "cannot start SDL_ttf: %s\n", TTF_GetError());
        return 1;
    }
    Fonts fonts{engine::Font::Get("Comfortaa", "Bold")->file(), engine::Font::Get("Comfortaa", "Regular")->file()};
    if (fonts.bold.empty() || fonts.regular.empty()) {
        std::fprintf(stderr, "the Comfortaa fonts are not installed (fonts-comfortaa)\n");
        return 1;
    }
    const fs::path builtIn = root / "content" / "resources" / "news_cache";
    const fs::path www = root / "tools" / "news_server" / "www";
    bool ok = true;

    // The built-in news: the game itself, in English and German.
    struct Item {
        // Becomes the start of the file name: "riding" gives riding_en.png and riding_de.png.
        const char* name;
        Banner en, de;
    };
    const RGB sky = kSky, meadow = kMeadow;
    const Item items[] = {
        {"riding", {"portrait_riding", sky, meadow, Hex(0x5E9A4E), "Ride the courses", "Jump the gates, win stars and medals"},
         {"portrait_riding", sky, meadow, Hex(0x5E9A4E), "Reite die Parcours", "Spring über die Tore, hol dir Medaillen"}},
        {"stable", {"portrait_stable", Hex(0xF6DDB0), Hex(0xE6B655), Hex(0xC99A45), "Groom, feed and stroke", "Happy horses, more experience for you"},
         {"portrait_stable", Hex(0xF6DDB0), Hex(0xE6B655), Hex(0xC99A45), "Putzen und füttern", "Glückliche Pferde, mehr Erfahrung für dich"}},
        {"paddock", {"portrait_paddock", Hex(0xBFE3F2), Hex(0x8CC76F), Hex(0x6FA85C), "Out in the paddock", "Coins lie in the grass every day"},
         {"portrait_paddock", Hex(0xBFE3F2), Hex(0x8CC76F), Hex(0x6FA85C), "Ab auf die Koppel", "Jeden Tag liegen Münzen im Gras"}},
        {"saddle", {"portrait_saddlehouse", Hex(0xF3C9B8), Hex(0xD9826B), Hex(0xC8553D), "Dress your horses", "Saddles, bridles and fun items"},
         {"portrait_saddlehouse", Hex(0xF3C9B8), Hex(0xD9826B), Hex(0xC8553D), "Mach sie schick", "Sättel, Trensen und lustige Extras"}},
    };
    for (const Item& it : items) {
        // `&=` runs the call whatever ok holds, so one failed file does not keep the others from
        // being painted.
        ok &= Single(builtIn / (std::string(it.name) + "_en.png"), it.en, fonts, root);
        ok &= Single(builtIn / (std::string(it.name) + "_de.png"), it.de, fonts, root);
    }
    {
        // What the feed shows while a picture is missing: the card without words.
        Canvas c(768, 256);
        c.Gradient(kCream, Hex(0xF2D9B0));
        // The same five-pixel frame as in PaintBanner, repeated here; a change of its width has to
        // be made in both places.
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 768; ++x)
                if (x < 5 || y < 5 || x >= 763 || y >= 251) c.Blend(x, y, kWheat, 1);
        ok &= c.Save(builtIn / "banner_empty.png");
    }

    // The sample server: the makers' other games, as one sheet per language and single banners.
    const std::vector<Banner> appsEn = {
        {"portrait_farm", Hex(0xFBE3EC), Hex(0xE9A6BF), Hex(0xD9809F), "Pony Club Stories", "Ride out with your pony friends"},
        {"portrait_stable", Hex(0xFFF0C8), Hex(0xF0C66E), Hex(0xD9A441), "Meadow Bakery", "Bake apple pies for the whole village"},
        {"portrait_paddock", Hex(0xD8F0D0), Hex(0x9CCF86), Hex(0x6FA85C), "Clover Valley Farm", "Sheep, goats and a tractor of your own"},
    };
    const std::vector<Banner> appsDe = {
        {"portrait_farm", Hex(0xFBE3EC), Hex(0xE9A6BF), Hex(0xD9809F), "Ponyclub-Geschichten", "Reite mit deinen Pony-Freunden aus"},
        {"portrait_stable", Hex(0xFFF0C8), Hex(0xF0C66E), Hex(0xD9A441), "Wiesenbäckerei", "Back Apfelkuchen für das ganze Dorf"},
        {"portrait_paddock", Hex(0xD8F0D0), Hex(0x9CCF86), Hex(0x6FA85C), "Kleetal-Hof", "Schafe, Ziegen und ein eigener Traktor"},
    };
    ok &= Sheet(www / "apps_sheet_en.png", appsEn, fonts, root);
    ok &= Sheet(www / "apps_sheet_de.png", appsDe, fonts, root);
    // Runs parallel to appsEn and appsDe: entry i names the pictures of banner i in both. Adding
    // or moving an app means changing all three lists, and the loop's count of 3 as well.
    const char* ids[] = {"ponyclub", "bakery", "clovervalley"};
    for (size_t i = 0; i < 3; ++i) {
        ok &= Single(www / "crosspromotions" / "pictures" / (std::string(ids[i]) + "_en.png"), appsEn[i], fonts, root);
        ok &= Single(www / "crosspromotions" / "pictures" / (std::string(ids[i]) + "_de.png"), appsDe[i], fonts, root);
    }
    TTF_Quit();
    std::printf(ok ? "banners painted\n" : "some banners could not be written\n");
    // Zero only if every Save succeeded, so a script can rely on the exit code for the files,
    // though not for portraits that failed to load.
    return ok ? 0 : 1;
}
