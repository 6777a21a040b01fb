#pragma once

// A breed description (content/breeds/<Name>.json): size, build, coat, hair and extras. Build
// factors are relative to a classic riding horse (1 = as that horse).

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "tools/horse_gen/hg_math.h"

namespace hg {

// Colours are sRGB as written in the file ("#rrggbb"), components 0..1.
using Rgb = vec3;

struct Build {
    float headLength = 1, headWidth = 1, muzzle = 1, earLength = 1, eyeSize = 1;
    float neckLength = 1, neckThickness = 1, crest = 1;
    float bodyLength = 1, barrelDepth = 1, bodyWidth = 1, muscle = 1;
    float legLength = 1, bone = 1, hoofSize = 1;
    // Slope of the croup (0 level, 1 steep) and the head's profile (-1 dished, 0 straight,
    // 1 Roman-nosed).
    float croupSlope = 0.3f, headProfile = 0;
    // Height of the tail's root on the croup (1 usual, lower for draught horses).
    float tailSet = 1;
};

enum class Pattern { Solid, Dun, Palomino, Grey, Dapple, Pinto, Leopard, Blanket };
enum class FaceMark { None, Star, Strip, Blaze, Snip, StarSnip, Bald };

struct Coat {
    Pattern pattern = Pattern::Solid;
    Rgb base{0.45f, 0.28f, 0.16f};
    // Darker tone along the top line and in the creases; lighter tone of belly, flank and muzzle.
    Rgb shade{0.30f, 0.18f, 0.10f};
    Rgb light{0.58f, 0.40f, 0.26f};
    // Dark points (lower legs, ear rims); height up the leg, 0 = none, 1 = to the elbow/stifle.
    Rgb points{0.08f, 0.06f, 0.05f};
    float pointsHeight = 0;
    // Colour of patches, spots, blanket or dapples.
    Rgb mark{0.95f, 0.94f, 0.92f};
    float markAmount = 0.5f;   // share of the body covered by patches / blanket reach
    float spotSize = 0.06f;    // metres (leopard, blanket spots, dapples)
    Rgb muzzle{0.16f, 0.13f, 0.12f};
    Rgb hoof{0.18f, 0.16f, 0.15f};
    // White markings: socks per leg (front left, front right, hind left, hind right) as a share
    // of the leg up to the knee/hock (0 none, 0.15 coronet, 0.4 sock, 1 stocking) and the face.
    std::array<float, 4> socks{0, 0, 0, 0};
    FaceMark face = FaceMark::None;
    Rgb white{0.96f, 0.95f, 0.92f};
    bool dorsalStripe = false, legBars = false;
    // Pearly lightening of the coat's highlights (unicorn).
    float shimmer = 0;
    // Strength of the hair grain painted into the coat.
    float grain = 1;
};

struct Hair {
    float length = 0.3f;     // metres, of the longest locks
    float fullness = 1;      // how many and how thick the locks are
    float wave = 0.2f;       // 0 straight .. 1 wavy
    bool bothSides = false;  // mane falls to both sides
    bool upright = false;    // short standing mane (hogged look)
    std::vector<Rgb> colors{{0.1f, 0.07f, 0.05f}};
};

struct Feathering {
    float amount = 0;  // 0 none .. 1 heavy
    float length = 0.2f;
    Rgb color{0.95f, 0.94f, 0.9f};
};

struct Horn {
    float length = 0;  // 0 = no horn
    Rgb color{0.95f, 0.8f, 0.4f};
    Rgb color2{1.0f, 0.95f, 0.8f};
};

struct Breed {
    std::string name;
    uint32_t seed = 1;
    float height = 1.6f;  // at the withers, metres
    Build build;
    Coat coat;
    Hair mane, forelock, tail;
    Feathering feathering;
    Horn horn;
};

// Reads a breed file's text; throws std::runtime_error naming the field on bad or unknown input.
Breed ParseBreed(std::string_view jsonText, std::string_view nameForErrors);
// Reads content/breeds/<file>.
Breed LoadBreed(const std::string& path);
// "#rrggbb" to a colour; throws on bad text.
Rgb ParseColor(std::string_view text);

} // namespace hg
