// Any bytes as a date text: no crash, no hang; a date read lies in the platform's range, and
// its written form reads back as a date written the same way.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/date_text.h"
#include "core/error.h"
#include "core/value.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  double serial;
  if (kvfin::ParseGeneralDate(text, serial)) {
    if (!(serial >= -657435 && serial < 2958466)) std::abort();
    const std::string written = kvfin::FormatDate(kvfin::DateValue{serial});
    double back;
    if (!kvfin::ParseGeneralDate(written, back) || kvfin::FormatDate(kvfin::DateValue{back}) != written) std::abort();
  }
  try {
    double day = kvfin::ParseDateText(text);
    if (day != std::trunc(day)) std::abort();
  } catch (const kvfin::Error& e) {
    if (e.number() != kvfin::kTypeMismatch) std::abort();
  }
  (void)kvfin::IsTenorText(text);
  return 0;
}
