#pragma once

#include <charconv>
#include <string_view>
#include <vector>

namespace engine {

// Pieces of a text between separators (an empty text is one empty piece).
std::vector<std::string_view> SplitFields(std::string_view text, char separator);
// Without the spaces and tabs at either end.
std::string_view TrimSpaces(std::string_view text);

// A whole decimal number with an optional sign and nothing else around it but spaces; false for
// anything else (a word, a fraction, too many digits).
template <class T> bool ParseWholeNumber(std::string_view text, T& out) {
    text = TrimSpaces(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

} // namespace engine
