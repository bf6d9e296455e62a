// The JSON writer behind clsJson::toString.
#include <cmath>
#include <vector>

#include "core/collection.h"
#include "core/dictionary.h"
#include "core/json.h"

namespace kvfin {

namespace {

constexpr int kOutOfStackSpace = 28;
constexpr char kHex[] = "0123456789ABCDEF";

void appendUnitEscape(std::string& out, std::uint32_t unit) {
  char buf[6] = {'\\', 'u', kHex[(unit >> 12) & 15], kHex[(unit >> 8) & 15], kHex[(unit >> 4) & 15], kHex[unit & 15]};
  out.append(buf, 6);
}

// Decodes one UTF-8 sequence at s[i]; malformed input gives U+FFFD for one byte.
std::uint32_t decodeUtf8(std::string_view s, std::size_t& i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b0 = byte(i);
  // The lead byte alone fixes how many continuation bytes must follow. 0xC0, 0xC1, 0xF5 and above,
  // and stray continuation bytes give 0 and are refused. ASCII gives 0 as well, so the caller must
  // deal with it before calling.
  std::size_t need = b0 >= 0xF0 && b0 <= 0xF4 ? 3 : b0 >= 0xE0 && b0 < 0xF0 ? 2 : b0 >= 0xC2 && b0 < 0xE0 ? 1 : 0;
  if (need == 0) {
    ++i;
    return 0xFFFD;
  }
  std::uint32_t cp = need == 1 ? (b0 & 0x1F) : need == 2 ? (b0 & 0x0F) : (b0 & 0x07);
  for (std::size_t k = 1; k <= need; ++k) {
    // On a cut or broken sequence only the lead byte is skipped, so the byte that broke it is read
    // again: E2 41 gives U+FFFD and then the letter A.
    if (i + k >= s.size() || (byte(i + k) & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    // Each continuation byte adds six bits: C3 A9 starts with 3, and 3 * 64 + 0x29 is 0xE9.
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  // Overlong forms, surrogates and values beyond U+10FFFF are not characters.
  if ((need == 2 && cp < 0x800) || (need == 3 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return 0xFFFD;
  }
  i += need + 1;
  return cp;
}

// Everything outside 32 to 126 leaves as an escape, so the literal is plain ASCII whatever bytes
// come in.
void appendText(std::string& out, std::string_view s) {
  out += '"';
  std::size_t i = 0;
  while (i < s.size()) {
    // Copy the run of characters that need no escape in one go.
    std::size_t start = i;
    while (i < s.size()) {
      unsigned char c = static_cast<unsigned char>(s[i]);
      if (c < 32 || c > 126 || c == '"' || c == '\\' || c == '/') break;
      ++i;
    }
    out.append(s.data() + start, i - start);
    if (i == s.size()) break;
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The continue statements go on with the outer loop; only characters without a short escape
    // reach the code below the switch.
    switch (c) {
      case '"': out += "\\\""; ++i; continue;
      case '\\': out += "\\\\"; ++i; continue;
      case '/': out += "\\/"; ++i; continue;
      case 8: out += "\\b"; ++i; continue;
      case 12: out += "\\f"; ++i; continue;
      case 10: out += "\\n"; ++i; continue;
      case 13: out += "\\r"; ++i; continue;
      case 9: out += "\\t"; ++i; continue;
      default: break;
    }
    if (c < 0x80) {
      appendUnitEscape(out, c);
      ++i;
      continue;
    }
    // decodeUtf8 moves i by at least one byte even on malformed input, so the loop always
    // advances.
    std::uint32_t cp = decodeUtf8(s, i);
    if (cp >= 0x10000) {
      cp -= 0x10000;
      appendUnitEscape(out, 0xD800 + (cp >> 10));
      appendUnitEscape(out, 0xDC00 + (cp & 0x3FF));
    } else {
      appendUnitEscape(out, cp);
    }
  }
  out += '"';
}

// Recursive writer: value sends containers to object or array, which call value for each element.
// Text goes straight to the caller's string and is not taken back when a raise ends the work
// midway.
class Writer {
 public:
  explicit Writer(std::string& out) : out_(out) {}

  void value(const Variant& v) {
    switch (v.type()) {
      case VarType::Empty:
      case VarType::Null: out_ += "null"; return;
      case VarType::Boolean: out_ += v.toBool() ? "true" : "false"; return;
      case VarType::Integer:
      case VarType::Long: out_ += std::to_string(v.toLong()); return;
      case VarType::Single:
      case VarType::Double: number(v); return;
      case VarType::Currency: out_ += FormatCurrency(v.toCurrency()); return;
      case VarType::Date:
        out_ += '"';
        out_ += FormatDate(v.toDate());
        out_ += '"';
        return;
      case VarType::String: appendText(out_, *v.textIf()); return;
      case VarType::Object: object(v.object()); return;
      case VarType::Array: array(*v.array()); return;
    }
  }

 private:
  void number(const Variant& v) {
    double d = v.toDouble();
    // JSON has no notation for NaN or the infinities.
    if (!std::isfinite(d)) {
      out_ += "null";
      return;
    }
    if (v.type() == VarType::Single)
      out_ += FormatSingle(static_cast<float>(d));
    else
      AppendDouble(out_, d);
  }

  // Called before a container's first character is written. The path holds only the containers
  // still open, so one that appears twice side by side is written twice, while one found inside
  // itself is refused. Each enter needs a pop_back once the container is finished.
  void enter(const void* container) {
    if (static_cast<int>(path_.size()) >= clsJson::kMaxDepth)
      raise(kOutOfStackSpace, "cannot write JSON nested deeper than " + std::to_string(clsJson::kMaxDepth) + " levels");
    for (const void* p : path_)
      if (p == container) raise(kOutOfStackSpace, "cannot write JSON: a Dictionary or Collection contains itself");
    path_.push_back(container);
  }

  void object(const Ref<Object>& o) {
    // A cast of an empty reference yields nullptr, so it passes both tests and ends as null.
    if (auto* dict = dynamic_cast<const Dictionary*>(o.get())) {
      enter(dict);
      out_ += '{';
      bool first = true;
      for (const Dictionary::Entry& e : *dict) {
        if (!first) out_ += ',';
        first = false;
        out_ += '"';
        out_ += e.key;  // keys are written as they are
        out_ += "\":";
        value(e.value);
      }
      out_ += '}';
      path_.pop_back();
      return;
    }
    if (auto* list = dynamic_cast<const Collection*>(o.get())) {
      enter(list);
      out_ += '[';
      bool first = true;
      for (const Variant& item : *list) {
        if (!first) out_ += ',';
        first = false;
        value(item);
      }
      out_ += ']';
      path_.pop_back();
      return;
    }
    out_ += "null";  // nothing, or an object that has no JSON form
  }

  void array(const ArrayBase& a) {
    // This check is what makes the static_cast below valid.
    if (a.elementKind() != ArrayElement::Variant)
      raise(kTypeMismatch, "type mismatch: only arrays of Variant can be written as JSON");
    const auto& items = static_cast<const VariantArray&>(a);
    enter(&a);
    // An array without storage is handled before its bounds are read.
    if (!items.allocated()) {
      out_ += "[]";
    } else if (items.rank() == 1) {
      out_ += '[';
      for (long i = items.lbound(1); i <= items.ubound(1); ++i) {
        if (i != items.lbound(1)) out_ += ',';
        value(items(i));
      }
      out_ += ']';
    } else {
      // The first index makes the outer list: bounds 0 to 1 and 0 to 2 give two inner lists of
      // three. Separators are tested against lbound because a lower bound need not be 0.
      out_ += '[';
      for (long i = items.lbound(1); i <= items.ubound(1); ++i) {
        if (i != items.lbound(1)) out_ += ',';
        out_ += '[';
        for (long j = items.lbound(2); j <= items.ubound(2); ++j) {
          if (j != items.lbound(2)) out_ += ',';
          value(items(i, j));
        }
        out_ += ']';
      }
      out_ += ']';
    }
    path_.pop_back();
  }

  std::string& out_;
  // Addresses of the open containers, outermost first; they are compared but not dereferenced.
  std::vector<const void*> path_;
};

}  // namespace

// Appends to out without clearing it, and starts each call with an empty path.
void WriteJson(std::string& out, const Variant& value) {
  Writer writer(out);
  writer.value(value);
}

std::string clsJson::toString(const Variant& obj) const {
  std::string out;
  WriteJson(out, obj);
  return out;
}

}  // namespace kvfin
