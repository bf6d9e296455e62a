#include "core/json2xml.h"

#include <cstdint>

#include "core/error.h"
#include "core/json.h"
#include "core/unicode_text.h"

namespace kvfin {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool isNumberChar(char c) {
  return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

constexpr std::string_view kObjectMarker = "JSONOBJECT";
constexpr std::string_view kCollectionMarker = "JSONCOLLECTION";

// Reads JSON with the lenient grammar of clsJson::parse and adds elements as values are met.
// Every read returns false to stop the conversion; what was added stays.
class Reader {
 public:
  explicit Reader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

  void document(XmlNode root) {
    skipBlanks();
    if (p_ == end_) return;
    if (*p_ == '{')
      readObject(root, 0);
    else if (*p_ == '[')
      readArray(root, 0);
  }

 private:
  void skipBlanks() {
    while (p_ != end_ && isBlank(*p_)) ++p_;
  }

  // Members of an object become children of into (into may be nothing: a left-out member).
  bool readObject(XmlNode into, int depth) {
    if (depth >= clsJson::kMaxDepth || p_ == end_ || *p_ != '{') return false;
    ++p_;
    for (;;) {
      skipBlanks();
      if (p_ == end_) return false;
      if (*p_ == '}') {
        ++p_;
        return true;
      }
      if (*p_ == ',') {
        ++p_;
        skipBlanks();
      }
      std::string key;
      if (!readKey(key) || !readValue(key, into, depth)) return false;
    }
  }

  bool readArray(XmlNode into, int depth) {
    if (depth >= clsJson::kMaxDepth || p_ == end_ || *p_ != '[') return false;
    ++p_;
    for (;;) {
      skipBlanks();
      if (p_ == end_) return false;
      if (*p_ == ']') {
        ++p_;
        return true;
      }
      if (*p_ == ',') {
        ++p_;
        skipBlanks();
      }
      if (p_ != end_ && *p_ == '{') {
        if (!readObject(AddXmlElement("ROW", {}, into), depth + 1)) return false;
      } else if (p_ != end_ && *p_ == '[') {
        if (!readArray(AddXmlElement("DataArrY", {}, into), depth + 1)) return false;
      } else {
        std::string text;
        bool quoted = false;
        if (!readScalar(text, quoted)) return false;
        // The reader marks nested containers with these texts, so a text value equal to one
        // is taken for a container that is not there: its element is added and reading stops.
        if (quoted && text == kObjectMarker) {
          AddXmlElement("ROW", {}, into);
          return false;
        }
        if (quoted && text == kCollectionMarker) {
          AddXmlElement("DataArrY", {}, into);
          return false;
        }
        AddXmlElement("DataArryValue", text, into);
      }
    }
  }

  // One member's value, added under parent as the element named by key.
  bool readValue(const std::string& key, XmlNode parent, int depth) {
    skipBlanks();
    if (p_ != end_ && *p_ == '{') return readObject(AddXmlElement(key, {}, parent), depth + 1);
    if (p_ != end_ && *p_ == '[') return readArray(AddXmlElement(key, {}, parent), depth + 1);
    std::string text;
    bool quoted = false;
    if (!readScalar(text, quoted)) return false;
    if (quoted && (text == kObjectMarker || text == kCollectionMarker)) {
      AddXmlElement(key, {}, parent);
      return false;
    }
    AddXmlElement(key, text, parent);
    return true;
  }

  // A key as clsJson reads it, except that blanks are dropped wherever they stand.
  bool readKey(std::string& key) {
    skipBlanks();
    bool inDouble = false, inSingle = false;
    while (p_ != end_) {
      const char c = *p_;
      if (c == '"' || c == '\'') {
        bool& open = c == '"' ? inDouble : inSingle;
        open = !open;
        ++p_;
        if (!open) {
          skipBlanks();
          if (p_ == end_ || *p_ != ':') return false;
        }
        continue;
      }
      ++p_;
      if (c == ':' && !inDouble && !inSingle) return true;
      if (!isBlank(c)) key += c;
    }
    return true;  // the end of the text ends the key
  }

  bool readScalar(std::string& text, bool& quoted) {
    if (p_ == end_) return false;
    const char c = *p_;
    quoted = c == '"' || c == '\'';
    if (quoted) {
      readText(text);
      return true;
    }
    if (c == 't') return readWord("true", text);
    if (c == 'f') return readWord("false", text);
    if (c == 'n') return readWord("null", text);
    return readNumber(text);
  }

  bool readWord(std::string_view word, std::string& text) {
    if (static_cast<std::size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word) return false;
    p_ += word.size();
    text = word;
    return true;
  }

  // Doubles in their general text; integers as 16-bit integers, so that one outside
  // -32768..32767 stops the conversion.
  bool readNumber(std::string& text) {
    const char* start = p_;
    bool fractional = false;
    while (p_ != end_ && isNumberChar(*p_)) {
      if (*p_ == '.' || *p_ == 'e' || *p_ == 'E') fractional = true;
      ++p_;
    }
    std::string_view run(start, static_cast<std::size_t>(p_ - start));
    double value;
    if (run.empty() || !ParseNumber(run, value)) return false;
    if (fractional) {
      text = FormatDouble(value);
      return true;
    }
    if (value < -32768.0 || value > 32767.0) return false;
    text = std::to_string(static_cast<int>(value));
    return true;
  }

  // A quoted text with its escapes decoded; \n gives CR LF. Text that ends before the closing
  // quote is the value as read so far.
  void readText(std::string& text) {
    const char quote = *p_++;
    while (p_ != end_) {
      const char c = *p_;
      if (c == quote) {
        ++p_;
        return;
      }
      if (c != '\\') {
        text += c;
        ++p_;
        continue;
      }
      ++p_;
      if (p_ == end_) return;
      switch (*p_) {
        case '"': text += '"'; break;
        case '\\': text += '\\'; break;
        case '/': text += '/'; break;
        case 'b': text += '\b'; break;
        case 'f': text += '\f'; break;
        case 'n': text += "\r\n"; break;
        case 'r': text += '\r'; break;
        case 't': text += '\t'; break;
        case 'u':
          p_ = ReadUnicodeEscape(p_ + 1, end_, text);
          continue;
        default: continue;  // the backslash is dropped; the character is read as an ordinary one
      }
      ++p_;
    }
  }

  const char* p_;
  const char* end_;
};

}  // namespace

XmlDocument NewXmlDocument(std::string_view rootName) { return XmlDocument::withRoot(rootName); }

XmlNode AddXmlElement(std::string_view name, std::string_view text, XmlNode parent) {
  if (!parent || !IsXmlName(name)) return XmlNode();
  try {
    XmlNode element = parent.appendElement(name);
    if (!text.empty()) element.setText(text);
    return element;
  } catch (const Error&) {
    return XmlNode();
  }
}

std::string clsJson2XML::parse(std::string_view str) {
  doc_ = NewXmlDocument("Data");
  root_ = doc_.root();
  root_.setAttribute("conversiontype", "JasontoXML");
  try {
    Reader(str).document(root_);
  } catch (const std::exception&) {
    // Out of memory in the middle of a huge text: what was built so far is the answer.
  }
  return doc_.xml();
}

std::string clsJson2XML::toString(const Variant& obj) const { return clsJson().toString(obj); }

}  // namespace kvfin
