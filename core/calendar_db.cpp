// The holiday database reader: calendar documents whose member keys carry day numbers.
#include <memory>

#include "core/calendar.h"
#include "core/couchdb.h"
#include "core/dictionary.h"
#include "core/document_key.h"
#include "core/error.h"
#include "core/json.h"
#include "core/registry.h"
#include "core/value.h"

namespace kvfin {

Table LoadHolidayCalendar(std::string_view ccy) {
  Ref<clsCouchdb> store = registry::instance<clsCouchdb>();
  if (HolidayDbPath().empty()) HolidayDbPath() = store->GetConfigDatafile("holcaldb");

  // One more "/" after the base address, which the store reads as one; the calendar name is
  // encoded as one path segment so that it names a document of the holiday database only.
  const std::string name = HolidayCalendarName(ccy);
  const std::string address = registry::serverBase() + "/" + HolidayDbPath() + EncodeDocumentKey(name);
  const std::string answer = store->CouchdbQuery(address);

  Ref<Dictionary> doc = std::dynamic_pointer_cast<Dictionary>(registry::instance<clsJson>()->parse(answer));
  if (!doc) doc = std::make_shared<Dictionary>();
  if (!doc->Exists("_id") || !doc->Exists("_rev"))
    raise(kElementNotFound, "no holiday calendar '" + name + "' in the holiday database '" + HolidayDbPath() +
                                "' (the answer is not a stored document)");
  doc->Remove("_id");
  doc->Remove("_rev");
  if (doc->Count() == 0) raise(kSubscriptOutOfRange, "the holiday calendar '" + name + "' holds no holidays");

  Table holidays(1, doc->Count());
  long at = 1;
  for (const Dictionary::Entry& member : *doc) {
    double day;
    if (member.key.size() < 6 || !ParseNumber(std::string_view(member.key).substr(5), day))
      raise(kTypeMismatch, "type mismatch: the member '" + member.key.substr(0, 64) + "' of the holiday calendar '" +
                               name + "' does not end in a day number from its sixth character");
    holidays(at++) = day;
  }
  return holidays;
}

}  // namespace kvfin
