// The lenient JSON reader behind clsJson::parse.
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "core/collection.h"
#include "core/dictionary.h"
#include "core/json.h"
#include "core/unicode_text.h"

namespace kvfin {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }


class Reader {
 public:
  explicit Reader(std::string_view text) : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()) {}

  Ref<Object> document() {
    skipBlanks();
    if (p_ == end_) return fail();
    if (*p_ == '{') return readObject(0);
    if (*p_ == '[') return readArray(0);
    return fail();
  }

  std::string reason;

 private:
  void skipBlanks() {
    while (p_ != end_ && isBlank(*p_)) ++p_;
  }

  // Records why the read stopped; the caller turns the null result into "nothing".
  std::nullptr_t fail(std::string_view rest = {}, bool useRest = false) {
    if (reason.empty()) {
      reason = "char " + std::to_string(p_ - begin_ + 1) + " : ";
      if (useRest)
        reason += rest;
      else
        reason.append(p_, end_);
    }
    return nullptr;
  }

  // Members and items are gathered on one stack shared by all nesting levels, then moved into
  // their container at its closing bracket, so that each container allocates once.
  Ref<Object> readObject(int depth) {
    if (depth >= clsJson::kMaxDepth) return fail();
    ++p_;  // "{"
    const std::size_t base = members_.size();
    for (;;) {
      skipBlanks();
      if (p_ == end_) return unwindMembers(base);
      if (*p_ == '}') {
        ++p_;
        auto dict = std::make_shared<Dictionary>();
        dict->reserve(members_.size() - base);
        for (std::size_t i = base; i < members_.size(); ++i) {
          if (!dict->TryAdd(std::move(members_[i].first), std::move(members_[i].second))) {
            fail();  // a repeated key
            return unwindMembers(base);
          }
        }
        members_.resize(base);
        return dict;
      }
      if (*p_ == ',') {
        ++p_;
        skipBlanks();
      }
      std::string key;
      if (!readKey(key)) return unwindMembers(base);
      Variant value;
      if (!readValue(value, depth)) return unwindMembers(base);
      // A nested container has already moved its own members out, so this one's go on top.
      members_.emplace_back(std::move(key), std::move(value));
    }
  }

  std::nullptr_t unwindMembers(std::size_t base) {
    fail();
    members_.resize(base);
    return nullptr;
  }

  Ref<Object> readArray(int depth) {
    if (depth >= clsJson::kMaxDepth) return fail();
    ++p_;  // "["
    const std::size_t base = items_.size();
    for (;;) {
      skipBlanks();
      if (p_ == end_) return unwindItems(base);
      if (*p_ == ']') {
        ++p_;
        auto list = std::make_shared<Collection>();
        list->reserve(items_.size() - base);
        for (std::size_t i = base; i < items_.size(); ++i) list->Add(std::move(items_[i]));
        items_.resize(base);
        return list;
      }
      if (*p_ == ',') {
        ++p_;
        skipBlanks();
      }
      Variant value;
      if (!readValue(value, depth)) return unwindItems(base);
      items_.push_back(std::move(value));
    }
  }

  std::nullptr_t unwindItems(std::size_t base) {
    fail();
    items_.resize(base);
    return nullptr;
  }

  // Keys: quotes toggle (and are dropped), blanks outside quotes are dropped, a colon outside
  // quotes ends the key; escapes are not decoded.
  bool readKey(std::string& key) {
    skipBlanks();
    // The common form, a double-quoted key with no single quote in it, then a colon.
    if (p_ != end_ && *p_ == '"') {
      const char* start = p_ + 1;
      const char* q = start;
      while (q != end_ && *q != '"' && *q != '\'') ++q;
      if (q != end_ && *q == '"') {
        const char* after = q + 1;
        while (after != end_ && isBlank(*after)) ++after;
        if (after != end_ && *after == ':') {
          // resize and copy: cheaper than assign, which guards against aliasing.
          key.resize(static_cast<std::size_t>(q - start));
          std::memcpy(key.data(), start, key.size());
          p_ = after + 1;
          return true;
        }
      }
    }
    bool inDouble = false, inSingle = false;
    while (p_ != end_) {
      char c = *p_;
      if (c == '"' || c == '\'') {
        bool& inside = c == '"' ? inDouble : inSingle;
        inside = !inside;
        ++p_;
        if (!inside) {
          skipBlanks();
          if (p_ == end_ || *p_ != ':') {
            fail(key, true);
            return false;
          }
        }
        continue;
      }
      if (!inDouble && !inSingle) {
        if (c == ':') {
          ++p_;
          return true;
        }
        if (isBlank(c)) {
          ++p_;
          continue;
        }
      }
      key += c;
      ++p_;
    }
    return true;
  }

  bool readValue(Variant& value, int depth) {
    skipBlanks();
    if (p_ == end_) return readNumber(value);
    switch (*p_) {
      case '{': {
        Ref<Object> o = readObject(depth + 1);
        if (!o) return false;
        value = Variant(std::move(o));
        return true;
      }
      case '[': {
        Ref<Object> o = readArray(depth + 1);
        if (!o) return false;
        value = Variant(std::move(o));
        return true;
      }
      case '"':
      case '\'':
        readText(value.emplaceText());
        return true;
      case 't': return readLiteral("true", Variant(true), value);
      case 'f': return readLiteral("false", Variant(false), value);
      case 'n': return readLiteral("null", Variant::null(), value);
      default: return readNumber(value);
    }
  }

  bool readLiteral(std::string_view word, Variant literal, Variant& value) {
    if (static_cast<std::size_t>(end_ - p_) < word.size() || std::memcmp(p_, word.data(), word.size()) != 0) {
      fail();
      return false;
    }
    p_ += word.size();
    value = std::move(literal);
    return true;
  }

  void readText(std::string& text) {
    const char quote = *p_++;
    for (;;) {
      const char* start = p_;
      while (p_ != end_ && *p_ != quote && *p_ != '\\') ++p_;
      text.append(start, p_);
      if (p_ == end_) return;  // unterminated: what was read is the value
      if (*p_ == quote) {
        ++p_;
        return;
      }
      ++p_;  // backslash
      if (p_ == end_) return;
      char c = *p_++;
      switch (c) {
        case 'b': text += '\b'; break;
        case 'f': text += '\f'; break;
        case 'n': text += '\n'; break;
        case 'r': text += '\r'; break;
        case 't': text += '\t'; break;
        case 'u': p_ = ReadUnicodeEscape(p_, end_, text); break;
        case '"':
        case '\\':
        case '/': text += c; break;
        default:
          // Any other character is read as an ordinary one, so in a text opened with a single
          // quote, a backslash before a single quote closes the text.
          if (c == quote) return;
          text += c;
          break;
      }
    }
  }

  bool readNumber(Variant& value) {
    const char* start = p_;
    bool isDouble = false;
    while (p_ != end_) {
      char c = *p_;
      if ((c >= '0' && c <= '9') || c == '+' || c == '-') {
      } else if (c == '.' || c == 'e' || c == 'E') {
        isDouble = true;
      } else {
        break;
      }
      ++p_;
    }
    std::string_view run(start, static_cast<std::size_t>(p_ - start));
    if (run.empty()) {
      fail();
      return false;
    }
    if (isDouble) {
      double d;
      if (!ParseNumber(run, d)) {
        p_ = start;
        fail();
        return false;
      }
      value = Variant(d);
      return true;
    }
    // A 32-bit signed integer: an optional sign and digits.
    std::size_t i = 0;
    bool negative = false;
    if (run[0] == '+' || run[0] == '-') {
      negative = run[0] == '-';
      i = 1;
    }
    if (i == run.size()) {
      p_ = start;
      fail();
      return false;
    }
    std::int64_t magnitude = 0;
    for (; i < run.size(); ++i) {
      char c = run[i];
      if (c < '0' || c > '9' || magnitude > 2147483648LL) {
        p_ = start;
        fail();
        return false;
      }
      magnitude = magnitude * 10 + (c - '0');
    }
    std::int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue > std::numeric_limits<std::int32_t>::max() || signedValue < std::numeric_limits<std::int32_t>::min()) {
      p_ = start;
      fail();
      return false;
    }
    value = Variant(static_cast<int>(signedValue));
    return true;
  }

  const char* begin_;
  const char* p_;
  const char* end_;
  std::vector<std::pair<std::string, Variant>> members_;
  std::vector<Variant> items_;
};

}  // namespace

Ref<Object> clsJson::parse(std::string_view str, std::string& reason) const {
  Reader reader(str);
  Ref<Object> result = reader.document();
  reason = result ? std::string() : std::move(reader.reason);
  return result;
}

Ref<Object> clsJson::parse(std::string_view str) const {
  std::string reason;
  return parse(str, reason);
}

}  // namespace kvfin
