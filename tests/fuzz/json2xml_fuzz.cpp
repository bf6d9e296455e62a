// Any bytes into clsJson2XML.parse: no crash, no hang, no leak, and the XML it writes is
// well-formed whatever it was given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/json2xml.h"
#include "core/xml.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  kvfin::clsJson2XML converter;
  std::string xml = converter.parse(text);
  kvfin::XmlDocument back;
  std::string reason;
  if (!kvfin::XmlDocument::tryParse(xml, back, reason) || back.root().name() != "Data") std::abort();
  return 0;
}
