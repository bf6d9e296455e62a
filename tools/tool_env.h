// Where the kvfin tool keeps its things and how it reaches the document store: the store's
// address (--store, else the environment variable KVFIN_STORE, else the embedded store in the
// user's data directory), and the holiday calendar files the curve builds read.
#pragma once

#include <string>

namespace kvfin::tool {

// The user's kvfin data directory: $XDG_DATA_HOME/kvfin, else ~/.local/share/kvfin.
std::string DataHome();
// The embedded store's default folder: DataHome()/store.
std::string DefaultStoreFolder();
// The folder of calendar files init copies and curve builds read: DataHome()/holidays.
std::string DefaultHolidayFolder();
// The folder of this source tree's data (holiday calendars, sample market data).
std::string SourceDataFolder();

struct StoreTarget {
  std::string base;    // the server base address, with its trailing "/"
  bool embedded = false;
  std::string folder;  // the embedded store's folder
};

// The store an option names (empty: KVFIN_STORE, then the default embedded store). An
// http(s) address is a CouchDB-compatible server; "file:FOLDER" or a plain path an embedded
// store.
StoreTarget ResolveStore(const std::string& option);
// Points this thread's registry at the store. Unless creating, an embedded store that does not
// exist fails with a hint to run `kvfin init`.
void UseStore(const StoreTarget& target, bool creating = false);
// The address as it may be shown (no credentials).
std::string ShownAddress(const StoreTarget& target);

// Sets the folder of calendar files: the option when given, else the system configuration
// file's folder when that file exists, else DefaultHolidayFolder().
void UseHolidayFolder(const std::string& option);

}  // namespace kvfin::tool
