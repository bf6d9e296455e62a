// Holiday calendars for the analytics engine: tables of holiday day numbers, read from calendar
// files (NAME.CAL in the holiday folder; format in docs/calendars.md) or from calendar documents
// of the holiday database.
//
// The holiday folder and the holiday database path are per thread. The folder is read from the
// system configuration file (core/system_config.h) whenever a calendar file is needed while it
// is still empty; the database path comes from the configuration document "holcaldb" once.
#pragma once

#include <string>
#include <string_view>

#include "core/bounded_array.h"

namespace kvfin {

// The holidays of calendar file `name`, numbered from 0, in file order. Never fails: any failure
// (no holiday folder, a file that cannot be read, a malformed or duplicate entry, no entries, a
// name that is not a plain file name) is shown in the message box with its description and
// gives an unallocated table, with which the caller goes on as if there were no holidays.
Table LoadHolidayFile(std::string_view name);

// The holidays in the text of a calendar file, numbered from 0; source names the file in
// failures, which are raised (LoadHolidayFile shows them): 5 for characters after a line's last
// separator, 457 for a repeated entry, 9 for no entries, 13 for an entry that is not a number.
Table ReadHolidayText(std::string_view text, const std::string& source);

// The holidays of a currency's calendar document in the holiday database, numbered from 1, in
// document order ("USD" reads the document "NYB"). Failures are raised to the caller: no
// calendar document (number 32811), a key whose tail is not a day number (13), a calendar with
// no holidays (9), and whatever the store client raises.
Table LoadHolidayCalendar(std::string_view ccy);

// The calendar document name of a currency: the currency itself, "NYB" for "USD".
std::string HolidayCalendarName(std::string_view ccy);

// This thread's holiday folder (ends with "/" when set from the configuration file; empty at
// start) and holiday database path (with its trailing "/"; empty at start).
std::string& HolidayPath();
std::string& HolidayDbPath();

}  // namespace kvfin
