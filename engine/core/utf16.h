#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// UTF-16 little-endian bytes with a byte-order mark, as the list caches are stored.
std::string EncodeUtf16LeWithBom(std::string_view utf8);
// UTF-8 text of UTF-16 little-endian bytes that start with the byte-order mark; none when the mark
// is missing or the byte count is odd. Unpaired surrogates become U+FFFD.
std::optional<std::string> DecodeUtf16LeWithBom(std::string_view bytes);

} // namespace engine
