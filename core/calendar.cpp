/*
 * Turns the text of a holiday calendar file into a zero-based table of day numbers.
 * LoadHolidayFile is the outer layer, which turns exceptions into a message box and an unallocated
 * table, while readCalendarFile builds the path from this thread's folder and reads the whole
 * file. ReadHolidayText then splits the text into lines, gathers entries as strings through
 * readLine, and converts them to numbers only once every line has been accepted.
 */
#include "core/calendar.h"

#include <fstream>
#include <iterator>
#include <unordered_set>
#include <vector>

#include "core/error.h"
#include "core/message_box.h"
#include "core/system_config.h"
#include "core/value.h"

namespace kvfin {

namespace {

thread_local std::string tHolidayPath;
thread_local std::string tHolidayDbPath;

constexpr int kFileNotFound = 53;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool blankOnly(const std::string& s) {
  for (char c : s)
    if (!isBlank(c)) return false;
  return true;
}

// A calendar name names a file inside the holiday folder and nothing else.
void requirePlainName(std::string_view name) {
  // The length 3 brings the NUL character into the searched set; without it the literal would end
  // at that character.
  if (name.empty() || name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos)
    raise(kInvalidArgument, "invalid calendar name '" + std::string(name.substr(0, 64)) +
                                "': a calendar name is a file name without folders");
}

// The day number of one entry: the separator, then five digits. A "+" reads as the sign of the
// number; a "," reads as a thousands separator in front of the digits.
double entryDayNumber(const std::string& entry, const std::string& path) {
  std::string_view digits = entry;
  if (digits.front() == ',') digits.remove_prefix(1);
  double value;
  if (!ParseNumber(digits, value))
    raise(kTypeMismatch, "type mismatch: holiday entry '" + entry + "' in " + path + " is not a day number");
  return value;
}

// The entries of one line, appended in order; see docs/calendars.md for the layout.
void readLine(const std::string& line, long lineNumber, const std::string& path, std::vector<std::string>& entries,
              std::unordered_set<std::string>& seen) {
  std::size_t blank = 0;
  while (blank < line.size() && !isBlank(line[blank])) ++blank;
  const std::string field = line.substr(0, blank);
  // A field of one character has no second character to act as separator, so such a line adds
  // nothing, just like a blank one.
  if (field.size() < 2) return;
  const char separator = field[1];
  // The search starts at index 6, so text before the first separator found there never becomes an
  // entry. In "5,36526,36527," the separator is the comma at index 1, the search finds the one at
  // index 7, and the only entry is ",36527".
  std::size_t p = field.find(separator, 6);
  while (p != std::string::npos && p + 1 < field.size()) {
    std::size_t next = field.find(separator, p + 1);
    if (next == std::string::npos)
      raise(kInvalidArgument, "line " + std::to_string(lineNumber) + " of " + path +
                                  " holds characters after its last separator '" + std::string(1, separator) + "'");
    std::string piece = field.substr(p, next - p);
    // Only a separator plus five characters counts; pieces of other lengths, such as two adjacent
    // separators, are passed over without an error.
    if (piece.size() == 6) {
      // The set spans all lines of the text and compares the separator too, so ",36527" and
      // "+36527" are different entries.
      if (!seen.insert(piece).second)
        raise(kDuplicateKey, "duplicate holiday entry '" + piece + "' on line " + std::to_string(lineNumber) + " of " + path);
      entries.push_back(std::move(piece));
    }
    p = next;
  }
}

Table readCalendarFile(std::string_view name) {
  requirePlainName(name);
  if (blankOnly(tHolidayPath)) LoadSystemConfig();
  std::string path = tHolidayPath;
  if (path.back() != '/') path += '/';
  path.append(name).append(".CAL");

  std::ifstream file(path, std::ios::binary);
  if (!file) raise(kFileNotFound, "cannot open the calendar file " + path);
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) raise(kFileNotFound, "cannot read the calendar file " + path);
  return ReadHolidayText(text, path);
}

}  // namespace

std::string& HolidayPath() { return tHolidayPath; }
std::string& HolidayDbPath() { return tHolidayDbPath; }

Table ReadHolidayText(std::string_view text, const std::string& source) {
  std::vector<std::string> entries;
  std::unordered_set<std::string> seen;
  long lineNumber = 0;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string line(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    readLine(line, lineNumber, source, entries, seen);
  }
  if (entries.empty()) raise(kSubscriptOutOfRange, "the calendar file " + source + " holds no holidays");

  // Three entries give bounds 0 to 2. Without the check above, no entries would give an allocated
  // empty table, 0 to -1.
  Table holidays(0, static_cast<long>(entries.size()) - 1);
  for (std::size_t i = 0; i < entries.size(); ++i) holidays(static_cast<long>(i)) = entryDayNumber(entries[i], source);
  return holidays;
}

std::string HolidayCalendarName(std::string_view ccy) { return ccy == "USD" ? std::string("NYB") : std::string(ccy); }

Table LoadHolidayFile(std::string_view name) {
  try {
    return readCalendarFile(name);
  } catch (const Error& e) {
    MsgBox(e.description());
  } catch (const std::exception& e) {
    MsgBox(e.what());
  }
  return Table();
}

}  // namespace kvfin
