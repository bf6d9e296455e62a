#include "core/unicode_text.h"

namespace kvfin {

namespace {

// After a non-digit the remaining characters are still consumed but no longer counted: 4G12 gives
// 4. Near the end fewer than four are read.
const char* readCodeUnit(const char* p, const char* end, std::uint32_t& unit) {
  unit = 0;
  bool reading = true;
  for (int i = 0; i < 4 && p != end; ++i, ++p) {
    const char c = *p;
    int digit = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
    if (digit < 0) reading = false;
    if (reading) unit = unit * 16 + static_cast<std::uint32_t>(digit);
  }
  return p;
}

}  // namespace

// Surrogates are not filtered here; ReadUnicodeEscape replaces them before calling.
void AppendUtf8(std::string& out, std::uint32_t cp) {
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

const char* ReadUnicodeEscape(const char* p, const char* end, std::string& out) {
  std::uint32_t unit;
  p = readCodeUnit(p, end, unit);
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    if (end - p >= 6 && p[0] == '\\' && p[1] == 'u') {
      std::uint32_t low;
      const char* after = readCodeUnit(p + 2, end, low);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        return after;
      }
    }
    AppendUtf8(out, kReplacementCharacter);
    return p;
  }
  AppendUtf8(out, unit >= 0xDC00 && unit <= 0xDFFF ? kReplacementCharacter : unit);
  return p;
}

}  // namespace kvfin
