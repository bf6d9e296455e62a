// Any bytes into the reader: no crash, no hang, no leak; whatever it reads, the writer writes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const kvfin::clsJson json;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  kvfin::Ref<kvfin::Object> tree = json.parse(text);
  if (tree) (void)json.toString(kvfin::Variant(tree));
  return 0;
}
