/*
 * Turns a key into one path segment and back, byte by byte, so that a "/" inside a key isn't taken
 * for a separator.
 */
#include "core/document_key.h"

namespace kvfin {

namespace {

bool isUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         c == '-' || c == '_' || c == '~' || c == '.';
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string EncodeDocumentKey(std::string_view key) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // "." and ".." are dot segments that address parsers resolve against the path.
  const bool onlyDots = !key.empty() && key.find_first_not_of('.') == std::string_view::npos;
  std::string out;
  out.reserve(key.size() + 8);
  for (char ch : key) {
    auto c = static_cast<unsigned char>(ch);
    // Dots are escaped only when the key holds nothing else: ".." gives "%2E%2E", while "a.b"
    // stays as it is.
    if (isUnreserved(c) && !(onlyDots && c == '.')) {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0x0F]);
    }
  }
  return out;
}

std::string DecodeDocumentKey(std::string_view segment) {
  std::string out;
  out.reserve(segment.size());
  for (std::size_t i = 0; i < segment.size(); ++i) {
    // Both digits must lie inside the segment, so a trailing "%4" is copied unchanged.
    if (segment[i] == '%' && i + 2 < segment.size()) {
      int hi = hexValue(segment[i + 1]);
      int lo = hexValue(segment[i + 2]);
      // hexValue gives -1 for a character that is no hexadecimal digit; "%4G" then falls through
      // and its "%" is kept.
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(segment[i]);
  }
  return out;
}

}  // namespace kvfin
