// The order manager on the embedded store and on pouchdb-server: the order document's exact
// text, loading it back, numbering, revisions, the allocation check on load, numbers that do
// not read back, and writes the store refuses.
#include <gtest/gtest.h>

#include <initializer_list>
#include <tuple>

#include "core/roots.h"
#include "orders/ord_instrument.h"
#include "orders/order.h"
#include "orders/order_alloc.h"
#include "orders/order_details.h"
#include "orders/order_mgr.h"
#include "tests/orders/store_env.h"

namespace kvfin {
namespace {

using test::StoreKind;
using test::StoreTest;

// Runs cOrderMGR against a real document store and checks both the stored text and the objects
// loaded from it. Instrument and SampleOrder build orders in memory, while Alloc, Head and
// SampleText assemble the JSON expected for the same data, so a change to the sample has to be
// made on both sides. An order must be put in a manager's cache with addOrder before DBSaveOrder
// can write it, and a second manager is used where a read must not be answered from the first
// one's cache. The OrderStore tests run once for each kind of store.
struct Share {
  const char* fund;
  double notional;
  double pct;
};

Ref<cOrdInstrument> Instrument(const char* code, const char* notional, const char* ccy,
                               const Variant& details, std::initializer_list<Share> shares) {
  auto inst = std::make_shared<cOrdInstrument>();
  inst->inst_type = code;
  // Must be set before the shares are added, because addAllocation checks each one against it and
  // fails on empty text.
  inst->notional = notional;
  inst->action = "BUY";
  inst->ccy = ccy;
  inst->addInst(details);
  for (const Share& s : shares) {
    auto a = std::make_shared<cOrderAlloc>();
    a->fund = s.fund;
    a->notional = s.notional;
    a->allocPCT = s.pct;
    inst->addAllocation(a);
  }
  return inst;
}

// An order of a future, two bonds and an inflation instrument, in that order.
Ref<cOrder> SampleOrder(const std::string& id) {
  auto order = std::make_shared<cOrder>();
  order->orderid = id;
  order->orderdate = "2026-12-21";
  order->effdate = "2026-12-23";
  order->strategy = "RV";
  // The sum of the four instrument notionals: 20 + 5000000 + 1000000 + 750000.
  order->face_amt = 6750020;
  order->state = "open";
  order->status = "new";
  order->pm = "jdoe";
  order->alloc_notional = "6750020";
  order->fill_notional = "0";

  auto fut = std::make_shared<cFutorderdetails>();
  fut->ticker = "TYH7";
  fut->ccy = "USD";
  fut->buysell = "S";
  fut->price = "125.5";
  // Has no key in the future's document, so it must be empty after loading.
  fut->end_date = "2027-03-20";
  auto bond1 = std::make_shared<cBondOrderdetails>();
  bond1->cusip = "912828XX1";
  bond1->isin = "US912828XX19";
  bond1->buysell = "B";
  bond1->ccy = "USD";
  bond1->rate = "4.25";
  bond1->eff_date = "2026-01-15";
  bond1->end_date = "2036-01-15";
  auto bond2 = std::make_shared<cBondOrderdetails>();
  bond2->isin = "DE0001102580";
  bond2->ccy = "EUR";
  // The inflation instrument carries repo details, but none of their fields are stored: the
  // expected document has an empty details object.
  auto infl = std::make_shared<cRepoOrderdetails>();
  infl->isin = "GB00B3Y1JG82";
  infl->repotype = "linker";

  // Neither this order nor these keys survive a save. The document groups the instruments and
  // numbers them within each group, so B1 becomes BNDINST1 although F was added first.
  order->instruments->Add("F", Instrument("FUT", "20", "USD", Variant(fut), {{"A", 15, 75}, {"B", 5, 25}}));
  order->instruments->Add("B1", Instrument("BND", "5000000", "USD", Variant(bond1),
                                           {{"A", 3000000, 60}, {"B", 2000000, 40}}));
  order->instruments->Add("B2", Instrument("BND", "1000000", "EUR", Variant(bond2), {{"C", 1000000, 100}}));
  order->instruments->Add("I", Instrument("INFL", "750000", "GBP", Variant(infl), {{"A", 750000, 100}}));
  return order;
}

// The fund appears twice, as the key of the allocation and as its last field.
std::string Alloc(const std::string& fund, const std::string& notional, const std::string& pct) {
  return "\"" + fund + "\":{\"notional\":" + notional + ",\"fill_notional\":0,\"alloc_pct\":" + pct +
         R"(,"reftradeposid":"","refordposid":"","reftranxposid":"","fund":")" + fund + "\"}";
}

// Ends with a comma inside an open object; the caller appends allocations and details and closes
// it.
std::string Head(const std::string& notional, const std::string& ccy) {
  return R"({"notional":")" + notional + R"(","action":"BUY","ccy":")" + ccy +
         R"(","sub_Strategy":"","grpbundle":"","tradegrp":"","priority":"","claimedby":"","status":"",)";
}

// Lists the groups as BONDS, FUTURES and INF, whatever order the instruments were added in. It has
// no _rev, so it can be compared both with a document not yet saved and with a stored one stripped
// of its revision.
std::string SampleText(const std::string& id) {
  return R"({"_id":")" + id +
         R"(","order_date":"2026-12-21","eff_date":"2026-12-23","strategy":"RV","face_amt":6750020,)"
         R"("state":"open","status":"new","portmgr":"jdoe","alloc_notional":"6750020","fill_notional":"0",)"
         R"("Instruments":{"BONDS":{"BNDINST1":)" +
         Head("5000000", "USD") + "\"allocations\":{" + Alloc("A", "3000000", "60") + "," +
         Alloc("B", "2000000", "40") +
         R"(},"details":{"cusip":"912828XX1","isin":"US912828XX19","buysell":"B","ccy":"USD",)"
         R"("rate":"4.25","eff_date":"2026-01-15","end_date":"2036-01-15"}},"BNDINST2":)" +
         Head("1000000", "EUR") + "\"allocations\":{" + Alloc("C", "1000000", "100") +
         R"(},"details":{"cusip":"","isin":"DE0001102580","buysell":"","ccy":"EUR","rate":"",)"
         R"("eff_date":"","end_date":""}}},"FUTURES":{"FUTINST1":)" +
         Head("20", "USD") + "\"allocations\":{" + Alloc("A", "15", "75") + "," + Alloc("B", "5", "25") +
         R"(},"details":{"ticker":"TYH7","ccy":"USD","buysell":"S","price":"125.5"}}},"INF":{"INFLINST1":)" +
         Head("750000", "GBP") + "\"allocations\":{" + Alloc("A", "750000", "100") +
         R"(},"details":{}}}}})";
}

const std::string kExcess =
    "Allocations can not exceed instrument notional. Current allocation exceeds instument "
    "notional by ";

class OrderStore : public StoreTest {};

TEST_P(OrderStore, OrderDocumentTextHasItsGroupsAndKeysInOrder) {
  cOrderMGR mgr;
  Ref<cOrder> order = SampleOrder("VIDID000002A");
  EXPECT_EQ(clsJson().toString(Variant(mgr.orderDocument(*order))), SampleText("VIDID000002A"));
  mgr.addOrder("VIDID000002A", order);
  EXPECT_TRUE(mgr.DBSaveOrder("VIDID000002A"));
  EXPECT_EQ(GetWithoutRev("orders/VIDID000002A"), SampleText("VIDID000002A"));
  EXPECT_TRUE(messages.empty());
}

TEST_P(OrderStore, StoredOrderLoadsBackAndSavesTheSameDocument) {
  cOrderMGR mgr;
  // The cache key X differs from the order's id; the document is stored under the id.
  mgr.addOrder("X", SampleOrder("VIDID000002A"));
  mgr.DBSaveOrder("X");

  cOrderMGR fresh;
  Ref<cOrder> back = fresh.loadDBOrder("VIDID000002A");
  ASSERT_TRUE(back);
  // loadDBOrder only returns the order; unlike GetOrder it does not put it in the cache.
  EXPECT_EQ(fresh.orderCache().Count(), 0);
  EXPECT_EQ(back->orderid, "VIDID000002A");
  // The stored revision is not copied into the loaded order, yet the save further down must still
  // replace the document.
  EXPECT_EQ(back->revid, "");
  EXPECT_EQ(back->face_amt, 6750020);
  EXPECT_EQ(back->instruments->Keys(),
            (std::vector<std::string>{"BNDINST1", "BNDINST2", "FUTINST1", "INFLINST1"}));
  // The type code is not a field of the stored instrument, so after loading it comes from the
  // group, and it matches the class of the details object.
  const std::tuple<const char*, const char*, const char*> expected[] = {
      {"BNDINST1", "BND", "cBondOrderdetails"},
      {"BNDINST2", "BND", "cBondOrderdetails"},
      {"FUTINST1", "FUT", "cFutorderdetails"},
      {"INFLINST1", "INFL", "cRepoOrderdetails"}};
  for (const auto& [key, code, details] : expected) {
    Ref<cOrdInstrument> inst = back->instruments->find(key)->as<cOrdInstrument>();
    ASSERT_TRUE(inst) << key;
    EXPECT_EQ(inst->inst_type, code);
    EXPECT_STREQ(inst->instDict->find("ORDINST")->object()->className(), details);
  }
  auto fut = back->instruments->find("FUTINST1")->as<cOrdInstrument>();
  EXPECT_EQ(fut->allocDict->Keys(), (std::vector<std::string>{"A", "B"}));
  EXPECT_TRUE(fut->IsFullAllocation());
  // The sample had an end date here and an isin on the inflation instrument; both are gone because
  // the document has no place for them.
  EXPECT_EQ(fut->instDict->find("ORDINST")->as<cFutorderdetails>()->end_date, "");
  auto infl = back->instruments->find("INFLINST1")->as<cOrdInstrument>();
  EXPECT_EQ(infl->instDict->find("ORDINST")->as<cRepoOrderdetails>()->isin, "");

  // The loaded order is not cached yet, so it has to be added before it can be saved.
  fresh.addOrder(back->orderid, back);
  fresh.DBSaveOrder(back->orderid);
  EXPECT_EQ(RevisionOf("orders/VIDID000002A"), 2);
  EXPECT_EQ(GetWithoutRev("orders/VIDID000002A"), SampleText("VIDID000002A"));
}

TEST_P(OrderStore, SecondSaveCarriesTheStoredRevision) {
  cOrderMGR mgr;
  Ref<cOrder> order = SampleOrder("VIDID0000100");
  mgr.addOrder(order->orderid, order);
  mgr.DBSaveOrder(order->orderid);
  order->status = "working";
  EXPECT_TRUE(mgr.DBSaveOrder(order->orderid));
  // After the second save the order holds the revision that this save replaced, not the new one:
  // revid starts with 1- while the store is already at 2.
  EXPECT_EQ(order->revid.substr(0, 2), "1-");
  EXPECT_EQ(RevisionOf("orders/VIDID0000100"), 2);
  EXPECT_EQ(GetDoc("orders/VIDID0000100")->find("status")->toText(), "working");
}

TEST_P(OrderStore, NewOrderIsNumberedAndStaysCachedUnderTheCallersKey) {
  cOrderMGR mgr;
  // An empty id makes the save give out a number, which is written back into the caller's object.
  Ref<cOrder> order = SampleOrder("");
  mgr.addOrder("K", order);
  mgr.DBSaveOrder("K");
  EXPECT_EQ(order->orderid, "VIDID0000001");
  EXPECT_EQ(mgr.orderCache().Keys(), std::vector<std::string>{"K"});
  EXPECT_EQ(RevisionOf("fountain/order"), 2);

  // The cache knows this order only as K, so asking by id misses, loads a second object from the
  // store and caches it under the id. From then on the two copies change independently.
  Ref<cOrder> loaded = mgr.GetOrder("VIDID0000001");
  ASSERT_TRUE(loaded);
  EXPECT_NE(loaded, order);
  EXPECT_EQ(mgr.GetOrder("VIDID0000001"), loaded);
  EXPECT_EQ(mgr.orderCache().Keys(), (std::vector<std::string>{"K", "VIDID0000001"}));

  // Saving again under the caller's key replaces the numbered document.
  order->state = "closed";
  mgr.DBSaveOrder("K");
  EXPECT_EQ(RevisionOf("orders/VIDID0000001"), 2);
  // Read with loadDBOrder because GetOrder would return the copy cached above, which still has the
  // old state.
  EXPECT_EQ(mgr.loadDBOrder("VIDID0000001")->state, "closed");
}

TEST_P(OrderStore, SecondAllocationBeyondTheNotionalIsLeftOutOnLoad) {
  // A takes 60 of the 100, and B's 50 would bring the total to 110, so B is dropped with an excess
  // of 10 and the load carries on. The fund field "other" gives way to the key A.
  Put("orders/OVER", R"({"order_date":"d","Instruments":{"BONDS":{"BNDINST1":{"notional":"100",)"
                     R"("allocations":{"A":{"notional":60,"fund":"other"},"B":{"notional":50}},)"
                     R"("details":{"cusip":"C1"}}}}})");
  cOrderMGR mgr;
  Ref<cOrder> order = mgr.loadDBOrder("OVER");
  ASSERT_TRUE(order);
  EXPECT_EQ(messages, std::vector<std::string>{kExcess + "10"});
  auto inst = order->instruments->find("BNDINST1")->as<cOrdInstrument>();
  EXPECT_EQ(inst->allocDict->Keys(), std::vector<std::string>{"A"});
  EXPECT_EQ(inst->allocDict->find("A")->as<cOrderAlloc>()->fund, "A");
  EXPECT_EQ(inst->AllocDiff(), 40);
}

TEST_P(OrderStore, NumbersThatDoNotReadBackFailTheLoad) {
  cOrderMGR mgr;
  Ref<cOrder> order = SampleOrder("VIDID0000BIG");
  // One more than the largest 32-bit integer. It is written as a whole number without a decimal
  // point, which the JSON reader refuses, so the save succeeds but the document can no longer be
  // loaded.
  order->face_amt = 2147483648.0;
  mgr.addOrder(order->orderid, order);
  mgr.DBSaveOrder(order->orderid);

  cOrderMGR fresh;
  EXPECT_EQ(ErrorOf([&] { fresh.loadDBOrder("VIDID0000BIG"); }), kObjectRequired);
  EXPECT_EQ(ErrorOf([&] { fresh.GetOrder("VIDID0000BIG"); }), kObjectRequired);
  // A failed GetOrder must not leave an entry behind in the cache.
  EXPECT_EQ(fresh.orderCache().Count(), 0);

  // This text is valid JSON, so the failure comes later, when the value is converted to a number,
  // and has a different error.
  Put("orders/TEXT", R"({"face_amt":"lots"})");
  EXPECT_EQ(ErrorOf([&] { fresh.loadDBOrder("TEXT"); }), kTypeMismatch);
}

TEST_P(OrderStore, MissingOrdersGiveNothingAndUncachedSavesFail) {
  cOrderMGR mgr;
  EXPECT_FALSE(mgr.GetOrder("VIDID9999999"));
  EXPECT_FALSE(mgr.loadDBOrder("VIDID9999999"));
  EXPECT_EQ(mgr.orderCache().Count(), 0);
  // Saving works from the cache only: an unknown key is an error and must not create a document.
  EXPECT_EQ(ErrorOf([&] { mgr.DBSaveOrder("VIDID9999999"); }), kObjectRequired);
  EXPECT_TRUE(GetDoc("orders/VIDID9999999")->Exists("error"));

  // A cached order is read from the store again by loadDBOrder, into a new object.
  Ref<cOrder> order = SampleOrder("VIDID0000200");
  mgr.addOrder(order->orderid, order);
  mgr.DBSaveOrder(order->orderid);
  // Changed after the save, so the stored text still says RV. loadDBOrder reads that, while
  // GetOrder keeps returning the cached object.
  order->strategy = "changed in memory";
  Ref<cOrder> loaded = mgr.loadDBOrder("VIDID0000200");
  EXPECT_NE(loaded, order);
  EXPECT_EQ(loaded->strategy, "RV");
  EXPECT_EQ(mgr.GetOrder("VIDID0000200"), order);
}

TEST_P(OrderStore, UnknownCodesAreNotStoredAndEmptyOrdersHaveEmptyInstruments) {
  cOrderMGR mgr;
  auto order = std::make_shared<cOrder>();
  order->orderid = "VIDID0000300";
  mgr.addOrder(order->orderid, order);
  mgr.DBSaveOrder(order->orderid);
  // An order without instruments still gets the key, with an empty object as its value.
  EXPECT_EQ(GetDoc("orders/VIDID0000300")->find("Instruments")->as<Dictionary>()->Count(), 0);

  // No group exists for this code, so the save leaves the instrument out without an error, and
  // only the equity comes back.
  order->instruments->Add("S", Instrument("SWAPTION", "10", "USD", Variant(), {}));
  order->instruments->Add("E", Instrument("EQUITY", "10", "USD",
                                          Variant(std::make_shared<cEquityOrderdetails>()), {}));
  mgr.DBSaveOrder(order->orderid);
  Ref<cOrder> back = mgr.loadDBOrder(order->orderid);
  EXPECT_EQ(back->instruments->Keys(), std::vector<std::string>{"EQUITYINST1"});
}

TEST_P(OrderStore, RefusedWriteReachesTheCallerAndChangesNothing) {
  cOrderMGR mgr;
  Ref<cOrder> numbered = SampleOrder("VIDID0000400");
  Ref<cOrder> fresh = SampleOrder("");
  mgr.addOrder("N", numbered);
  mgr.addOrder("F", fresh);
  // Called while the database still exists, so the manager has already looked it up when the
  // writes below are refused.
  mgr.ordersDatabase();
  DropDatabase("orders");
  EXPECT_EQ(ErrorOf([&] { mgr.DBSaveOrder("N"); }), kStoreRefused);
  // This order has no id. A number taken for it must not stay in the object when the write fails,
  // so the caller can save it again as a new order.
  EXPECT_EQ(ErrorOf([&] { mgr.DBSaveOrder("F"); }), kStoreRefused);
  EXPECT_EQ(numbered->orderid, "VIDID0000400");
  EXPECT_EQ(numbered->revid, "");
  EXPECT_EQ(fresh->orderid, "");
  EXPECT_EQ(mgr.orderCache().Keys(), (std::vector<std::string>{"N", "F"}));
  EXPECT_EQ(mgr.orderCache().find("F")->as<cOrder>(), fresh);
}

TEST_P(OrderStore, UnconfiguredOrdersDatabaseIsAClearError) {
  // The name of the orders database comes from this configuration, so without it even a read
  // fails, and with an error of its own instead of a missing order.
  DropDatabase("kvl_configsys");
  cOrderMGR mgr;
  EXPECT_EQ(ErrorOf([&] { mgr.loadDBOrder("VIDID0000001"); }), kInvalidArgument);
}

TEST_P(OrderStore, OrderKeysWithPathCharactersStayOneDocument) {
  cOrderMGR mgr;
  // Put into a path unescaped, this id would lead out of the orders database to fund/x and lose
  // everything from the question mark on. The last check makes sure that nothing was written
  // there.
  Ref<cOrder> order = SampleOrder("../fund/x?rev=1#y");
  mgr.addOrder(order->orderid, order);
  mgr.DBSaveOrder(order->orderid);
  cOrderMGR fresh;
  Ref<cOrder> back = fresh.GetOrder("../fund/x?rev=1#y");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->orderid, "../fund/x?rev=1#y");
  EXPECT_TRUE(GetDoc("fund/x")->Exists("error"));
}

TEST_P(OrderStore, RootHandsOutTheRegistryOrderManager) {
  // Each call makes a new root object, so equal pointers show that the manager belongs to the
  // registry and is shared.
  EXPECT_EQ(cGKVL().orderFact(), registry::instance<cOrderMGR>());
  EXPECT_EQ(cGKVL().orderFact(), cGKVL().orderFact());
}

// Runs every OrderStore test against both stores; the plain TEST below needs no store and runs
// once.
INSTANTIATE_TEST_SUITE_P(Stores, OrderStore,
                         ::testing::Values(StoreKind::Embedded, StoreKind::Pouchdb), test::StoreName);

TEST(OrderDetailsOperations, ReturnTheirSubsetOfFields) {
  cOrderMGR mgr;
  auto bond = std::make_shared<cBondOrderdetails>();
  bond->cusip = "C";
  bond->isin = "I";
  bond->buysell = "B";
  bond->ccy = "USD";
  bond->rate = "5";
  // Left out of the result although the bond's stored document has it. The swap's notional and the
  // repo's eff_date are set for the same reason.
  bond->eff_date = "e";
  auto fut = std::make_shared<cFutorderdetails>();
  fut->ticker = "T";
  fut->price = "99";
  auto irs = std::make_shared<cIRSOrderdetails>();
  irs->eff_date = "e";
  irs->end_date = "m";
  irs->payrec = "PAY";
  irs->margin = "0.001";
  irs->notional = "1";
  auto cds = std::make_shared<cCDSOrderdetails>();
  cds->refEntity = "R";
  cds->notional = 5e6;
  cds->eff_date = "e";
  auto eq = std::make_shared<cEquityOrderdetails>();
  eq->ticker = "IBM";
  eq->comments = "c";
  auto repo = std::make_shared<cRepoOrderdetails>();
  repo->repotype = "GC";
  repo->baseInst = "UST";
  repo->eff_date = "e";
  auto cash = std::make_shared<cCashorderdetails>();
  cash->face_amount = 100.5;
  cash->PayReceive = "REC";
  // The credit default swap and equity results hold the same keys as their stored documents; the
  // other classes whose documents have more fields return fewer here.
  const std::pair<Ref<Dictionary>, std::string> cases[] = {
      {mgr.addbnddetails(bond), R"({"cusip":"C","isin":"I","buysell":"B","ccy":"USD","rate":"5"})"},
      {mgr.addfuturedetails(fut), R"({"ticker":"T","ccy":"","buysell":"","price":"99"})"},
      {mgr.addirsdetails(irs), R"({"eff_date":"e","end_date":"m","payrec":"PAY","margin":"0.001"})"},
      {mgr.addcdsdetails(cds),
       R"({"isin":"","refentity":"R","refob":"","buysell":"","notional":5000000,"effdate":"e","enddate":""})"},
      {mgr.addequitydetails(eq), R"({"ticker":"IBM","name":"","exchange":"","buysell":"","comments":"c"})"},
      {mgr.addrepodetails(repo), R"({"repotype":"GC","isin":"","base_instument":"UST"})"},
      {mgr.addcashdetails(cash), R"({"faceamount":100.5,"payreceive":"REC"})"},
  };
  for (const auto& [dict, text] : cases) EXPECT_EQ(clsJson().toString(Variant(dict)), text);
}

}  // namespace
}  // namespace kvfin
