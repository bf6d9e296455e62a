// The general date conversion: reads a date (and optional time of day) written in the forms a
// desk's documents carry, giving a day number.
#pragma once

#include <string_view>

namespace kvfin {

// True and the day number when text reads as a date; false otherwise.
bool ParseGeneralDate(std::string_view text, double& dayNumber);

}  // namespace kvfin
