#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One banner line of a cross-promotion list.
struct CrossPromoLine {
    std::string link;        // empty: the makers' social page
    std::string originalURL; // where the picture is downloaded from
    std::string name;        // picture name, a safe cache name
    long long version = 0;
    int index = 0;           // position in the list, from 1
};

// A cross-promotion list as text: the version line (with the language in the cache) and the
// banner lines. The form of the lines follows where the text came from, never how many fields a
// line has: a server's lines are link | picture address, the name and version coming from the
// address; the cache's are link | address | name [| version].
struct CrossPromoList {
    long long version = 0;
    std::optional<std::string> language; // cache only
    std::vector<CrossPromoLine> banners;

    // A list longer than this keeps its first banners (a panel shows a handful).
    static constexpr size_t kMaxBanners = 200;
    // None (with a warning) for an empty text, an html page, or a text without banner lines.
    // With `warnings` the lines go there instead of the log (a parse away from the main loop).
    static std::optional<CrossPromoList> Parse(std::string_view text, bool local,
                                               std::vector<std::string>* warnings = nullptr);
    // The picture name and version an address gives ("…/summer_sale.png?17" -> "summer_sale.jpg",
    // 17); false when it has no "/" or "?", a bad version, or a name the cache refuses.
    static bool NameFromAddress(std::string_view address, std::string& name, long long& version);
    // The cache file's text (UTF-8; stored as UTF-16).
    static std::string CacheText(long long version, const std::string& language,
                                 const std::vector<CrossPromoLine>& banners);
    // The cached picture's file name: version + "_" + name.
    static std::string CacheFileName(const CrossPromoLine& line);
};
