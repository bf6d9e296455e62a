/*
 * Fills a document store with the databases and starting documents the library works from, and
 * copies calendar files to a local folder. InitCommand settles the store's address, creates the
 * databases, and calls UseStore before the first document is read or written, since the document
 * helpers build their addresses on registry::serverBase(). The configuration documents come before
 * the calendars because the calendar database is looked up through holcaldb. Documents pass
 * through putIfMissing, so a second run adds just what is absent, while the calendar files are
 * copied on each run without such a check.
 */
#include "init_command.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "atomic_file.h"
#include "cli_args.h"
#include "core/couchdb.h"
#include "core/dictionary.h"
#include "core/document_key.h"
#include "core/embedded_store.h"
#include "core/json.h"
#include "core/registry.h"
#include "core/store_transport.h"
#include "tool_env.h"

namespace kvfin::tool {

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage = "kvfin init [--store ADDRESS] [--calendars DIR] [--holidays DIR]";

constexpr const char* kHelp =
    "Usage: kvfin init [--store ADDRESS] [--calendars DIR] [--holidays DIR]\n"
    "\n"
    "Prepares a document store for kvFinLib: every database the library uses, the\n"
    "configuration documents under kvl_configsys/ naming them, the identifier counters under\n"
    "fountain/, swap conventions for USD, EUR, GBP and JPY under conventions/, and the holiday\n"
    "calendars. Safe to run again: what is there already is kept.\n"
    "\n"
    "Options:\n"
    "  --store ADDRESS   an embedded store (a folder, or file:FOLDER) or a CouchDB-compatible\n"
    "                    server (http://host:5984/); default: $KVFIN_STORE, else the embedded\n"
    "                    store in ~/.local/share/kvfin/store\n"
    "  --calendars DIR   where the holiday calendars come from (NAME.json documents and\n"
    "                    NAME.CAL files); default: the data/holidays folder of the sources\n"
    "  --holidays DIR    where the calendar files for curve builds go; default:\n"
    "                    ~/.local/share/kvfin/holidays\n";

// Configuration names and the databases they name.
struct Configuration {
  const char* name;
  const char* datafile;
};
// Two names may share a database: marketdb and mktpdn both give marketdata/, so these 15 entries
// stand for 14 databases. Each datafile must end in a slash, because databaseNames cuts off the
// last character without looking at it.
constexpr Configuration kConfigurations[] = {
    {"holcaldb", "holidays/"},   {"marketdb", "marketdata/"}, {"mktpdn", "marketdata/"},
    {"fixingdb", "fixings/"},    {"irsdb", "irs/"},           {"ordersdb", "orders/"},
    {"orderposdb", "orderpos/"}, {"tranxposdb", "tranxpos/"}, {"tranxdb", "tranx/"},
    {"bondsdb", "bonds/"},       {"cashdb", "cash/"},         {"cdsdb", "cds/"},
    {"equitydb", "equity/"},     {"futuresdb", "futures/"},   {"repodb", "repo/"},
};
// Databases with fixed paths.
constexpr const char* kFixedDatabases[] = {"kvl_configsys", "fountain", "conventions", "fund",
                                           "strategy", "userprofile"};
constexpr const char* kCounters[] = {"order", "tranx", "orderpos", "tranxpos", "irs", "bond",
                                     "cash", "cds", "equity", "future", "repo"};

// The currency completes the document's key, so USD is stored as conventions/swap_USD, and json is
// the whole document as text, parsed when it is about to be stored.
struct Convention {
  const char* ccy;
  const char* json;
};
constexpr Convention kConventions[] = {
    {"USD", R"({"FixFirstFlow":"6M","FloatFirstFlow":"3M","Hols":"NYB","FixFreq":"Semi-Annual",)"
            R"("FloatFreq":"Quarterly","FixBasis":"30360","FloatBasis":"ACT360","RollConv":"MF"})"},
    {"EUR", R"({"FixFirstFlow":"1Y","FloatFirstFlow":"6M","Hols":"EUR","FixFreq":"Annual",)"
            R"("FloatFreq":"Semi-Annual","FixBasis":"30360","FloatBasis":"ACT360","RollConv":"MF"})"},
    {"GBP", R"({"FixFirstFlow":"1Y","FloatFirstFlow":"1Y","Hols":"GBP","FixFreq":"Annual",)"
            R"("FloatFreq":"Annual","FixBasis":"ACT365","FloatBasis":"ACT365","RollConv":"MF"})"},
    {"JPY", R"({"FixFirstFlow":"6M","FloatFirstFlow":"6M","Hols":"JPY","FixFreq":"Semi-Annual",)"
            R"("FloatFreq":"Semi-Annual","FixBasis":"ACT365","FloatBasis":"ACT360","RollConv":"MF"})"},
};

Ref<Dictionary> parseObject(const std::string& text) {
  // The cast gives null when the parsed value is not a Dictionary, such as a JSON array; stored()
  // and the calendar loop test for that.
  return std::dynamic_pointer_cast<Dictionary>(registry::instance<clsJson>()->parse(text));
}

// The stored document at path below the base address, or nothing when there is none.
Ref<Dictionary> stored(const std::string& path) {
  auto doc = parseObject(registry::instance<clsCouchdb>()->CouchdbQuery(registry::serverBase() + path));
  // A parsed reply is not enough to prove the document exists: CouchDB answers a missing one with
  // a JSON object too, holding error and reason but no _id.
  if (doc && doc->find("_id")) return doc;
  return nullptr;
}

// Writes doc at path unless a document is there; true when written.
bool putIfMissing(const std::string& path, const Ref<Dictionary>& doc) {
  // An existing document is left untouched even when its content differs from doc, which preserves
  // local changes. Callers add the result to an int, so each document written counts as 1.
  if (stored(path)) return false;
  registry::instance<clsCouchdb>()->UpdateCouch(doc, registry::serverBase() + path);
  return true;
}

// Creates a database on a CouchDB-compatible server; true when it is new.
bool createServerDatabase(const std::string& base, const std::string& name) {
  const std::string address = base + name;
  StoreTransport* transport = TransportFor(address);
  if (!transport) throw ToolFailure("no HTTP client could be created");
  // In CouchDB a PUT on the bare database name creates it. 201 means created and 202 accepted,
  // while 412 says the name is taken, which is the normal answer on a repeated run and so is no
  // failure.
  StoreReply reply = transport->put(address, "");
  if (reply.status == 201 || reply.status == 202) return true;
  if (reply.status == 412) return false;  // it exists
  // The reply body is cut to 200 characters to keep the message short when a server or proxy sends
  // back a whole page.
  throw ToolFailure("the server refused to create the database " + name + ": status " +
                    std::to_string(reply.status) + " " + reply.body.substr(0, 200));
}

std::vector<std::string> databaseNames() {
  std::vector<std::string> names;
  for (const char* fixed : kFixedDatabases) names.emplace_back(fixed);
  for (const auto& c : kConfigurations) {
    std::string name = c.datafile;
    // Drops the closing slash, so marketdata/ becomes marketdata, the bare form that the fixed
    // names already have.
    name.pop_back();
    // Skips a name already listed, so a shared database is created and counted once; with the 6
    // fixed names the list comes to 20.
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  return names;
}

}  // namespace

int InitCommand(const std::vector<std::string>& words) {
  Args args(words, {"store", "calendars", "holidays"}, {});
  if (args.help()) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  args.expectPositional(0, 0, kUsage);

  StoreTarget target = ResolveStore(args.value("store"));
  const fs::path calendars = args.value("calendars", SourceDataFolder() + "/holidays");
  // Checked before the first database is created, so a mistyped --calendars stops the run with the
  // store's contents unchanged.
  if (!fs::is_directory(calendars))
    throw ToolFailure("the holiday calendars folder " + calendars.string() + " does not exist");
  const std::string holidayFiles = args.value("holidays", DefaultHolidayFolder());

  int newDatabases = 0;
  const std::vector<std::string> databases = databaseNames();
  // The embedded store itself has to be set up before databases are added to it; a server needs no
  // such step.
  if (target.embedded) CreateEmbeddedStore(target.folder);
  for (const auto& name : databases)
    newDatabases += target.embedded ? CreateEmbeddedDatabase(target.folder, name)
                                    : createServerDatabase(target.base, name);
  UseStore(target, true);

  int newConfigurations = 0, newCounters = 0, newConventions = 0, newCalendars = 0;
  for (const auto& c : kConfigurations) {
    auto doc = std::make_shared<Dictionary>();
    doc->Add("datafile", c.datafile);
    newConfigurations += putIfMissing(std::string("kvl_configsys/") + c.name, doc);
  }
  // A counter starts as an empty document. One that exists must be kept, since replacing it would
  // lose the count it has reached.
  for (const char* counter : kCounters)
    newCounters += putIfMissing(std::string("fountain/") + counter, std::make_shared<Dictionary>());
  for (const auto& c : kConventions)
    newConventions += putIfMissing(std::string("conventions/swap_") + c.ccy, parseObject(c.json));

  // Calendar documents go to the database the store's own configuration names.
  const std::string holidayDb = registry::instance<clsCouchdb>()->GetConfigDatafile("holcaldb");
  // The holcaldb document may be one that was kept from before, so its database name is tested
  // here and not assumed to be the table's holidays/.
  if (holidayDb.empty()) throw ToolFailure("the configuration holcaldb names no database");
  std::vector<fs::path> documents, files;
  for (const auto& entry : fs::directory_iterator(calendars)) {
    // The comparison is case-sensitive: NYB.json and NYB.CAL are picked up, while NYB.cal is
    // passed over.
    if (entry.path().extension() == ".json") documents.push_back(entry.path());
    if (entry.path().extension() == ".CAL") files.push_back(entry.path());
  }
  // directory_iterator promises no order, so sorting makes each run handle the files in the same
  // sequence.
  std::sort(documents.begin(), documents.end());
  std::sort(files.begin(), files.end());
  for (const auto& path : documents) {
    Ref<Dictionary> doc = parseObject(ReadFileWhole(path.string()));
    if (!doc) throw ToolFailure("the calendar document " + path.string() + " is not JSON");
    // A revision belongs to the store the document was read from. CouchDB reports a conflict when
    // a new document arrives with one, so it is removed first.
    if (doc->Exists("_rev")) doc->Remove("_rev");
    std::string name = path.stem().string();
    // Without an _id the document takes the file's stem, the same name its address is built from:
    // NYB.json becomes NYB.
    if (!doc->Exists("_id")) doc->Add("_id", name);
    newCalendars += putIfMissing(holidayDb + EncodeDocumentKey(name), doc);
  }
  fs::create_directories(holidayFiles);
  for (const auto& path : files)
    WriteFileWhole((fs::path(holidayFiles) / path.filename()).string(),
                   ReadFileWhole(path.string()));

  std::printf("kvfin store at %s\n", ShownAddress(target).c_str());
  // The first figure is the full set and the one in brackets what this run added, so repeating a
  // finished run shows 20 databases (0 new).
  std::printf("  databases            %zu (%d new)\n", databases.size(), newDatabases);
  std::printf("  configurations       %zu (%d new)\n", std::size(kConfigurations), newConfigurations);
  std::printf("  counters             %zu (%d new)\n", std::size(kCounters), newCounters);
  std::printf("  swap conventions     %zu (%d new)\n", std::size(kConventions), newConventions);
  std::printf("  holiday calendars    %zu (%d new) in %s\n", documents.size(), newCalendars,
              holidayDb.c_str());
  std::printf("  calendar files       %zu in %s\n", files.size(), holidayFiles.c_str());
  return 0;
}

}  // namespace kvfin::tool
