/*
 * Decodes and encodes UTF-8 by hand and filters text for XML on top of the two. Decoding never
 * fails: what cannot be read becomes a replacement character, so the code points it returns are
 * valid and can be encoded again.
 */
#include "engine/core/utf8.h"

namespace engine {

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the length: 0xC3 starts two bytes, 0xE2 three. A stray
        // continuation byte, or one from 0xF8 up, gives 0.
        int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask keeps the payload bits of the lead byte. E2 82 AC starts as 2, becomes 0x82 and
        // ends as 0x20AC.
        char32_t cp = n == 1 ? c : (c & (0x7F >> n));
        bool bad = false;
        for (int k = 1; k < n; ++k) {
            auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) bad = true;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        if (bad || cp < kMin[n] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
            out.push_back(0xFFFD);
            // Only the lead byte is given up, so good text after it survives: E2 41 42 gives
            // U+FFFD, A, B.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(n);
    }
    return out;
}

// Values are not checked here; the UTF-8 and UTF-16 decoders hand over valid code points only.
std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80)
            out += static_cast<char>(c);
        else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string XmlSafeText(std::string_view text) {
    bool plain = true;
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        // Any byte from 0x80 up takes the slow path, as it may belong to a broken sequence or to
        // U+FFFE or U+FFFF.
        if (c >= 0x80 || (c < 0x20 && c != '\t' && c != '\n' && c != '\r')) {
            plain = false;
            break;
        }
    }
    if (plain) return std::string(text);
    std::u32string cps = DecodeUtf8(text);
    std::u32string kept;
    kept.reserve(cps.size());
    // Surrogates need no test, since DecodeUtf8 has already replaced them.
    for (char32_t c : cps)
        if (c >= 0x20 ? (c != 0xFFFE && c != 0xFFFF) : (c == '\t' || c == '\n' || c == '\r')) kept.push_back(c);
    return EncodeUtf8(kept);
}

} // namespace engine
