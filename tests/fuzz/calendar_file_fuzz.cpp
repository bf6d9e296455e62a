// Any bytes as a calendar file: no crash, no hang, no leak; a table read has only numbers.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/calendar.h"
#include "core/error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    kvfin::Table holidays = kvfin::ReadHolidayText(text, "fuzz.CAL");
    if (!holidays.allocated() || holidays.lbound() != 0) std::abort();
    for (long i = 0; i <= holidays.ubound(); ++i)
      if (!std::isfinite(holidays(i))) std::abort();
  } catch (const kvfin::Error&) {
  }
  return 0;
}
