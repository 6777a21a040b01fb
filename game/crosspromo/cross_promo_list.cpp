/*
 * Reads a banner list from text and writes one back as text. Parse takes two forms: the server's,
 * with link and picture address on each line, and the cache's, with name and version added. For
 * the first, NameFromAddress derives those two from the address; CacheText writes the second. No
 * state is kept between calls, and Parse hands its warnings back instead of logging them when
 * given a place for them, which lets a worker run it.
 */
#include "game/crosspromo/cross_promo_list.h"


#include "engine/core/text_fields.h"
#include "engine/platform/log.h"
#include "engine/platform/storage.h"
#include "engine/platform/web.h"

namespace {

using engine::SplitFields;
using engine::TrimSpaces;

// Versions are never negative.
bool ToNumber(std::string_view s, long long& out) {
    return engine::ParseWholeNumber(s, out) && out >= 0;
}

} // namespace

// From "x/banner.png?12" come the name "banner.jpg" and version 12. The last "?" must follow the
// last "/", and what comes after it must be a number. On false the outputs may have been changed
// already.
bool CrossPromoList::NameFromAddress(std::string_view address, std::string& name, long long& version) {
    std::string a(address);
    for (size_t p = a.find("png"); p != std::string::npos; p = a.find("png", p + 3)) a.replace(p, 3, "jpg");
    size_t slash = a.rfind('/'), query = a.rfind('?');
    if (slash == std::string::npos || query == std::string::npos || query < slash) return false;
    name = a.substr(slash + 1, query - slash - 1);
    if (!ToNumber(std::string_view(a).substr(query + 1), version)) return false;
    return engine::Storage::IsSafeCacheName(name);
}

std::string CrossPromoList::CacheFileName(const CrossPromoLine& line) {
    return std::to_string(line.version) + "_" + line.name;
}

// A text without a usable head is refused whole; a bad banner line is only skipped.
std::optional<CrossPromoList> CrossPromoList::Parse(std::string_view input, bool local, std::vector<std::string>* warnings) {
    const char* from = local ? "local" : "server";
    struct Say {
        std::vector<std::string>* to;
        void operator()(std::string line) const {
            if (to)
                to->push_back(std::move(line));
            else
                engine::Log::Warning(line);
        }
    } warn{warnings};
    std::string text(input);
    std::erase(text, '\r');
    if (text.size() < 5 || text.find("<html>") != std::string::npos) {
        warn(fmt::format("CrossPromo: {} data empty", from));
        return std::nullopt;
    }
    auto lines = SplitFields(text, '\n');
    if (lines.size() < 2) {
        warn(fmt::format("CrossPromo: {} data lines missing", from));
        return std::nullopt;
    }
    CrossPromoList list;
    auto head = SplitFields(lines[0], '|');
    if (!ToNumber(head[0], list.version)) {
        warn(fmt::format("CrossPromo: {} data has no version", from));
        return std::nullopt;
    }
    if (local) {
        if (head.size() > 1 && !TrimSpaces(head[1]).empty())
            list.language = std::string(TrimSpaces(head[1]));
        else
            warn("CrossPromo: language missing in savefile!");
    }
    // Counted before the checks, so a refused second line leaves 1 and 3. It starts at 1, clear of
    // the -1 that ApplyList gives a banner not yet found in the list.
    int index = 0;
    size_t refused = 0, dropped = 0;
    for (size_t i = 1; i < lines.size(); ++i) {
        std::string_view line = TrimSpaces(lines[i]);
        if (line.empty()) continue;
        ++index;
        if (list.banners.size() >= kMaxBanners) {
            ++dropped;
            continue;
        }
        auto f = SplitFields(line, '|');
        if (f.size() < 2) continue;
        CrossPromoLine b;
        b.link = std::string(TrimSpaces(f[0]));
        b.originalURL = std::string(TrimSpaces(f[1]));
        b.index = index;
        if (!local) {
            if (b.originalURL.empty()) {
                warn("CrossPromo: empty banner url!");
                continue;
            }
            if (!engine::Web::IsAllowedAddress(b.originalURL) || !NameFromAddress(b.originalURL, b.name, b.version)) {
                ++refused;
                continue;
            }
        } else {
            if (f.size() < 3) continue;
            b.name = std::string(TrimSpaces(f[2]));
            if (f.size() >= 4 && !ToNumber(f[3], b.version)) continue;
            // The name becomes part of a file name, so one read from the cache passes the same
            // check as one taken from an address.
            if (!engine::Storage::IsSafeCacheName(b.name)) {
                ++refused;
                continue;
            }
        }
        list.banners.push_back(std::move(b));
    }
    if (refused > 0) warn(fmt::format("CrossPromo: {} banner picture addresses or names refused", refused));
    if (dropped > 0)
        warn(fmt::format("CrossPromo: the {} list has {} more banner lines than the {} kept", from, dropped, kMaxBanners));
    return list;
}

// Version 7 in "de" starts the text with "7|de". The index is left out because Parse counts the
// lines again, so the caller's order is what is kept.
std::string CrossPromoList::CacheText(long long version, const std::string& language,
                                      const std::vector<CrossPromoLine>& banners) {
    std::string out = std::to_string(version) + "|" + language + "\n";
    for (const auto& b : banners)
        out += b.link + "|" + b.originalURL + "|" + b.name + "|" + std::to_string(b.version) + "\n";
    return out;
}
