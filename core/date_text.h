// Date texts and tenor texts as documents and callers write them.
//
// The general date conversion reads, in the US order, with surrounding blanks ignored:
//   YYYYMMDD                      20260115
//   M/D/YYYY and M/D/YY           12/21/2026, 1/2/26
//   D-MMM-YYYY and D-MMM-YY       21-Dec-2026, 5-JANUARY-26 (English month names, any case)
//   YYYY-MM-DD                    2026-01-15
// each optionally followed by a time of day h:mm or h:mm:ss, on the 24-hour clock or with AM/PM
// (12/21/2026 3:30:05 PM), a time of day alone (on day 0), or a day number written as a number
// (46037, 46037.5). Two-digit years 00-29 are 2000-2029, 30-99 are 1930-1999. Dates run from
// 1 January 100 to 31 December 9999; a month, day or time out of range does not read.
#pragma once

#include <string_view>

namespace kvfin {

// True and the day number (time of day as the fraction) when text reads as a date.
bool ParseGeneralDate(std::string_view text, double& dayNumber);

// The whole day number of a date text. An all-digit eight-character text starting with 2 is
// YYYYMMDD with calendar roll-over (month 13 is January of the next year, day 0 the last day of
// the month before); anything else goes through the general date conversion and loses its time
// of day. A text that does not read fails with 13.
double ParseDateText(std::string_view text);

// Whether text, without surrounding blanks, is a tenor: a number followed by one of the units
// Y, M, D, B, W in either case (3M, 10y, 1.5Y; not M, 3X, 6MM or 20260115).
bool IsTenorText(std::string_view text);

}  // namespace kvfin
