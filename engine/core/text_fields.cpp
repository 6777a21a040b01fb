/*
 * Cuts and trims text without copying: the returned views point into the caller's text, which must
 * outlive them.
 */
#include "engine/core/text_fields.h"

namespace engine {

std::vector<std::string_view> SplitFields(std::string_view text, char separator) {
    std::vector<std::string_view> out;
    for (size_t start = 0;;) {
        size_t p = text.find(separator, start);
        // Empty pieces are kept: "a,,b" gives "a", "" and "b", and "a," ends with an empty piece.
        out.push_back(text.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start));
        if (p == std::string_view::npos) return out;
        start = p + 1;
    }
}

std::string_view TrimSpaces(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

} // namespace engine
