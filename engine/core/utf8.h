#pragma once

#include <string>
#include <string_view>

namespace engine {

// Code points of UTF-8 text; a broken sequence counts as one replacement character (U+FFFD).
std::u32string DecodeUtf8(std::string_view text);
// UTF-8 text of code points.
std::string EncodeUtf8(std::u32string_view text);

} // namespace engine
