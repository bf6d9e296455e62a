// Whatever the reader accepts, the writer's text reads back to the same tree: writing that tree
// again gives the same text. The one documented exception is a whole number outside the 32-bit
// range, which the writer writes without a decimal point and the reader then refuses.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/collection.h"
#include "core/dictionary.h"
#include "core/json.h"

namespace {

bool writesAsUnreadableInteger(const kvfin::Variant& v) {
  using namespace kvfin;
  if (v.type() == VarType::Double) {
    std::string text = FormatDouble(v.toDouble());
    if (text.find_first_of(".E") != std::string::npos) return false;
    double whole = std::strtod(text.c_str(), nullptr);
    return whole > 2147483647.0 || whole < -2147483648.0;
  }
  if (auto d = v.as<Dictionary>()) {
    for (const auto& e : *d)
      if (writesAsUnreadableInteger(e.value)) return true;
  } else if (auto c = v.as<Collection>()) {
    for (const auto& item : *c)
      if (writesAsUnreadableInteger(item)) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const kvfin::clsJson json;
  kvfin::Ref<kvfin::Object> tree = json.parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!tree) return 0;
  const std::string written = json.toString(kvfin::Variant(tree));
  kvfin::Ref<kvfin::Object> again = json.parse(written);
  if (!again) {
    if (writesAsUnreadableInteger(kvfin::Variant(tree))) return 0;
    std::fprintf(stderr, "written text does not read back: %s\n", written.c_str());
    std::abort();
  }
  const std::string rewritten = json.toString(kvfin::Variant(again));
  if (rewritten != written) {
    std::fprintf(stderr, "round trip changed the tree:\n%s\n%s\n", written.c_str(), rewritten.c_str());
    std::abort();
  }
  return 0;
}
