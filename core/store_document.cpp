/*
 * Checks raw JSON and splits an object into its top-level members without building a tree; it also
 * writes string literals and hash text. ScanObject runs a Scanner over the text twice, first to
 * validate all of it, then to cut out the members. The second pass ignores the scanner's results
 * because the first has proved the syntax. Members hold views into the caller's text, which must
 * outlive them; only keys are decoded into strings of their own.
 */
#include "core/store_document.h"

#include <cstdint>

namespace kvfin::store_document {

namespace {

// Bounds the recursion of value, object and array, and so the stack used. The outermost value has
// depth 0 and depth 1000 still passes, so a value inside 1001 containers is refused.
constexpr int kMaxDepth = 1000;

// A cursor that moves over the text without building anything. After a false result the cursor may
// stand in the middle of a token, so the scan can't be resumed.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  void skipBlanks() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' ||
                                  text_[at_] == '\n' || text_[at_] == '\r'))
      ++at_;
  }
  bool atEnd() const { return at_ >= text_.size(); }
  // The '\0' given at the end matches no expected character, which spares the callers a separate
  // end test.
  char peek() const { return atEnd() ? '\0' : text_[at_]; }
  std::size_t position() const { return at_; }
  bool eat(char c) {
    if (peek() != c) return false;
    ++at_;
    return true;
  }

  bool value(int depth) {
    if (depth > kMaxDepth) return false;
    skipBlanks();
    switch (peek()) {
      case '{': return object(depth);
      case '[': return array(depth);
      case '"': return string();
      case 't': return literal("true");
      case 'f': return literal("false");
      case 'n': return literal("null");
      // Any other character, or the end of the text, fails in number unless it is a minus sign or
      // a digit.
      default: return number();
    }
  }

  bool object(int depth) {
    ++at_;
    skipBlanks();
    if (eat('}')) return true;
    for (;;) {
      skipBlanks();
      // A key is required after each comma, so {"a":1,} is refused.
      if (!string()) return false;
      skipBlanks();
      if (!eat(':') || !value(depth + 1)) return false;
      skipBlanks();
      if (eat('}')) return true;
      if (!eat(',')) return false;
    }
  }

  bool array(int depth) {
    ++at_;
    skipBlanks();
    if (eat(']')) return true;
    for (;;) {
      if (!value(depth + 1)) return false;
      skipBlanks();
      if (eat(']')) return true;
      if (!eat(',')) return false;
    }
  }

  bool string() {
    if (!eat('"')) return false;
    while (!atEnd()) {
      auto c = static_cast<unsigned char>(text_[at_++]);
      if (c == '"') return true;
      if (c < 0x20) return false;
      // The character after a backslash is consumed below, so an escaped quote does not end the
      // string.
      if (c != '\\') continue;
      if (atEnd()) return false;
      char e = text_[at_++];
      if (e == 'u') {
        for (int i = 0; i < 4; ++i, ++at_)
          if (atEnd() || !isHex(text_[at_])) return false;
      } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
        return false;
      }
    }
    return false;
  }

  bool literal(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  bool number() {
    eat('-');
    // A leading zero stands alone: for 012 the scan stops after the 0, and the caller then refuses
    // the 1.
    if (eat('0')) {
    } else if (isDigit(peek())) {
      while (isDigit(peek())) ++at_;
    } else {
      return false;
    }
    if (eat('.')) {
      if (!isDigit(peek())) return false;
      while (isDigit(peek())) ++at_;
    }
    if (peek() == 'e' || peek() == 'E') {
      ++at_;
      if (!eat('+')) eat('-');
      if (!isDigit(peek())) return false;
      while (isDigit(peek())) ++at_;
    }
    return true;
  }

  static bool isDigit(char c) { return c >= '0' && c <= '9'; }
  static bool isHex(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

// The size of the code picks one to four bytes: 0x20AC splits into 2, 2 and 0x2C and gives E2 82
// AC.
void appendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

// Expects hexadecimal digits, which Scanner::string has checked for keys. The | 0x20 folds letters
// to lower case, so A and a both give 10.
std::uint32_t hex4(std::string_view text) {
  std::uint32_t code = 0;
  for (char c : text.substr(0, 4))
    code = code * 16 + static_cast<std::uint32_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
  return code;
}

// Each step can be undone (a shift-xor or a product with an odd number, modulo 2^64), so different
// inputs keep different results.
std::uint64_t mix(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ULL;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBULL;
  x ^= x >> 31;
  return x;
}

}  // namespace

bool ScanObject(std::string_view text, std::vector<Member>& members, std::string& problem) {
  members.clear();
  Scanner all(text);
  // The comma expression skips trailing blanks only after a valid value; anything left over makes
  // the text invalid.
  if (!all.value(0) || (all.skipBlanks(), !all.atEnd())) {
    problem = "invalid_json";
    return false;
  }
  Scanner scan(text);
  scan.skipBlanks();
  if (scan.peek() != '{') {
    problem = "Document must be a JSON object";
    return false;
  }
  scan.eat('{');
  scan.skipBlanks();
  if (scan.eat('}')) return true;
  for (;;) {
    scan.skipBlanks();
    std::size_t start = scan.position();
    scan.string();
    Member member;
    DecodeString(text.substr(start, scan.position() - start), member.key);
    scan.skipBlanks();
    scan.eat(':');
    scan.skipBlanks();
    std::size_t valueStart = scan.position();
    // Depth 1 is what the first pass used for these values, so the depth limit can't give another
    // answer here.
    scan.value(1);
    member.value = text.substr(valueStart, scan.position() - valueStart);
    // Runs from the key's opening quote to the end of the value, inner blanks included. A repeated
    // key gives a member each time.
    member.text = text.substr(start, scan.position() - start);
    members.push_back(std::move(member));
    scan.skipBlanks();
    if (scan.eat('}')) return true;
    scan.eat(',');
  }
}

bool DecodeString(std::string_view value, std::string& out) {
  out.clear();
  // The size test keeps a lone quote from counting as both the opening and the closing one.
  if (value.size() < 2 || value.front() != '"' || value.back() != '"') return false;
  std::string_view body = value.substr(1, value.size() - 2);
  for (std::size_t i = 0; i < body.size(); ++i) {
    char c = body[i];
    if (c != '\\' || i + 1 >= body.size()) {
      out.push_back(c);
      continue;
    }
    char e = body[++i];
    switch (e) {
      case 'b': out.push_back('\b'); break;
      case 'f': out.push_back('\f'); break;
      case 'n': out.push_back('\n'); break;
      case 'r': out.push_back('\r'); break;
      case 't': out.push_back('\t'); break;
      case 'u': {
        std::uint32_t code = hex4(body.substr(i + 1));
        // Leaves i on the last digit; the loop's own step moves past it.
        i += 4;
        if (code >= 0xD800 && code < 0xDC00 && i + 6 < body.size() &&
            body.substr(i + 1, 2) == "\\u") {
          std::uint32_t low = hex4(body.substr(i + 3));
          if (low >= 0xDC00 && low < 0xE000) {
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            i += 6;
          }
        }
        appendUtf8(out, code);
        break;
      }
      // Covers the quote, backslash and slash, which stand for themselves.
      default: out.push_back(e); break;
    }
  }
  return true;
}

std::string Quote(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() + 2);
  out.push_back('"');
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(ch);
    } else if (c < 0x20) {
      out += "\\u00";
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0x0F]);
    } else {
      out.push_back(ch);
    }
  }
  out.push_back('"');
  return out;
}

std::string RevisionHash(std::string_view previous, std::string_view body) {
  std::uint64_t a = 0xCBF29CE484222325ULL, b = 0x84222325CBF29CE4ULL;
  auto feed = [&](std::string_view text) {
    for (char c : text) {
      a = (a ^ static_cast<unsigned char>(c)) * 0x100000001B3ULL;
      b = (b ^ static_cast<unsigned char>(c)) * 0x1000193ULL + 0x9E3779B97F4A7C15ULL;
    }
    // Adding the length after each text marks where it ends, so "ab" with "c" is fed differently
    // from "a" with "bc".
    a ^= text.size();
    b += text.size();
  };
  feed(previous);
  feed(body);
  // Each half draws on both running values. Unsigned overflow wraps, which is well defined.
  std::uint64_t hi = mix(a ^ mix(b)), lo = mix(b + mix(a));
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out(32, '0');
  for (int i = 0; i < 16; ++i) {
    // The lowest four bits go to the last place of each half, so the digits read from most to
    // least significant.
    out[15 - i] = kHex[(hi >> (4 * i)) & 0xF];
    out[31 - i] = kHex[(lo >> (4 * i)) & 0xF];
  }
  return out;
}

}  // namespace kvfin::store_document
