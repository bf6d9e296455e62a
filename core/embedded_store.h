// The embedded document store: a folder holding one SQLite file that keeps a CouchDB server's
// rules, so that a desk program needs nothing else running. Its base address is "file:" and
// the folder ("file:/srv/kvfin/", "file:///srv/kvfin/", "file:data/" relative to the working
// directory); after the base, the first path segment is the database and the next the
// document key (percent-decoded).
//
// - A database must exist: otherwise GET answers 404 {"error":"not_found","reason":"Database
//   does not exist."} and PUT is refused the same way. Databases are created only through the
//   administrative functions below.
// - GET of a missing document answers 404 {"error":"not_found","reason":"missing"}; a stored
//   document comes back with "_id" and "_rev" first, then its members as they were sent.
// - PUT without "_rev" to an existing document, with a stale one, or with one to a missing
//   document answers 409 {"error":"conflict","reason":"Document update conflict."} and changes
//   nothing; an accepted PUT answers 201 and stores revision "N-" + 32 hexadecimal digits.
// - Safe for many threads (one connection each) and processes at once: WAL journal, and the
//   revision check and the write in one IMMEDIATE transaction.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/store_transport.h"

namespace kvfin {

// The store's file inside its folder (beside it SQLite keeps "-wal" and "-shm" files).
inline constexpr const char* kEmbeddedStoreFile = "kvfin-store.sqlite";

// The folder a "file:" address names (the part before its last two path segments when the
// address is not this thread's base address followed by a database and a key). A plain path
// (no "file:") is taken as the folder itself.
std::string EmbeddedFolderOf(std::string_view folderOrAddress);

// Creates the store in a folder (and the folder) when it has none; keeps an existing one.
void CreateEmbeddedStore(std::string_view folderOrAddress);
// Creates a database in the store ("orders" or "orders/"); false when it exists already.
// Names follow CouchDB's rule: a lower-case letter, then lower-case letters, digits and
// _ $ ( ) + -; any other name fails with kInvalidArgument.
bool CreateEmbeddedDatabase(std::string_view folderOrAddress, std::string_view name);
// Deletes a database and every document in it; false when there was none.
bool DropEmbeddedDatabase(std::string_view folderOrAddress, std::string_view name);
// The databases of the store, sorted.
std::vector<std::string> EmbeddedDatabases(std::string_view folderOrAddress);

// This thread's embedded transport (its connections, one per store folder).
StoreTransport* EmbeddedTransportForThisThread();

}  // namespace kvfin
