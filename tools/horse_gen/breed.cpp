/*
 * Turns a breed's JSON text into a Breed, starting from the struct's defaults and overwriting the
 * fields that are present. Each object is read through a Reader, which notes the keys asked for
 * and throws for leftovers when it goes out of scope, so a new field must be requested here before
 * files may use it. Problems surface as runtime_error with a dotted path to the field. The order
 * of the hair sections matters, because forelock and tail start from values the mane has already
 * set.
 */
#include "tools/horse_gen/breed.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace hg {

using nlohmann::json;

namespace {

// Joins place and reason, so a bad spotSize reads like "NAME.coat.spotSize: out of range ...".
[[noreturn]] void Fail(const std::string& where, const std::string& why) {
    throw std::runtime_error(where + ": " + why);
}

// Reads the members of one JSON object, refusing members nobody asked for so typos surface.
class Reader {
public:
    // The JSON is kept by reference and must outlive the Reader. If this throws, the destructor
    // does not run, so a non-object yields just this one error.
    Reader(const json& j, std::string where) : m_j(j), m_where(std::move(where)) {
        if (!j.is_object()) Fail(m_where, "expected an object");
    }
    // Destructors are noexcept by default and a throw would end the program, hence
    // noexcept(false).
    ~Reader() noexcept(false) {
        // While another error is unwinding, a second throw would terminate, and the first one is
        // the message worth keeping.
        if (std::uncaught_exceptions()) return;
        for (auto it = m_j.begin(); it != m_j.end(); ++it)
            if (!m_used.count(it.key())) Fail(m_where + "." + it.key(), "unknown field");
    }
    // The key counts as known even when it is absent. Null means absent, and callers then leave
    // their value alone; an explicit JSON null comes back as a pointer and fails their type
    // checks.
    const json* Get(const char* key) {
        m_used[key] = true;
        auto it = m_j.find(key);
        return it == m_j.end() ? nullptr : &*it;
    }
    std::string Path(const char* key) const { return m_where + "." + key; }
    void Number(const char* key, float& v, float lo, float hi) {
        if (auto* p = Get(key)) {
            if (!p->is_number()) Fail(Path(key), "expected a number");
            // Narrowing to float comes before the range check so the limits match exactly: 0.6 as
            // a double is slightly less than 0.6f and would be refused as a height.
            float f = p->get<float>();
            // Both limits are allowed. The negated form also refuses NaN, for which each
            // comparison is false.
            if (!(f >= lo && f <= hi))
                Fail(Path(key), "out of range " + std::to_string(lo) + ".." + std::to_string(hi));
            v = f;
        }
    }
    void Bool(const char* key, bool& v) {
        if (auto* p = Get(key)) {
            if (!p->is_boolean()) Fail(Path(key), "expected true or false");
            v = p->get<bool>();
        }
    }
    void Color(const char* key, Rgb& v) {
        if (auto* p = Get(key)) {
            if (!p->is_string()) Fail(Path(key), "expected a colour \"#rrggbb\"");
            try {
                // ParseColor knows nothing of the field, so its error is caught and thrown again
                // with the path.
                v = ParseColor(p->get<std::string>());
            } catch (const std::exception& e) {
                Fail(Path(key), e.what());
            }
        }
    }
    template <class E> void Enum(const char* key, E& v, const std::map<std::string, E>& names) {
        if (auto* p = Get(key)) {
            // A value that is not a string is treated like an unknown name, so both get the list
            // of choices. Names are case-sensitive.
            auto it = p->is_string() ? names.find(p->get<std::string>()) : names.end();
            if (it == names.end()) {
                std::string all;
                for (auto& [n, _] : names) all += (all.empty() ? "" : ", ") + n;
                Fail(Path(key), "expected one of " + all);
            }
            v = it->second;
        }
    }

private:
    const json& m_j;
    std::string m_where;
    std::map<std::string, bool> m_used;
};

void ReadBuild(const json& j, const std::string& where, Build& b) {
    Reader r(j, where);
    r.Number("headLength", b.headLength, 0.5f, 2);
    r.Number("headWidth", b.headWidth, 0.5f, 2);
    r.Number("muzzle", b.muzzle, 0.5f, 2);
    r.Number("earLength", b.earLength, 0.5f, 2);
    r.Number("eyeSize", b.eyeSize, 0.5f, 2);
    r.Number("neckLength", b.neckLength, 0.5f, 2);
    r.Number("neckThickness", b.neckThickness, 0.5f, 2);
    r.Number("crest", b.crest, 0, 3);
    r.Number("bodyLength", b.bodyLength, 0.5f, 2);
    r.Number("barrelDepth", b.barrelDepth, 0.5f, 2);
    r.Number("bodyWidth", b.bodyWidth, 0.5f, 2);
    r.Number("muscle", b.muscle, 0.5f, 2);
    r.Number("legLength", b.legLength, 0.5f, 2);
    // The lower limit matters beyond looks: the leg code divides by bone.
    r.Number("bone", b.bone, 0.5f, 2.5f);
    r.Number("hoofSize", b.hoofSize, 0.5f, 2);
    r.Number("croupSlope", b.croupSlope, 0, 1);
    r.Number("headProfile", b.headProfile, -1, 1);
    r.Number("tailSet", b.tailSet, 0.5f, 1.5f);
}

void ReadCoat(const json& j, const std::string& where, Coat& c) {
    Reader r(j, where);
    r.Enum("pattern", c.pattern,
           std::map<std::string, Pattern>{{"solid", Pattern::Solid},
                                          {"dun", Pattern::Dun},
                                          {"palomino", Pattern::Palomino},
                                          {"grey", Pattern::Grey},
                                          {"dapple", Pattern::Dapple},
                                          {"pinto", Pattern::Pinto},
                                          {"leopard", Pattern::Leopard},
                                          {"blanket", Pattern::Blanket}});
    r.Color("base", c.base);
    r.Color("shade", c.shade);
    r.Color("light", c.light);
    r.Color("points", c.points);
    r.Number("pointsHeight", c.pointsHeight, 0, 1);
    r.Color("mark", c.mark);
    r.Number("markAmount", c.markAmount, 0, 1);
    r.Number("spotSize", c.spotSize, 0.01f, 0.3f);
    r.Color("muzzle", c.muzzle);
    r.Color("hoof", c.hoof);
    r.Color("white", c.white);
    // Unlike Number, which refuses values outside its range, this clamps them: 1.4 becomes 1. The
    // list must still have exactly four entries, so one leg cannot be given alone.
    if (auto* s = r.Get("socks")) {
        if (!s->is_array() || s->size() != 4) Fail(r.Path("socks"), "expected 4 numbers (FL, FR, HL, HR)");
        for (int i = 0; i < 4; ++i) {
            if (!(*s)[i].is_number()) Fail(r.Path("socks"), "expected numbers");
            c.socks[i] = Clamp((*s)[i].get<float>(), 0, 1);
        }
    }
    r.Enum("face", c.face,
           std::map<std::string, FaceMark>{{"none", FaceMark::None},
                                           {"star", FaceMark::Star},
                                           {"strip", FaceMark::Strip},
                                           {"blaze", FaceMark::Blaze},
                                           {"snip", FaceMark::Snip},
                                           {"starSnip", FaceMark::StarSnip},
                                           {"bald", FaceMark::Bald}});
    r.Bool("dorsalStripe", c.dorsalStripe);
    r.Bool("legBars", c.legBars);
    r.Number("shimmer", c.shimmer, 0, 1);
    r.Number("grain", c.grain, 0, 2);
}

// Absent fields keep what h holds on entry, so the caller's presets act as the defaults.
void ReadHair(const json& j, const std::string& where, Hair& h) {
    Reader r(j, where);
    r.Number("length", h.length, 0.02f, 2);
    r.Number("fullness", h.fullness, 0.2f, 3);
    r.Number("wave", h.wave, 0, 1);
    r.Bool("bothSides", h.bothSides);
    r.Bool("upright", h.upright);
    if (auto* c = r.Get("colors")) {
        if (!c->is_array() || c->empty()) Fail(r.Path("colors"), "expected a list of colours");
        // Clearing first makes a given list replace the inherited colours instead of extending
        // them. An empty list has already been refused above.
        h.colors.clear();
        for (auto& e : *c) {
            if (!e.is_string()) Fail(r.Path("colors"), "expected colours \"#rrggbb\"");
            try {
                h.colors.push_back(ParseColor(e.get<std::string>()));
            } catch (const std::exception& ex) {
                Fail(r.Path("colors"), ex.what());
            }
        }
    }
}

} // namespace

// The length check comes first, so the indices up to 6 below are valid. Upper and lower case
// digits both work.
Rgb ParseColor(std::string_view t) {
    if (t.size() != 7 || t[0] != '#') throw std::runtime_error("expected \"#rrggbb\"");
    auto hex = [&](char ch) -> int {
        if (ch >= '0' && ch <= '9') return ch - '0';
        if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
        if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
        throw std::runtime_error("bad hex digit in colour");
    };
    Rgb c;
    // Channel i uses characters 1 + 2i and 2 + 2i: "#ff8000" gives 255, 128 and 0, so 1, about
    // 0.502 and 0.
    for (int i = 0; i < 3; ++i) c[i] = float(hex(t[1 + 2 * i]) * 16 + hex(t[2 + 2 * i])) / 255.0f;
    return c;
}

Breed ParseBreed(std::string_view text, std::string_view nameForErrors) {
    json j;
    try {
        // The last two arguments make the parser throw on errors and skip comments, so breed files
        // may contain them.
        j = json::parse(text, nullptr, true, true);
    } catch (const json::exception& e) {
        Fail(std::string(nameForErrors), std::string("not JSON: ") + e.what());
    }
    Breed b;
    std::string where(nameForErrors);
    Reader r(j, where);
    // The name is the one field without a default; leaving it out is an error.
    if (auto* n = r.Get("name"); n && n->is_string()) b.name = n->get<std::string>();
    else Fail(r.Path("name"), "expected the breed's name");
    if (auto* s = r.Get("seed")) {
        // Negative and fractional seeds are refused here.
        if (!s->is_number_unsigned()) Fail(r.Path("seed"), "expected a whole number");
        b.seed = s->get<uint32_t>();
    }
    r.Number("height", b.height, 0.6f, 2.2f);
    if (auto* p = r.Get("build")) ReadBuild(*p, r.Path("build"), b.build);
    if (auto* p = r.Get("coat")) ReadCoat(*p, r.Path("coat"), b.coat);
    // A forelock defaults to the mane's colours and a share of its length.
    b.forelock.length = 0.22f;
    if (auto* p = r.Get("mane")) ReadHair(*p, r.Path("mane"), b.mane);
    // Copied after the mane is read and before the forelock's own section, which may override
    // them.
    b.forelock.colors = b.mane.colors;
    b.forelock.wave = b.mane.wave;
    // A mane of 0.4 gives a forelock of 0.30; one of 0.6 would give 0.45 and is held at 0.35.
    b.forelock.length = std::min(0.35f, b.mane.length * 0.75f);
    if (auto* p = r.Get("forelock")) ReadHair(*p, r.Path("forelock"), b.forelock);
    b.tail.length = 0.75f;
    // The tail inherits the mane's colours but not its wave or length.
    b.tail.colors = b.mane.colors;
    if (auto* p = r.Get("tail")) ReadHair(*p, r.Path("tail"), b.tail);
    if (auto* p = r.Get("feathering")) {
        // This Reader ends with the block, so an unknown feathering field is reported before the
        // horn is read.
        Reader f(*p, r.Path("feathering"));
        f.Number("amount", b.feathering.amount, 0, 1);
        f.Number("length", b.feathering.length, 0.02f, 0.5f);
        f.Color("color", b.feathering.color);
    }
    if (auto* p = r.Get("horn")) {
        Reader h(*p, r.Path("horn"));
        h.Number("length", b.horn.length, 0, 0.8f);
        h.Color("color", b.horn.color);
        h.Color("color2", b.horn.color2);
    }
    // Leaving the function destroys r, which is when unknown top-level fields throw; the caller
    // then gets no Breed.
    return b;
}

// The path doubles as the name in error messages. An empty file opens normally and then fails as
// not JSON.
Breed LoadBreed(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path + ": cannot read");
    std::stringstream ss;
    ss << in.rdbuf();
    return ParseBreed(ss.str(), path);
}

} // namespace hg
