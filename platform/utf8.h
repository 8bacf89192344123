// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// The one UTF-8 decoder and encoder of platform/: text.cpp decodes the
// strings it draws with it, the window backends the text the keyboard types;
// the glyph sources encode the characters they name in error messages.
#pragma once

#include <string>

// Decodes one character at p (NUL-terminated) into cp and advances p.
// Returns false for a malformed, overlong, surrogate or out-of-range
// sequence: cp is then U+FFFD and one byte is consumed. A sequence cut short
// by the NUL never reads past it.
inline bool NextCodePoint(const unsigned char*& p, char32_t& cp) {
    const unsigned char b = *p;
    if (b < 0x80) {
        ++p;
        cp = b;
        return true;
    }
    int extra;
    char32_t min;
    if (b >= 0xC2 && b <= 0xDF) {
        extra = 1, cp = b & 0x1F, min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        extra = 2, cp = b & 0x0F, min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        extra = 3, cp = b & 0x07, min = 0x10000;
    } else {
        extra = -1, min = 0;
    }
    for (int i = 1; i <= extra; ++i) {
        const unsigned char c = p[i];
        if ((c & 0xC0) != 0x80) {  // includes the terminating NUL
            extra = -1;
            break;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    if (extra < 0 || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++p;
        cp = 0xFFFD;
        return false;
    }
    p += extra + 1;
    return true;
}

// The characters of text (NUL-terminated, or null for none), malformed
// bytes as U+FFFD.
inline std::u32string DecodeUtf8(const char* text) {
    std::u32string out;
    if (!text) return out;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    char32_t cp;
    while (*p) {
        NextCodePoint(p, cp);
        out.push_back(cp);
    }
    return out;
}

// Appends cp (at most U+10FFFF) to out as UTF-8.
inline void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}
