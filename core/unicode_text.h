// UTF-8 text and the UTF-16 code units of \u escapes, shared by the library's JSON readers.
#pragma once

#include <cstdint>
#include <string>

namespace kvfin {

constexpr std::uint32_t kReplacementCharacter = 0xFFFD;

// Appends a code point as UTF-8.
void AppendUtf8(std::string& out, std::uint32_t codePoint);

// Reads the escape that follows "\u" at p (p points just after the u) and appends its
// character to out; returns the position after what was read. Four characters are taken as
// hexadecimal up to the first non-digit (no digits give 0) and are consumed whatever they are.
// A high surrogate followed by an escaped low surrogate is one character; a surrogate without
// its partner becomes U+FFFD.
const char* ReadUnicodeEscape(const char* p, const char* end, std::string& out);

}  // namespace kvfin
