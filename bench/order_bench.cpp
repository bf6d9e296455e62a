// Orders through cOrderMGR on the embedded store against the same documents' JSON texts written
// and read straight into SQLite with prepared statements: 10,000 orders of three instruments
// (bond, future, swap) of four allocations each, saved once and loaded once. Beside the result,
// the time of our side split between building documents, the codec and the store.
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/couchdb.h"
#include "core/dictionary.h"
#include "core/embedded_store.h"
#include "core/json.h"
#include "core/registry.h"
#include "orders/ord_instrument.h"
#include "orders/order.h"
#include "orders/order_alloc.h"
#include "orders/order_details.h"
#include "orders/order_mgr.h"

using namespace kvfin;

namespace {

constexpr int kOrders = 10000;

// Runs the work once, without a warm-up or repeat: a save cannot be repeated alike, as the peer's
// second insert of an id would break its primary key.
double seconds(const std::function<void()>& work) {
  auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string orderId(int n) {
  char id[16];
  std::snprintf(id, sizeof id, "VIDID%07X", n + 1);
  return id;
}

Ref<cOrdInstrument> instrument(const char* code, Variant details, int n) {
  auto inst = std::make_shared<cOrdInstrument>();
  inst->inst_type = code;
  inst->notional = std::to_string(4000000 + n);
  inst->action = "BUY";
  inst->ccy = "USD";
  inst->substrategy = "curve";
  inst->priority = "1";
  inst->status = "open";
  inst->addInst(details);
  const char* funds[] = {"GLOBAL RATES", "CREDIT OPP", "MACRO", "INCOME"};
  for (int f = 0; f < 4; ++f) {
    auto a = std::make_shared<cOrderAlloc>();
    a->fund = funds[f];
    // The first fund takes the n, so the four add up to the instrument's notional: for n = 5,
    // 1,000,005 + 3 * 1,000,000 = 4,000,005.
    a->notional = 1000000 + (f == 0 ? n : 0);
    a->allocPCT = 25;
    char ref[16];
    // Four numbers are set aside per order, so different orders never share a reference: n = 2, f
    // = 3 gives 11, or OTP000000B. The three instruments within an order do repeat the same four.
    std::snprintf(ref, sizeof ref, "OTP%07X", n * 4 + f);
    a->refordposid = ref;
    inst->addAllocation(a);
  }
  return inst;
}

Ref<cOrder> sampleOrder(int n) {
  auto order = std::make_shared<cOrder>();
  order->orderid = orderId(n);
  order->orderdate = "12/21/2026";
  order->effdate = "12/23/2026";
  order->strategy = "RATES-RV";
  order->face_amt = 12000000.5 + n;
  order->state = "open";
  order->status = "new";
  order->pm = "jdoe";
  order->alloc_notional = "12000000";
  order->fill_notional = "0";
  auto bond = std::make_shared<cBondOrderdetails>();
  bond->cusip = "912828XX1";
  bond->isin = "US912828XX19";
  bond->buysell = "B";
  bond->ccy = "USD";
  bond->rate = "4.25";
  bond->eff_date = "01/15/2026";
  bond->end_date = "01/15/2036";
  auto fut = std::make_shared<cFutorderdetails>();
  fut->ticker = "TYH7";
  fut->ccy = "USD";
  fut->buysell = "S";
  char price[16];
  std::snprintf(price, sizeof price, "%d.5", 120 + n % 10);
  fut->price = price;
  auto irs = std::make_shared<cIRSOrderdetails>();
  irs->notional = "4000000";
  irs->eff_date = "12/23/2026";
  irs->end_date = "12/23/2036";
  irs->payrec = "PAY";
  irs->margin = "0.0015";
  irs->ccy = "USD";
  order->instruments->Add("B", instrument("BND", Variant(bond), n));
  order->instruments->Add("F", instrument("FUT", Variant(fut), n));
  order->instruments->Add("S", instrument("IRS", Variant(irs), n));
  return order;
}

// sqlite3_step reports success as SQLITE_ROW or SQLITE_DONE and the other calls as SQLITE_OK, so
// one helper serves both kinds.
void check(int rc, sqlite3* db, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
    throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

// The peer: one table of texts, the same journal and durability as the embedded store, one
// prepared INSERT per document (each its own transaction) and one prepared SELECT per load.
struct SqlitePeer {
  sqlite3* db = nullptr;
  sqlite3_stmt* insert = nullptr;
  sqlite3_stmt* select = nullptr;

  explicit SqlitePeer(const std::string& path) {
    check(sqlite3_open(path.c_str(), &db), db, "open");
    // Full synchronous mode in WAL syncs the log at every commit, so each insert pays for
    // durability. The CREATE has no IF NOT EXISTS and needs a new file, which main provides by
    // clearing the folder.
    check(sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                           "CREATE TABLE docs (id TEXT PRIMARY KEY, body TEXT NOT NULL) WITHOUT ROWID;",
                       nullptr, nullptr, nullptr),
          db, "schema");
    check(sqlite3_prepare_v2(db, "INSERT INTO docs (id, body) VALUES (?1, ?2)", -1, &insert, nullptr), db,
          "prepare insert");
    check(sqlite3_prepare_v2(db, "SELECT body FROM docs WHERE id = ?1", -1, &select, nullptr), db,
          "prepare select");
  }
  ~SqlitePeer() {
    // Statements are finalized first because sqlite3_close refuses to close a connection that
    // still has one.
    sqlite3_finalize(insert);
    sqlite3_finalize(select);
    sqlite3_close(db);
  }
  void put(const std::string& id, const std::string& body) {
    // SQLITE_STATIC makes SQLite use the caller's bytes without a copy, so id and body have to
    // live until the step is done. No BEGIN is issued, so the step commits by itself.
    sqlite3_bind_text(insert, 1, id.data(), static_cast<int>(id.size()), SQLITE_STATIC);
    sqlite3_bind_text(insert, 2, body.data(), static_cast<int>(body.size()), SQLITE_STATIC);
    check(sqlite3_step(insert), db, "insert");
    // A stepped statement has to be reset before new values can be bound to it.
    sqlite3_reset(insert);
  }
  std::string get(const std::string& id) {
    sqlite3_bind_text(select, 1, id.data(), static_cast<int>(id.size()), SQLITE_STATIC);
    check(sqlite3_step(select), db, "select");
    // The text belongs to SQLite and is valid only until the statement is reset or stepped again,
    // so it is copied out first.
    std::string body(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)),
                     static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
    sqlite3_reset(select);
    return body;
  }
};

}  // namespace

int main() {
  namespace fs = std::filesystem;
  fs::path root = fs::temp_directory_path() / ("kvfin-order-bench-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "peer");
  std::string folder = (root / "store").string();
  CreateEmbeddedStore(folder);
  for (const char* db : {"orders", "kvl_configsys"}) CreateEmbeddedDatabase(folder, db);
  // Ends in a slash because database and document names are appended to it directly, as in the
  // configuration path below.
  registry::serverBase() = "file:" + folder + "/";
  auto config = std::make_shared<Dictionary>();
  config->Add("datafile", "orders/");
  // Put in place before the order managers are made, so the setting that names orders/ as the data
  // file is there when orders are saved.
  registry::instance<clsCouchdb>()->UpdateCouch(config, registry::serverBase() + "kvl_configsys/ordersdb");

  std::vector<Ref<cOrder>> orders;
  orders.reserve(kOrders);
  for (int n = 0; n < kOrders; ++n) orders.push_back(sampleOrder(n));

  // Ours, through the order manager.
  cOrderMGR mgr;
  double save = seconds([&] {
    for (const auto& o : orders) {
      // DBSaveOrder gets only the id, so the order has to be in the manager before it.
      mgr.addOrder(o->orderid, o);
      mgr.DBSaveOrder(o->orderid);
    }
  });
  // The loads go through a second manager to which no order was added, not through the one that
  // was handed them all.
  cOrderMGR reader;
  std::size_t instrumentsRead = 0;
  double load = seconds([&] {
    for (int n = 0; n < kOrders; ++n) instrumentsRead += reader.loadDBOrder(orderId(n))->instruments->Count();
  });
  // Each order was given three instruments, so 30,000 in all must come back; timings of a partial
  // load would mean nothing.
  if (instrumentsRead != 3u * kOrders) throw std::runtime_error("orders did not load back whole");

  // The stages of our side, timed on their own over the same orders.
  clsJson json;
  // Each stage feeds the next: documents, texts, parsed documents, orders. The texts are also what
  // the peer stores.
  std::vector<Ref<Dictionary>> docs(kOrders);
  std::vector<std::string> texts(kOrders);
  std::vector<Ref<Dictionary>> parsed(kOrders);
  double buildDocs = seconds([&] {
    for (int n = 0; n < kOrders; ++n) docs[n] = mgr.orderDocument(*orders[n]);
  });
  double writeText = seconds([&] {
    for (int n = 0; n < kOrders; ++n) texts[n] = json.toString(Variant(docs[n]));
  });
  double parseText = seconds([&] {
    for (int n = 0; n < kOrders; ++n) parsed[n] = std::dynamic_pointer_cast<Dictionary>(json.parse(texts[n]));
  });
  double buildOrders = seconds([&] {
    for (int n = 0; n < kOrders; ++n) reader.orderFromDocument(parsed[n]);
  });
  double ours = save + load;
  double build = buildDocs + buildOrders, codec = writeText + parseText;
  // Not measured but left over: save and load less the stages repeated on their own. It therefore
  // takes in the manager's other work and any difference between the two timings.
  double store = ours - build - codec;

  // The peer, with the same texts.
  double peer;
  {
    // The block closes the peer's database before remove_all deletes its folder.
    SqlitePeer sqlite((root / "peer" / "docs.sqlite").string());
    double peerSave = seconds([&] {
      for (int n = 0; n < kOrders; ++n) sqlite.put(orders[n]->orderid, texts[n]);
    });
    std::size_t bytes = 0;
    double peerLoad = seconds([&] {
      for (int n = 0; n < kOrders; ++n) bytes += sqlite.get(orders[n]->orderid).size();
    });
    peer = peerSave + peerLoad;
    std::printf("peer: save %.0f ms, load %.0f ms (%zu bytes read)\n", peerSave * 1e3, peerLoad * 1e3, bytes);
  }
  fs::remove_all(root);

  std::printf("ours: save %.0f ms, load %.0f ms for %d orders of 3 instruments x 4 allocations "
              "(%zu bytes a document)\n", save * 1e3, load * 1e3, kOrders, texts[0].size());
  std::printf("ours split: build documents and orders %.0f ms (%.0f%%), codec %.0f ms (%.0f%%), "
              "store %.0f ms (%.0f%%)\n", build * 1e3, 100 * build / ours, codec * 1e3,
              100 * codec / ours, store * 1e3, 100 * store / ours);
  std::printf("RESULT order_save_load_embedded ours=%.0fms peer=%.0fms ratio=%.2f\n", ours * 1e3,
              peer * 1e3, peer / ours);
  return 0;
}
