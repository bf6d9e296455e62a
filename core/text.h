// Small text helpers shared by the library's readers.
#pragma once

#include <string>
#include <string_view>

namespace kvfin {

// The library's blanks: space, TAB, CR and LF.
inline bool IsBlank(char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// text without its leading and trailing blanks.
inline std::string_view TrimBlanks(std::string_view text) noexcept {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// text with its ASCII letters in upper case (names and codes are ASCII).
inline std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

}  // namespace kvfin
