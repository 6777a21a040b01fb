/*
 * Turns a save record into XML text and builds a record back from such text. Writing walks the
 * record once in a fixed order and appends to one string, with a depth counter supplying the
 * indentation. Reading has pugixml parse the whole text, then hands the root's child elements one
 * by one to ReadMember, which picks the member by element name and passes nested elements to
 * smaller readers. A malformed value throws ReadError from wherever it is found, and
 * SaveFormat::Read turns that into a null result with a message, so a half-read record never gets
 * out. Element names are spelled as literals on both sides, so a new member needs a matching entry
 * in Write and in the reader.
 */
#include "game/save/save_format.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include <pugixml.hpp>

#include "engine/core/utf8.h"
#include "engine/platform/log.h"
#include "game/save/save_data.h"

namespace {

// ---------------------------------------------------------------- writing

// Writes the document directly; the layout is the one pugixml prints with a tab indent, which the
// tests hold it to.
class Emitter {
public:
    std::string out;
    // Open raises this and Close lowers it, so the two must be paired. An extra Close at depth 0
    // would make it negative, which the cast in Indent would turn into an enormous count.
    int depth = 0;

    void Indent() { out.append(static_cast<size_t>(depth), '\t'); }
    // Quotes pass through unchanged because the result is only ever placed between tags, never in
    // an attribute. Each input character is looked at once, so the ampersand of an inserted
    // "&amp;" is not escaped again.
    void Escaped(std::string_view raw) {
        // Broken UTF-8 and characters XML 1.0 forbids never reach the file, whatever the record holds.
        const std::string s = engine::XmlSafeText(raw);
        for (char ch : s) {
            switch (ch) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '\r':
                out += "&#xD;"; // a raw one would come back as a line feed
                break;
            default:
                out += ch;
            }
        }
    }
    // The name goes out unescaped, so callers must pass a valid element name; only the value goes
    // through Escaped. At depth 1, Leaf("name", "A&B") gives a tab and then <name>A&amp;B</name>.
    void Leaf(std::string_view name, std::string_view value) {
        Indent();
        out += '<';
        out += name;
        // Empty text takes the self-closing form, which the reader sees as an element without a
        // text child and reads as an empty string or an empty list.
        if (value.empty()) {
            out += " />\n";
            return;
        }
        out += '>';
        Escaped(value);
        out += "</";
        out += name;
        out += ">\n";
    }
    void Open(std::string_view name) {
        Indent();
        out += '<';
        out += name;
        out += ">\n";
        ++depth;
    }
    void Close(std::string_view name) {
        // Lowered before indenting, so the closing tag lands in the same column as its opening
        // tag.
        --depth;
        Indent();
        out += "</";
        out += name;
        out += ">\n";
    }
    void Empty(std::string_view name) { Leaf(name, {}); }

    void Int(std::string_view name, int v) {
        // The longest int, -2147483648, takes 11 characters, so the conversion cannot run out of
        // room. The digits are not null-terminated, hence the explicit length below.
        char buf[16];
        auto r = std::to_chars(buf, buf + sizeof buf, v);
        Leaf(name, std::string_view(buf, static_cast<size_t>(r.ptr - buf)));
    }
    void Bool(std::string_view name, bool v) { Leaf(name, v ? "true" : "false"); }
    void Float(std::string_view name, float v) { Leaf(name, SaveFormat::FormatFloat(v)); }
    void String(std::string_view name, std::string_view v) { Leaf(name, v); }

    // Writes the list element and lets `each` write one child per item at the depth Open has set.
    // An empty list still leaves an element behind, which keeps it distinct from an optional
    // member that is not there at all.
    template <class List, class Fn> void Array(std::string_view name, const List& items, Fn&& each) {
        if (items.empty()) {
            Empty(name);
            return;
        }
        Open(name);
        for (const auto& item : items)
            each(item);
        Close(name);
    }
    void Ints(std::string_view name, const std::vector<int>& v) {
        Array(name, v, [this](int i) { Int("int", i); });
    }
    void Bools(std::string_view name, const std::vector<bool>& v) {
        Array(name, v, [this](bool b) { Bool("boolean", b); });
    }

    void Result(std::string_view name, const RidingResult& r) {
        Open(name);
        Float("laptime", r.laptime);
        Int("gatesCompleted", r.gatesCompleted);
        Int("gatesFailed", r.gatesFailed);
        Close(name);
    }
    void Challenges(std::string_view name, const RecordList<RidingChallengeInfo>& v) {
        Array(name, v, [this](const RidingChallengeInfo& c) {
            Open("RidingChallengeInfo");
            Int("id", c.id);
            Int("numPlayed", c.numPlayed);
            Result("best", c.best);
            Result("last", c.last);
            Close("RidingChallengeInfo");
        });
    }
    // Writes the shared members without an element around them, so the caller must have opened
    // one. Both achievement records use it, and ReadBaseAchievement is its counterpart when
    // reading.
    void BaseAchievements(const BaseAchievementData& a) {
        Int("numCorrectGates", a.numCorrectGates);
        Float("travelledDistance", a.travelledDistance);
        Float("travelledDistanceFreeride", a.travelledDistanceFreeride);
        Ints("strokeGameCounts", a.strokeGameCounts);
    }
    void HorseRecord(const Horse& h) {
        Open("Horse");
        Int("slot", h.slot);
        // A breed ReadHorse did not recognise is written from the text it kept, not from
        // horseType, which is only None in that case.
        String("horseType", h.IsKnownBreed() ? HorseTypeName(h.horseType) : std::string_view(h.unknownBreed));
        String("horseName", h.horseName);
        Array("minigames", h.minigames, [this](const MinigameInfo& m) {
            Open("MinigameInfo");
            String("minigameType", MinigameTypeName(m.minigameType));
            Int("numPlayed", m.numPlayed);
            Float("cooldownSeconds", m.cooldownSeconds);
            Close("MinigameInfo");
        });
        Ints("equippedItems", h.equippedItems);
        Bool("m_IsOnPaddock", h.m_IsOnPaddock);
        Int("m_TimesRenamed", h.m_TimesRenamed);
        Float("energy", h.energy());
        Close("Horse");
    }
};

// ---------------------------------------------------------------- reading

struct ReadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The first text child, as child_value() finds it.
pugi::xml_node TextNode(const pugi::xml_node& n) {
    // Only the first piece of text counts: for <a>12<b/>34</a> this is the node holding "12".
    // Without any text the result is a null node, which callers test before taking its value.
    for (pugi::xml_node t = n.first_child(); t; t = t.next_sibling())
        if (t.type() == pugi::node_pcdata || t.type() == pugi::node_cdata) return t;
    return {};
}

// Character and entity references, which the parser leaves alone so that "&#0;" cannot cut a
// text short. References to characters XML forbids are dropped; unknown ones stay as written.
std::string DecodeReferences(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    // A single pass from left to right: decoded output is not scanned again. "&amp;lt;" therefore
    // becomes the text "&lt;" and not "<", since the scan resumes after the first semicolon.
    for (size_t i = 0; i < s.size();) {
        size_t semi = s[i] == '&' ? s.find(';', i) : std::string_view::npos;
        // An ampersand with no semicolon within the next 12 characters is ordinary text. Only the
        // ampersand itself is copied, so a real reference that starts shortly after it is still
        // found.
        if (semi == std::string_view::npos || semi - i > 12) {
            out += s[i++];
            continue;
        }
        std::string_view ref = s.substr(i + 1, semi - i - 1);
        static const std::pair<std::string_view, char> named[] = {
            {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
        bool done = false;
        for (auto& [n, c] : named)
            if (ref == n) {
                out += c;
                done = true;
            }
        if (!done && ref.size() >= 2 && ref[0] == '#') {
            // Only a lowercase x marks hexadecimal: "&#x41;" gives digits "41" in base 16, which
            // is 65, the letter A. "&#X41;" is tried as decimal, fails on the X and stays as
            // written.
            bool hex = ref[1] == 'x';
            std::string_view digits = ref.substr(hex ? 2 : 1);
            uint32_t cp = 0;
            auto r = std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
            // All the digits must be consumed, so "&#12z;", "&#x;" and a number too big for 32
            // bits stay as written.
            if (!digits.empty() && r.ec == std::errc() && r.ptr == digits.data() + digits.size()) {
                // A number beyond the last Unicode code point, such as "&#x110000;", adds nothing
                // but still counts as done, so the whole reference disappears.
                if (cp <= 0x10FFFF) out += engine::EncodeUtf8(std::u32string(1, static_cast<char32_t>(cp)));
                done = true;
            }
        }
        if (!done) {
            out += s[i++];
            continue;
        }
        i = semi + 1;
    }
    // Cleaning has to come after decoding, because a reference such as "&#1;" can bring in a
    // character that the raw text did not contain.
    return engine::XmlSafeText(out);
}

// Strips just the four characters XML counts as white space. The result points into the caller's
// text and is valid only as long as that text is.
std::string_view TrimView(std::string_view s) {
    auto ws = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && ws(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && ws(s.back()))
        s.remove_suffix(1);
    return s;
}

// The element's text, trimmed; references are decoded into `scratch` when there are any.
std::string_view Trimmed(const pugi::xml_node& n, std::string& scratch) {
    // The returned view points either into the parsed document or into `scratch`, so the caller
    // must keep both alive and leave `scratch` alone while using it.
    pugi::xml_node t = TextNode(n);
    std::string_view raw = t ? t.value() : "";
    // In a CDATA section an ampersand is a literal character, so nothing is decoded there.
    // Ordinary text without an ampersand skips the copy as well.
    if (t.type() == pugi::node_cdata || raw.find('&') == std::string_view::npos) return TrimView(raw);
    scratch = DecodeReferences(raw);
    return TrimView(scratch);
}

// Reports the element and the start of its text, for example: bad number in <slot>: "abc". The
// text is cut to 40 bytes to keep the message short. Since it never returns, the value readers can
// end with a call to it.
[[noreturn]] void Bad(const pugi::xml_node& n, std::string_view what) {
    std::string scratch;
    std::string_view text = Trimmed(n, scratch);
    if (text.size() > 40) text = text.substr(0, 40);
    throw ReadError(std::string("bad ") + std::string(what) + " in <" + n.name() + ">: \"" + std::string(text) +
                    "\"");
}

int ReadInt(const pugi::xml_node& n) {
    std::string scratch;
    std::string_view s = Trimmed(n, scratch);
    // std::from_chars does not accept a leading plus sign, so it is taken off first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    int v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // The entire text has to be one number that fits an int: empty text, "12a" and "3000000000"
    // are all refused, which ends the reading of the whole save.
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size()) Bad(n, "number");
    return v;
}

// Accepts exactly the four XML Schema spellings, in lower case; "True" or an empty element is an
// error, not false.
bool ReadBool(const pugi::xml_node& n) {
    std::string scratch;
    std::string_view s = Trimmed(n, scratch);
    if (s == "true" || s == "1") return true;
    if (s == "false" || s == "0") return false;
    Bad(n, "truth value");
}

// INF and NaN are accepted here, so a float in the record may be non-finite after reading.
float ReadFloat(const pugi::xml_node& n) {
    std::string scratch;
    float v = 0;
    if (!SaveFormat::ParseFloat(Trimmed(n, scratch), v)) Bad(n, "number");
    return v;
}

// Text as it enters the record: well-formed for every later write, and of a size a save can
// have. A longer one (a hand-edited farm name) is shortened rather than costing the whole farm.
std::string ReadString(const pugi::xml_node& n) {
    // Unlike the numbers and names read through Trimmed, this text keeps its leading and trailing
    // spaces, since they are part of what was saved.
    pugi::xml_node t = TextNode(n);
    std::string_view raw = t ? t.value() : "";
    std::string text = t.type() == pugi::node_cdata ? engine::XmlSafeText(raw) : DecodeReferences(raw);
    // The length is counted in bytes after decoding, so "&amp;" counts as one. Text of exactly the
    // limit is kept whole.
    if (text.size() <= SaveData::kMaxTextBytes) return text;
    engine::Log::Warningf("savegame: <{}> is longer than {} bytes; shortened", n.name(), SaveData::kMaxTextBytes);
    return SaveData::CleanText(text);
}

// Refuses a list with more entries than any real save holds.
void CheckCount(const pugi::xml_node& list, size_t count, size_t limit) {
    // Callers check after each append, so reading stops at the first entry over the limit instead
    // of building the whole oversized list. A list of exactly `limit` entries passes.
    if (count > limit)
        throw ReadError("<" + std::string(list.name()) + "> has more than " + std::to_string(limit) + " entries");
}

// An element name, compared without measuring it first (reading is dominated by such compares).
struct Name {
    // Borrowed from the parsed document, so a Name must not outlive it.
    const char* s;
    bool operator==(const char* literal) const { return std::strcmp(s, literal) == 0; }
    bool operator!=(const char* literal) const { return std::strcmp(s, literal) != 0; }
};

// Calls `fn` for the child elements in document order and skips text between them. Nothing happens
// for an element without children, which is how an empty list comes out empty. A return inside
// `fn` ends only that child's turn.
template <class Fn> void ForEach(const pugi::xml_node& parent, Fn&& fn) {
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element) fn(c, Name{c.name()});
}

// Children with another name are ignored, but an "int" that does not parse throws and gives up the
// whole save.
std::vector<int> ReadInts(const pugi::xml_node& n) {
    std::vector<int> v;
    ForEach(n, [&](const pugi::xml_node& c, Name name) {
        if (name == "int") v.push_back(ReadInt(c));
        CheckCount(n, v.size(), SaveData::kMaxListEntries);
    });
    return v;
}

std::vector<bool> ReadBools(const pugi::xml_node& n) {
    std::vector<bool> v;
    ForEach(n, [&](const pugi::xml_node& c, Name name) {
        if (name == "boolean") v.push_back(ReadBool(c));
        CheckCount(n, v.size(), SaveData::kMaxListEntries);
    });
    return v;
}

// A member without an element keeps the value a new RidingResult starts with; the other record
// readers treat absent members the same way.
RidingResult ReadResult(const pugi::xml_node& n) {
    RidingResult r;
    ForEach(n, [&](const pugi::xml_node& c, Name name) {
        if (name == "laptime")
            r.laptime = ReadFloat(c);
        else if (name == "gatesCompleted")
            r.gatesCompleted = ReadInt(c);
        else if (name == "gatesFailed")
            r.gatesFailed = ReadInt(c);
    });
    return r;
}

std::vector<RidingChallengeInfo> ReadChallenges(const pugi::xml_node& n) {
    std::vector<RidingChallengeInfo> v;
    ForEach(n, [&](const pugi::xml_node& e, Name entry) {
        if (entry != "RidingChallengeInfo") return;
        RidingChallengeInfo info;
        ForEach(e, [&](const pugi::xml_node& c, Name name) {
            if (name == "id")
                info.id = ReadInt(c);
            else if (name == "numPlayed")
                info.numPlayed = ReadInt(c);
            else if (name == "best")
                info.best = ReadResult(c);
            else if (name == "last")
                info.last = ReadResult(c);
        });
        v.push_back(info);
        CheckCount(n, v.size(), SaveData::kMaxChallengeRecords);
    });
    return v;
}

// The members shared by both achievement records; false when `name` is none of them.
bool ReadBaseAchievement(BaseAchievementData& a, const pugi::xml_node& c, Name name) {
    if (name == "numCorrectGates")
        a.numCorrectGates = ReadInt(c);
    else if (name == "travelledDistance")
        a.travelledDistance = ReadFloat(c);
    else if (name == "travelledDistanceFreeride")
        a.travelledDistanceFreeride = ReadFloat(c);
    else if (name == "strokeGameCounts")
        a.strokeGameCounts = ReadInts(c);
    else
        return false;
    return true;
}

std::vector<MinigameInfo> ReadMinigames(const pugi::xml_node& n) {
    std::vector<MinigameInfo> v;
    // Room for one entry per kind is only a starting size. More entries are accepted up to
    // kMaxListEntries, and repeated kinds are kept as separate entries.
    v.reserve(kMinigameTypeCount);
    ForEach(n, [&](const pugi::xml_node& e, Name entry) {
        if (entry != "MinigameInfo") return;
        MinigameInfo m;
        ForEach(e, [&](const pugi::xml_node& c, Name name) {
            if (name == "minigameType") {
                std::string scratch;
                // An unknown kind fails the whole save, in contrast to an unknown breed, because
                // MinigameInfo has no text kept here to write it back from.
                if (!ParseMinigameType(Trimmed(c, scratch), m.minigameType)) Bad(c, "care action");
            } else if (name == "numPlayed") {
                m.numPlayed = ReadInt(c);
            } else if (name == "cooldownSeconds") {
                m.cooldownSeconds = ReadFloat(c);
            }
        });
        v.push_back(m);
        CheckCount(n, v.size(), SaveData::kMaxListEntries);
    });
    return v;
}

Horse ReadHorse(const pugi::xml_node& e) {
    Horse h;
    ForEach(e, [&](const pugi::xml_node& c, Name name) {
        if (name == "slot")
            h.slot = ReadInt(c);
        else if (name == "horseType") {
            std::string scratch;
            std::string_view breed = Trimmed(c, scratch);
            if (breed.empty()) Bad(c, "breed");
            // A newer version's breed: the horse is kept as it came and written back the same.
            h.unknownBreed.clear();
            // The text is tried as it stands first and cleaned only when that fails. unknownBreed
            // was emptied beforehand, so if a horse has two horseType elements the later one fully
            // replaces the earlier.
            if (!ParseHorseType(breed, h.horseType)) {
                // TrimView only points into the text CleanText returns, so the result is copied
                // into a string within the same statement.
                const std::string cleaned(TrimView(SaveData::CleanText(breed)));
                if (cleaned.empty()) Bad(c, "breed");
                // Cleaning may have turned the text into a known name. Without this second try
                // such a horse would be stored as an unknown breed.
                if (!ParseHorseType(cleaned, h.horseType)) {
                    // None together with the kept text is the pair HorseRecord relies on to write
                    // the breed back.
                    h.horseType = HorseType::None;
                    h.unknownBreed = cleaned;
                }
            }
        } else if (name == "horseName")
            h.horseName = ReadString(c);
        else if (name == "minigames")
            h.minigames = ReadMinigames(c);
        else if (name == "equippedItems")
            h.equippedItems = ReadInts(c);
        else if (name == "m_IsOnPaddock")
            h.m_IsOnPaddock = ReadBool(c);
        else if (name == "m_TimesRenamed")
            h.m_TimesRenamed = ReadInt(c);
        else if (name == "energy")
            h.SetEnergyRaw(ReadFloat(c));
    });
    return h;
}

// Assigns one element to its member. Members are independent of each other, so their order in the
// file does not matter, and when an element is repeated the last one wins. Members without an
// element keep what a new SaveData holds.
void ReadMember(SaveData& s, const pugi::xml_node& c, Name name) {
    if (name == "name")
        s.name = ReadString(c);
    else if (name == "m_xp")
        s.m_xp = ReadInt(c);
    else if (name == "m_money")
        s.m_money = ReadInt(c);
    else if (name == "horses") {
        // Filled separately and then assigned whole, so a repeated element replaces the earlier
        // list instead of adding to it. An element without entries still sets the member to an
        // empty list, which Write keeps distinct from an absent one.
        std::vector<Horse> horses;
        ForEach(c, [&](const pugi::xml_node& e, Name entry) {
            if (entry == "Horse") horses.push_back(ReadHorse(e));
            CheckCount(c, horses.size(), SaveData::kMaxHorses);
        });
        s.horses = std::move(horses);
    } else if (name == "activeHorseSlot")
        s.activeHorseSlot = ReadInt(c);
    else if (name == "riding")
        s.riding = ReadChallenges(c);
    else if (name == "ponyRiding")
        s.ponyRiding = ReadChallenges(c);
    else if (name == "unlockedChallenges")
        s.unlockedChallenges = ReadBools(c);
    else if (name == "hasSeenStable")
        s.hasSeenStable = ReadBool(c);
    else if (name == "hasSeenEnergyFullMessage")
        s.hasSeenEnergyFullMessage = ReadBool(c);
    else if (name == "hasSeenWelcomeMessage")
        s.hasSeenWelcomeMessage = ReadBool(c);
    else if (name == "hasSeenRiding")
        s.hasSeenRiding = ReadBools(c);
    else if (name == "hasSeenShopMessage")
        s.hasSeenShopMessage = ReadBool(c);
    else if (name == "hasPurchasedDecoItem")
        s.hasPurchasedDecoItem = ReadBool(c);
    else if (name == "hasSeenSaddleHouseUnlockMessage")
        s.hasSeenSaddleHouseUnlockMessage = ReadBool(c);
    else if (name == "saddleHouseUnlocked")
        s.saddleHouseUnlocked = ReadBool(c);
    else if (name == "achievementData") {
        // Starts from a fresh record, so nothing from an earlier achievementData element is mixed
        // in. The shared members are tried first, and only names they do not claim reach the
        // comparisons below.
        AchievementData a;
        ForEach(c, [&](const pugi::xml_node& m, Name member) {
            if (ReadBaseAchievement(a, m, member)) return;
            if (member == "numClickedAchievementButton")
                a.numClickedAchievementButton = ReadInt(m);
            else if (member == "numCollectedCoins")
                a.numCollectedCoins = ReadInt(m);
            else if (member == "completedAchievements")
                a.completedAchievements = ReadInts(m);
        });
        s.achievementData = std::move(a);
    } else if (name == "ponyAchievementData") {
        BaseAchievementData a;
        // The returned bool is ignored on purpose: this record has only the shared members, so any
        // other name is skipped.
        ForEach(c, [&](const pugi::xml_node& m, Name member) { ReadBaseAchievement(a, m, member); });
        s.ponyAchievementData = std::move(a);
    } else if (name == "purchasedDecoIds")
        s.purchasedDecoIds = ReadInts(c);
    else if (name == "highestKnownDecoId")
        s.highestKnownDecoId = ReadInt(c);
    else if (name == "hasGotLevelMoney")
        s.hasGotLevelMoney = ReadBool(c);
    else if (name == "hasSeenStablePaddockMessage")
        s.hasSeenStablePaddockMessage = ReadBool(c);
    else if (name == "hasSeenStableNameTagMessage")
        s.hasSeenStableNameTagMessage = ReadBool(c);
    else if (name == "hasSeenPaddockInteractMessage")
        s.hasSeenPaddockInteractMessage = ReadBool(c);
    else if (name == "hasSeenPaddockReturnMessage")
        s.hasSeenPaddockReturnMessage = ReadBool(c);
    else if (name == "giftIds")
        s.giftIds = ReadInts(c);
    else if (name == "eventCollectedItems")
        s.eventCollectedItems = ReadInt(c);
    else if (name == "eventLastCollect")
        s.eventLastCollect = ReadString(c);
    else if (name == "eventName")
        s.eventName = ReadString(c);
    else if (name == "eventDoubled")
        s.eventDoubled = ReadBool(c);
    else if (name == "lastSaveVersion")
        s.lastSaveVersion = ReadString(c);
    // Anything else belongs to a newer version and is skipped.
}

} // namespace

std::string SaveFormat::FormatFloat(float value) {
    // NaN and the infinities are spelled out before the conversion, because std::to_chars would
    // write them in C's lower-case form instead of the spellings ParseFloat checks for.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
    char buf[32];
    // Without a precision argument this gives the shortest digits that read back to the same
    // float, in plain or exponent form, whichever is shorter: 100 stays "100", while 1000000000
    // becomes "1e+09". It ignores the locale, so the decimal separator is a point on every device.
    // The longest result is about 15 characters, well within the buffer.
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    std::string s(buf, static_cast<size_t>(r.ptr - buf));
    for (char& c : s)
        if (c == 'e') c = 'E'; // the phone version writes the exponent with a capital E
    return s;
}

// Callers must go by the return value and not by `out`: for "1.5x" the number is stored before the
// leftover "x" makes the result false.
bool SaveFormat::ParseFloat(std::string_view s, float& out) {
    if (s == "INF" || s == "Infinity") {
        out = INFINITY;
        return true;
    }
    if (s == "-INF" || s == "-Infinity") {
        out = -INFINITY;
        return true;
    }
    if (s == "NaN") {
        out = NAN;
        return true;
    }
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    // Takes plain and exponent notation with either case of E, so the output of FormatFloat reads
    // back. A value outside the range of float, such as "1E+99", is refused.
    auto r = std::from_chars(s.data(), s.data() + s.size(), out, std::chars_format::general);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Applies no limits itself. WriteSaveGame checks the record before this call and the text size
// after it, since a list beyond the reader's limits would make the file unreadable.
std::string SaveFormat::Write(const SaveData& s) {
    Emitter e;
    // Reserves 96 KiB up front to avoid repeated regrowth; a longer text still grows as needed.
    e.out.reserve(96 * 1024);
    e.out += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    e.out += "<SaveData xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
             "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n";
    // The root tag is written by hand because Open cannot add attributes, so the depth it would
    // have raised is set here.
    e.depth = 1;
    e.String("name", s.name);
    e.Int("m_xp", s.m_xp);
    e.Int("m_money", s.m_money);
    // An absent list writes nothing, while an empty one writes <horses />. The same distinction
    // holds for the other members tested before writing.
    if (s.horses) e.Array("horses", *s.horses, [&](const Horse& h) { e.HorseRecord(h); });
    e.Int("activeHorseSlot", s.activeHorseSlot);
    e.Challenges("riding", s.riding);
    e.Challenges("ponyRiding", s.ponyRiding);
    if (s.unlockedChallenges) e.Bools("unlockedChallenges", *s.unlockedChallenges);
    e.Bool("hasSeenStable", s.hasSeenStable);
    e.Bool("hasSeenEnergyFullMessage", s.hasSeenEnergyFullMessage);
    e.Bool("hasSeenWelcomeMessage", s.hasSeenWelcomeMessage);
    e.Bools("hasSeenRiding", s.hasSeenRiding);
    e.Bool("hasSeenShopMessage", s.hasSeenShopMessage);
    e.Bool("hasPurchasedDecoItem", s.hasPurchasedDecoItem);
    e.Bool("hasSeenSaddleHouseUnlockMessage", s.hasSeenSaddleHouseUnlockMessage);
    e.Bool("saddleHouseUnlocked", s.saddleHouseUnlocked);
    if (s.achievementData) {
        const AchievementData& a = *s.achievementData;
        e.Open("achievementData");
        e.BaseAchievements(a);
        e.Int("numClickedAchievementButton", a.numClickedAchievementButton);
        e.Int("numCollectedCoins", a.numCollectedCoins);
        e.Ints("completedAchievements", a.completedAchievements);
        e.Close("achievementData");
    }
    if (s.ponyAchievementData) {
        e.Open("ponyAchievementData");
        e.BaseAchievements(*s.ponyAchievementData);
        e.Close("ponyAchievementData");
    }
    if (s.purchasedDecoIds) e.Ints("purchasedDecoIds", *s.purchasedDecoIds);
    e.Int("highestKnownDecoId", s.highestKnownDecoId);
    e.Bool("hasGotLevelMoney", s.hasGotLevelMoney);
    e.Bool("hasSeenStablePaddockMessage", s.hasSeenStablePaddockMessage);
    e.Bool("hasSeenStableNameTagMessage", s.hasSeenStableNameTagMessage);
    e.Bool("hasSeenPaddockInteractMessage", s.hasSeenPaddockInteractMessage);
    e.Bool("hasSeenPaddockReturnMessage", s.hasSeenPaddockReturnMessage);
    e.Ints("giftIds", s.giftIds);
    e.Int("eventCollectedItems", s.eventCollectedItems);
    if (s.eventLastCollect) e.String("eventLastCollect", *s.eventLastCollect);
    e.String("eventName", s.eventName);
    e.Bool("eventDoubled", s.eventDoubled);
    e.String("lastSaveVersion", s.lastSaveVersion);
    // Written directly because Close would add a line feed, and the text ends right after the root
    // tag.
    e.out += "</SaveData>";
    // The explicit move is needed because a member of a local object is not moved automatically on
    // return; without it the whole text would be copied.
    return std::move(e.out);
}

// `error` is set only on failure and may be null. The record holds what the file says, with no
// check of how its values fit together; ReadFile calls RepairOnLoad for that afterwards.
std::unique_ptr<SaveData> SaveFormat::Read(std::string_view text, std::string* error) {
    pugi::xml_document doc;
    // Reference decoding is turned off because DecodeReferences does it later. Text made only of
    // white space is kept when it is an element's sole child, so a horse named with a few spaces
    // does not lose its name, while the indentation between elements is dropped. pugixml parses
    // its own copy, so `text` is not altered.
    pugi::xml_parse_result parsed = doc.load_buffer(
        text.data(), text.size(), (pugi::parse_default & ~pugi::parse_escapes) | pugi::parse_ws_pcdata_single,
        pugi::encoding_auto);
    if (!parsed) {
        if (error) *error = std::string(parsed.description()) + " at offset " + std::to_string(parsed.offset);
        return nullptr;
    }
    pugi::xml_node root = doc.document_element();
    if (!root || std::strcmp(root.name(), "SaveData") != 0) {
        if (error)
            *error = std::string("the root element is <") + (root ? root.name() : "") + ">, not <SaveData>";
        return nullptr;
    }
    auto record = std::make_unique<SaveData>();
    try {
        // Only ReadError is turned into a null result. Any other exception, such as running out of
        // memory, goes on to the caller, and the unfinished record is freed either way.
        ForEach(root, [&](const pugi::xml_node& c, Name name) { ReadMember(*record, c, name); });
    } catch (const ReadError& e) {
        if (error) *error = e.what();
        return nullptr;
    }
    return record;
}
