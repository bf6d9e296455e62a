#include "core/couchdb.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <thread>

#include "core/clock.h"
#include "core/day_number.h"
#include "core/dictionary.h"
#include "core/error.h"
#include "core/json.h"
#include "core/message_box.h"
#include "core/registry.h"
#include "core/store_transport.h"
#include "core/text.h"

namespace kvfin {

namespace {


// "?@NOW=" and the local time as MM/dd/yy hh:mm:ss (24-hour clock), so that no cache on the
// way answers in the store's place.
std::string cacheBuster() {
  double now = Now();
  long day = static_cast<long>(std::floor(now));
  long long secondsOfDay = std::llround((now - static_cast<double>(day)) * 86400.0);
  if (secondsOfDay >= 86400) {
    ++day;
    secondsOfDay -= 86400;
  }
  int year = 0, month = 0, dayOfMonth = 0;
  CivilFromDayNumber(day, year, month, dayOfMonth);
  int hour = static_cast<int>(secondsOfDay / 3600);
  int minute = static_cast<int>(secondsOfDay / 60 % 60);
  int second = static_cast<int>(secondsOfDay % 60);
  char text[40];
  std::snprintf(text, sizeof text, "?@NOW=%02d/%02d/%02d %02d:%02d:%02d", month, dayOfMonth,
                ((year % 100) + 100) % 100, hour, minute, second);
  return text;
}

// The store's "error" and "reason" members of a refusal, as one short text.
std::string refusalText(const clsJson& json, const StoreReply& reply) {
  std::string text;
  if (auto answer = std::dynamic_pointer_cast<Dictionary>(json.parse(reply.body))) {
    const Variant* error = answer->find("error");
    const Variant* reason = answer->find("reason");
    if (error && error->isText()) text = *error->textIf();
    if (reason && reason->isText()) text += (text.empty() ? "" : ": ") + *reason->textIf();
  }
  if (text.empty()) text = reply.body.substr(0, 200);
  return text;
}

// A randomised pause before the next attempt on a counter another writer just took: a random
// number of slots, each as long as the attempt that lost, over a window that doubles with
// every loss in a row (4 slots first, up to 64, at most 200 ms), so that writers that
// collided spread out instead of colliding again.
void backOff(int attempt, std::chrono::steady_clock::duration lost) {
  thread_local std::minstd_rand random(static_cast<unsigned>(
      std::random_device{}() ^ std::hash<std::thread::id>{}(std::this_thread::get_id())));
  using std::chrono::microseconds;
  long long slot = std::clamp<long long>(
      std::chrono::duration_cast<microseconds>(lost).count(), 200, 20000);
  long long window = std::min<long long>(slot << std::min(attempt + 2, 6), 200000);
  std::uniform_int_distribution<long long> pick(0, window);
  std::this_thread::sleep_for(microseconds(pick(random)));
}

}  // namespace

clsJson& clsCouchdb::json() {
  if (!json_) json_ = std::make_shared<clsJson>();
  return *json_;
}

std::string clsCouchdb::CouchdbQuery(const std::string& query) {
  std::string address = std::string(TrimBlanks(query)) + cacheBuster();
  StoreTransport* transport = TransportFor(address);
  if (!transport) {
    MsgBox("Error 0 has occured while creating a MSXML.XMLHTTPRequest object");
    MsgBox("For some reason I wasn't able to make a MSXML2.XMLHTTP object");
    return {};
  }
  return transport->get(address).body;
}

std::string clsCouchdb::GetCouchDBItem(const std::string& query) { return CouchdbQuery(query); }

void clsCouchdb::UpdateCouch(const Ref<Dictionary>& recobj, const std::string& id) {
  if (!recobj) raise(kObjectNotSet, "UpdateCouch of " + RedactAddress(id) + ": no document");
  std::string body = json().toString(Variant(recobj));
  StoreTransport* transport = TransportFor(id);
  if (!transport)
    raise(kStoreUnavailable, "no HTTP client could be created to write " + RedactAddress(id));
  StoreReply reply = transport->put(id, body);
  if (reply.status >= 200 && reply.status < 300) return;
  raise(reply.status == 409 ? kDocumentConflict : kStoreRefused,
        "the document store refused the write to " + RedactAddress(id) + ": status " +
            std::to_string(reply.status) + " " + refusalText(json(), reply));
}

std::string clsCouchdb::GetUniqueId(const std::string& fountain, const std::string& prefix) {
  const std::string& base = registry::serverBase();
  const std::string address = base.empty() ? fountain : base + "fountain/" + fountain;
  for (int attempt = 0; attempt < kUniqueIdAttempts; ++attempt) {
    const auto started = std::chrono::steady_clock::now();
    std::string text = CouchdbQuery(address);
    auto counter = std::dynamic_pointer_cast<Dictionary>(json().parse(text));
    if (!counter)
      raise(kObjectNotSet, "the counter " + RedactAddress(address) +
                               " could not be read: " + text.substr(0, 200));
    // The PUT carries the revision just read, so the store accepts it only if nobody took
    // this number in between; otherwise read the counter again.
    try {
      UpdateCouch(counter, address);
    } catch (const Error& e) {
      if (e.number() != kDocumentConflict) throw;
      backOff(attempt, std::chrono::steady_clock::now() - started);
      continue;
    }
    const Variant* rev = counter->find("_rev");
    std::string revision = rev ? std::string(TrimBlanks(rev->toText())) : std::string();
    std::size_t dash = revision.find('-');
    if (dash == std::string::npos)
      raise(kInvalidArgument, "the counter " + RedactAddress(address) +
                                  " had no revision; it is created now and numbers from 1");
    std::int32_t number = Variant(revision.substr(0, dash)).toLong();
    if (number < 0 || number > 0xFFFFFFF)
      raise(kOverflow, "the counter " + RedactAddress(address) + " is at revision " +
                           std::to_string(number) + ", beyond seven hexadecimal digits");
    char digits[16];
    std::snprintf(digits, sizeof digits, "%07X", static_cast<unsigned>(number));
    return std::string(TrimBlanks(prefix)) + digits;
  }
  raise(kDocumentConflict, "the counter " + RedactAddress(address) + " was taken by other " +
                               "writers " + std::to_string(kUniqueIdAttempts) + " times in a row");
}

std::string clsCouchdb::GetConfigDatafile(const std::string& name) {
  std::string text =
      registry::instance<clsCouchdb>()->CouchdbQuery(registry::serverBase() + "kvl_configsys/" + name);
  auto config = std::dynamic_pointer_cast<Dictionary>(registry::instance<clsJson>()->parse(text));
  if (!config)
    raise(kObjectRequired, "the configuration \"" + name + "\" could not be read: " +
                               text.substr(0, 200));
  const Variant* datafile = config->find("datafile");
  return datafile ? datafile->toText() : std::string();
}

}  // namespace kvfin
