/*
 * Converts between UTF-8 text and UTF-16 little-endian bytes, going through code points in both
 * directions. Bytes are put together and taken apart by shifts, so the result does not depend on
 * the byte order of the machine.
 */
#include "engine/core/utf16.h"

#include "engine/core/utf8.h"

namespace engine {

namespace {
void Put16(std::string& out, char16_t u) {
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>((u >> 8) & 0xFF));
}
} // namespace

std::string EncodeUtf16LeWithBom(std::string_view utf8) {
    std::string out;
    // One input byte never yields more than two output bytes (four UTF-8 bytes become one
    // four-byte pair), so with the mark's two bytes this is an upper bound.
    out.reserve(2 + utf8.size() * 2);
    Put16(out, 0xFEFF);
    for (char32_t c : DecodeUtf8(utf8)) {
        if (c >= 0x10000 && c <= 0x10FFFF) {
            // U+1F600 leaves 0xF600: the top ten bits give 0xD83D and the low ten 0xDE00.
            char32_t v = c - 0x10000;
            Put16(out, static_cast<char16_t>(0xD800 + (v >> 10)));
            Put16(out, static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        } else if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
            Put16(out, 0xFFFD);
        } else {
            Put16(out, static_cast<char16_t>(c));
        }
    }
    return out;
}

std::optional<std::string> DecodeUtf16LeWithBom(std::string_view bytes) {
    if (bytes.size() < 2 || bytes.size() % 2 != 0) return std::nullopt;
    auto unit = [&](size_t i) {
        return static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                     (static_cast<unsigned char>(bytes[i + 1]) << 8));
    };
    if (unit(0) != 0xFEFF) return std::nullopt;
    std::u32string text;
    text.reserve(bytes.size() / 2);
    for (size_t i = 2; i < bytes.size(); i += 2) {
        char16_t u = unit(i);
        // The size test makes sure a whole second unit follows before it is read.
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
            char16_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                text.push_back(0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        // After a lone high surrogate only that unit is consumed; the next one is read again on
        // its own.
        text.push_back((u >= 0xD800 && u <= 0xDFFF) ? U'\uFFFD' : static_cast<char32_t>(u));
    }
    return EncodeUtf8(text);
}

} // namespace engine
