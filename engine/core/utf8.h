#pragma once

#include <string>
#include <string_view>

namespace engine {

// Code points of UTF-8 text; a broken, overlong or surrogate sequence counts as one replacement
// character (U+FFFD) per byte it could not use.
std::u32string DecodeUtf8(std::string_view text);
// UTF-8 text of code points.
std::string EncodeUtf8(std::u32string_view text);
// Text that every XML 1.0 reader accepts: broken sequences become U+FFFD and the characters XML
// forbids (controls other than tab, line feed and carriage return; U+FFFE, U+FFFF) are dropped.
std::string XmlSafeText(std::string_view text);

} // namespace engine
