// The order model on its own: the allocation rule, the conversions of every record and details
// class to and from a Dictionary, with their exact JSON texts.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/json.h"
#include "core/message_box.h"
#include "orders/ord_instrument.h"
#include "orders/order.h"
#include "orders/order_alloc.h"
#include "orders/order_details.h"
#include "tests/support/error_number.h"

namespace kvfin {
namespace {

using kvfin::test_support::errorOf;

// Checks the order records in memory, with no store: instruments accept or refuse allocations, and
// records and details go to a Dictionary, to JSON text and back. Refused allocations are reported
// through the process's message sink and not by a return value, so RecordingSink swaps in its own
// sink to collect the texts. Json and Parse carry a record through its text form, and the expected
// texts are exact, so the order of keys and the form of numbers count as much as the values.
class RecordingSink {
 public:
  RecordingSink() {
    previous_ = SetMessageSink([this](const std::string& text) { messages.push_back(text); });
  }
  ~RecordingSink() { SetMessageSink(previous_); }
  std::vector<std::string> messages;

 private:
  // The sink that was installed before; the destructor puts it back, because the recording lambda
  // holds this and must not outlive the object.
  MessageSink previous_;
};

// The fixed part of the refusal message, matched character for character; the tests append the
// excess as a number.
const std::string kExcess =
    "Allocations can not exceed instrument notional. Current allocation exceeds instument "
    "notional by ";

Ref<cOrderAlloc> Alloc(const std::string& fund, double notional) {
  auto a = std::make_shared<cOrderAlloc>();
  a->fund = fund;
  a->notional = notional;
  return a;
}

std::string Json(const Ref<Dictionary>& d) { return clsJson().toString(Variant(d)); }

Ref<Dictionary> Parse(const std::string& text) {
  auto d = std::dynamic_pointer_cast<Dictionary>(clsJson().parse(text));
  // A failed parse is recorded but does not stop the test, so the caller may get a null pointer.
  EXPECT_TRUE(d) << text;
  return d;
}


TEST(OrderAllocation, FillsUpToTheNotionalAndRefusesTheExcess) {
  RecordingSink sink;
  cOrdInstrument inst;
  inst.notional = "100";
  // addAllocation gives false for an accepted share as well as for a refused one below, so only
  // the messages and allocDict tell them apart.
  EXPECT_FALSE(inst.addAllocation(Alloc("A", 60)));
  EXPECT_FALSE(inst.addAllocation(Alloc("B", 40)));
  EXPECT_EQ(inst.AllocDiff(), 0);
  EXPECT_TRUE(inst.IsFullAllocation());
  EXPECT_TRUE(sink.messages.empty());

  // 60 and 40 already use up the 100, so one more unit is an excess of 1. The refusal must leave
  // both stored shares as they were.
  EXPECT_FALSE(inst.addAllocation(Alloc("C", 1)));
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0], kExcess + "1");
  EXPECT_EQ(inst.allocDict->Count(), 2);
  EXPECT_FALSE(inst.allocDict->Exists("C"));
}

TEST(OrderAllocation, ReplacingAFundCountsItsOldShareAsAllocated) {
  RecordingSink sink;
  cOrdInstrument inst;
  inst.notional = "100";
  auto a60 = Alloc("A", 60);
  inst.addAllocation(a60);
  inst.addAllocation(Alloc("B", 40));

  // The old 60 of A is not given back before the check: 60 + 40 + 70 - 100 makes an excess of 70,
  // although A at 70 beside B at 40 would only be 10 over.
  inst.addAllocation(Alloc("A", 70));
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0], kExcess + "70");
  // Compares pointers, so the refused object must not have taken the place of the first one.
  EXPECT_EQ(inst.allocDict->find("A")->as<cOrderAlloc>(), a60);

  // A zero share adds nothing to the 100 already counted, so it passes and replaces A. The key
  // keeps its first place, and 100 - 40 leaves 60 open.
  auto zero = Alloc("A", 0);
  inst.addAllocation(zero);
  EXPECT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(inst.allocDict->Keys(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(inst.allocDict->find("A")->as<cOrderAlloc>(), zero);
  EXPECT_EQ(inst.AllocDiff(), 60);
}

TEST(OrderAllocation, ExcessIsWrittenInTheGeneralNumberForm) {
  RecordingSink sink;
  cOrdInstrument inst;
  inst.notional = "1000000";
  inst.addAllocation(Alloc("A", 2500000.75));
  // The first share was refused, so this one is measured against an empty instrument. Doubles near
  // a million are about 1.2E-10 apart, so the excess is not exactly 0.00001, and its text shows
  // the 15 digits of the real difference.
  inst.addAllocation(Alloc("B", 1000000.00001));
  ASSERT_EQ(sink.messages.size(), 2u);
  EXPECT_EQ(sink.messages[0], kExcess + "1500000.75");
  EXPECT_EQ(sink.messages[1], kExcess + "9.99995972961187E-06");
}

TEST(OrderAllocation, FullAllocationUsesExactEquality) {
  RecordingSink sink;
  cOrdInstrument inst;
  // Taking the shares off one at a time, 1.1 - 1 - 0.1, leaves about 8E-17 in doubles, while 1 +
  // 0.1 is exactly the double 1.1. Adding the shares up first, or allowing a tolerance, would
  // change the result expected here.
  inst.notional = "1.1";
  inst.addAllocation(Alloc("A", 1));
  inst.addAllocation(Alloc("B", 0.1));
  EXPECT_TRUE(sink.messages.empty());
  EXPECT_NE(inst.AllocDiff(), 0);
  EXPECT_FALSE(inst.IsFullAllocation());
}

TEST(OrderAllocation, NotionalThatIsNotANumberFailsWithTypeMismatch) {
  // Empty text is not read as zero and a decimal comma is not accepted. All three methods must
  // fail, and the failed add must store nothing.
  for (const char* notional : {"", "ten", "1,5"}) {
    cOrdInstrument inst;
    inst.notional = notional;
    EXPECT_EQ(errorOf([&] { inst.AllocDiff(); }), kTypeMismatch) << notional;
    EXPECT_EQ(errorOf([&] { inst.IsFullAllocation(); }), kTypeMismatch) << notional;
    EXPECT_EQ(errorOf([&] { inst.addAllocation(Alloc("A", 1)); }), kTypeMismatch) << notional;
    EXPECT_EQ(inst.allocDict->Count(), 0);
  }
  cOrdInstrument inst;
  // The notional is valid here, so the error can only come from the null allocation.
  inst.notional = "10";
  EXPECT_EQ(errorOf([&] { inst.addAllocation(nullptr); }), kObjectNotSet);
}

TEST(OrderInstrument, DetailsSlotHoldsOneObjectAndEmptiesOnRemove) {
  cOrdInstrument inst;
  auto first = std::make_shared<cBondOrderdetails>();
  auto second = std::make_shared<cFutorderdetails>();
  EXPECT_FALSE(inst.addInst(Variant(first)));
  // Both objects go under the one key ORDINST, so the second replaces the first even though it is
  // of another class.
  EXPECT_FALSE(inst.addInst(Variant(second)));
  ASSERT_EQ(inst.instDict->Keys(), std::vector<std::string>{"ORDINST"});
  EXPECT_EQ(inst.instDict->find("ORDINST")->as<cFutorderdetails>(), second);
  EXPECT_TRUE(inst.removeInst().isEmpty());
  EXPECT_EQ(inst.instDict->Count(), 0);

  inst.notional = "5";
  inst.addAllocation(Alloc("A", 5));
  EXPECT_TRUE(inst.removeAlloc().isEmpty());
  EXPECT_EQ(inst.allocDict->Count(), 0);
}

TEST(OrderRecords, WriteTheirKeysInOrder) {
  cOrder order;
  order.orderid = "VIDID0000001";
  order.orderdate = "2026-12-01";
  order.effdate = "2026-12-03";
  order.strategy = "RV";
  order.face_amt = 2500000.75;
  order.state = "open";
  order.status = "new";
  order.pm = "jdoe";
  order.alloc_notional = "100";
  order.fill_notional = "0";
  // action and writetime are set only to show that they do not appear in the text.
  order.action = "not stored";
  order.writetime = "not stored";
  EXPECT_EQ(Json(order.createJSONDict()),
            R"({"_id":"VIDID0000001","order_date":"2026-12-01","eff_date":"2026-12-03","strategy":"RV",)"
            R"("face_amt":2500000.75,"state":"open","status":"new","portmgr":"jdoe",)"
            R"("alloc_notional":"100","fill_notional":"0"})");
  // _rev is left out while revid is empty, as in the text above. Once set it comes second, and 37
  // characters reach just past the comma after it.
  order.revid = "3-abc";
  EXPECT_EQ(Json(order.createJSONDict()).substr(0, 37), R"({"_id":"VIDID0000001","_rev":"3-abc",)");

  cOrdInstrument inst;
  // The instrument's notional is text and is written in quotes, while an allocation's is a double
  // and is written bare. claimedby is never set here, yet its key is written with an empty value.
  inst.notional = "100";
  inst.action = "BUY";
  inst.ccy = "USD";
  inst.substrategy = "curve";
  inst.grpbundle = "g1";
  inst.tradegrp = "t1";
  inst.priority = "high";
  inst.status = "open";
  EXPECT_EQ(Json(inst.createJSONDict()),
            R"({"notional":"100","action":"BUY","ccy":"USD","sub_Strategy":"curve",)"
            R"("grpbundle":"g1","tradegrp":"t1","priority":"high","claimedby":"","status":"open"})");

  cOrderAlloc alloc;
  alloc.fund = "FUND A";
  alloc.notional = 60;
  alloc.fill_notional = 0.5;
  alloc.allocPCT = 0.6;
  alloc.refordposid = "OTP0000001";
  EXPECT_EQ(Json(alloc.createJSONDict()),
            R"({"notional":60,"fill_notional":0.5,"alloc_pct":0.6,"reftradeposid":"",)"
            R"("refordposid":"OTP0000001","reftranxposid":"","fund":"FUND A"})");
}

TEST(OrderRecords, ReadBackWhatTheyWrite) {
  cOrder order;
  order.orderid = "VIDID000000A";
  order.revid = "2-x";
  order.strategy = "RV";
  order.face_amt = 0.00001;
  order.alloc_notional = "42";
  cOrder back;
  // The text being read contains _rev 2-x, so the surviving value shows that reading does not
  // touch revid.
  back.revid = "kept";
  back.initFromJSONDict(Parse(Json(order.createJSONDict())));
  EXPECT_EQ(back.orderid, order.orderid);
  EXPECT_EQ(back.revid, "kept");
  EXPECT_EQ(back.strategy, "RV");
  EXPECT_EQ(back.face_amt, 0.00001);
  EXPECT_EQ(back.alloc_notional, "42");

  cOrdInstrument inst;
  inst.notional = "250";
  inst.substrategy = "basis";
  inst.claimedby = "trader1";
  // The type code is not part of the instrument's own document, so it comes back empty.
  inst.inst_type = "BND";
  cOrdInstrument ib;
  ib.initFromJSONDict(Parse(Json(inst.createJSONDict())));
  EXPECT_EQ(ib.notional, "250");
  EXPECT_EQ(ib.substrategy, "basis");
  EXPECT_EQ(ib.claimedby, "trader1");
  EXPECT_EQ(ib.inst_type, "");

  cOrderAlloc alloc;
  alloc.fund = "F";
  // Far outside the 32-bit range, but it survives the trip through text because it is not written
  // as a plain run of digits.
  alloc.notional = 1e20;
  alloc.allocPCT = 12.5;
  alloc.reftranxposid = "TTP1";
  cOrderAlloc ab;
  ab.initFromJSONDict(Parse(Json(alloc.createJSONDict())));
  EXPECT_EQ(ab.fund, "F");
  EXPECT_EQ(ab.notional, 1e20);
  EXPECT_EQ(ab.allocPCT, 12.5);
  EXPECT_EQ(ab.reftranxposid, "TTP1");
}

TEST(OrderRecords, ReadingFollowsTheConversionRules) {
  // error is 0 when the read must succeed; notional and fund are the values expected afterwards,
  // also after a failure.
  struct Case {
    const char* doc;
    int error;
    double notional;
    std::string fund;
  };
  // Missing keys give 0 or empty text, and numeric text may have spaces around it and an exponent:
  // " 1.5e3 " gives 1500. notional is read before fund, so it already holds 1 in the cases where
  // fund fails. Null and an object fail with different errors.
  const Case cases[] = {
      {R"({})", 0, 0, ""},
      {R"({"notional":"500","fund":12})", 0, 500, "12"},
      {R"({"notional":" 1.5e3 ","fund":true})", 0, 1500, "True"},
      {R"({"notional":2.5,"fund":0.00001})", 0, 2.5, "1E-05"},
      {R"({"notional":"abc"})", kTypeMismatch, 0, ""},
      {R"({"notional":null})", kInvalidUseOfNull, 0, ""},
      {R"({"notional":1,"fund":null})", kInvalidUseOfNull, 1, ""},
      {R"({"notional":1,"fund":{}})", kTypeMismatch, 1, ""},
  };
  for (const Case& c : cases) {
    cOrderAlloc a;
    Ref<Dictionary> doc = Parse(c.doc);
    // Looking up an absent key must not insert it, so the count is taken before the read and
    // compared after it, even when the read fails.
    long keys = doc->Count();
    EXPECT_EQ(errorOf([&] { a.initFromJSONDict(doc); }), c.error) << c.doc;
    EXPECT_EQ(a.notional, c.notional) << c.doc;
    EXPECT_EQ(a.fund, c.fund) << c.doc;
    EXPECT_EQ(doc->Count(), keys) << "reading added keys to " << c.doc;
  }
  cOrder order;
  EXPECT_EQ(errorOf([&] { order.initFromJSONDict(nullptr); }), kObjectNotSet);
}

// Writes a details object, checks its text, reads it into a fresh object and writes that again.
template <class T>
void ExpectDetails(const T& details, const std::string& expected) {
  std::string text = Json(details.createJSONDict());
  EXPECT_EQ(text, expected) << details.className();
  // Starts from default values, so a key that is written but not read back shows up as a
  // difference in the second text.
  T back;
  back.initFromJSONDict(Parse(text));
  EXPECT_EQ(Json(back.createJSONDict()), expected) << details.className();
}

TEST(OrderDetails, EachClassWritesItsOwnKeysAndReadsThemBack) {
  cBondOrderdetails bond;
  bond.cusip = "912828XX1";
  bond.isin = "US912828XX19";
  bond.buysell = "B";
  bond.ccy = "USD";
  bond.rate = "4.25";
  bond.eff_date = "2026-01-15";
  bond.end_date = "2036-01-15";
  ExpectDetails(bond, R"({"cusip":"912828XX1","isin":"US912828XX19","buysell":"B","ccy":"USD",)"
                      R"("rate":"4.25","eff_date":"2026-01-15","end_date":"2036-01-15"})");

  cFutorderdetails fut;
  fut.ticker = "TYH7";
  fut.ccy = "USD";
  fut.buysell = "S";
  fut.price = "125.5";
  // Fields set to "lost" here and below exist in the class but have no key in its document; the
  // exact text proves that they are dropped.
  fut.eff_date = "lost";
  fut.end_date = "lost";
  ExpectDetails(fut, R"({"ticker":"TYH7","ccy":"USD","buysell":"S","price":"125.5"})");

  cIRSOrderdetails irs;
  irs.notional = "10000000";
  irs.eff_date = "2026-03-20";
  irs.end_date = "2031-03-20";
  irs.payrec = "PAY";
  irs.margin = "0.0015";
  irs.ccy = "EUR";
  ExpectDetails(irs, R"({"notional":"10000000","eff_date":"2026-03-20","end_date":"2031-03-20",)"
                     R"("payrec":"PAY","margin":"0.0015","ccy":"EUR"})");

  cCDSOrderdetails cds;
  cds.isin = "XS1";
  cds.refEntity = "ACME";
  cds.refob = "ACME 5 28";
  cds.buysell = "B";
  // A number here, but text in the swap details above. The date keys also differ: effdate and
  // enddate, without the underscore.
  cds.notional = 5000000;
  cds.eff_date = "2026-06-20";
  cds.end_date = "2031-06-20";
  ExpectDetails(cds, R"({"isin":"XS1","refentity":"ACME","refob":"ACME 5 28","buysell":"B",)"
                     R"("notional":5000000,"effdate":"2026-06-20","enddate":"2031-06-20"})");

  cRepoOrderdetails repo;
  repo.repotype = "TERM";
  repo.isin = "DE0001";
  repo.baseInst = "BUND";
  repo.eff_date = "2026-02-02";
  repo.end_date = "lost";
  repo.buysell = "lost";
  ExpectDetails(repo, R"({"repotype":"TERM","isin":"DE0001","base_instument":"BUND","eff_date":"2026-02-02"})");

  cEquityOrderdetails eq;
  eq.ticker = "IBM";
  eq.name = "IBM Corp";
  eq.exchange = "NYSE";
  eq.buysell = "B";
  eq.comments = "a \"quoted\" note";
  eq.eff_date = "lost";
  ExpectDetails(eq, R"({"ticker":"IBM","name":"IBM Corp","exchange":"NYSE","buysell":"B",)"
                    R"("comments":"a \"quoted\" note"})");

  cCashorderdetails cash;
  cash.eff_date = "2026-05-05";
  cash.face_amount = 1250000.5;
  cash.PayReceive = "PAY";
  cash.end_date = "lost";
  ExpectDetails(cash, R"({"eff_date":"2026-05-05","faceamount":1250000.5,"payreceive":"PAY"})");
}

TEST(OrderDetails, NumberFieldsConvertTextAndRefuseNonNumbers) {
  cCDSOrderdetails cds;
  cds.initFromJSONDict(Parse(R"({"notional":"500"})"));
  EXPECT_EQ(cds.notional, 500);
  EXPECT_EQ(errorOf([&] { cds.initFromJSONDict(Parse(R"({"isin":"X","notional":"lots"})")); }),
            kTypeMismatch);
  EXPECT_EQ(cds.isin, "X");  // keys before the failing one keep their new values

  cCashorderdetails cash;
  // The document has face_amount, but the class reads faceamount. The key therefore counts as
  // missing, and that resets the field to 0 instead of keeping the 7.
  cash.face_amount = 7;
  cash.initFromJSONDict(Parse(R"({"face_amount":100,"payreceive":"REC"})"));
  EXPECT_EQ(cash.face_amount, 0);
  EXPECT_EQ(cash.PayReceive, "REC");

  cBondOrderdetails bond;
  // A JSON number read into a text field is converted, not refused.
  bond.initFromJSONDict(Parse(R"({"rate":4.25})"));
  EXPECT_EQ(bond.rate, "4.25");
}

}  // namespace
}  // namespace kvfin

#include "core/class_factory.h"

namespace kvfin {
namespace {

TEST(OrderAndRefdataClasses, AreCreatedByName) {
  for (const char* name : {"cOrder", "cOrdInstrument", "cOrderAlloc", "cBondOrderdetails",
                           "cFutorderdetails", "cIRSOrderdetails", "cCDSOrderdetails",
                           "cRepoOrderdetails", "cEquityOrderdetails", "cCashorderdetails",
                           "cOrderMGR", "cFund", "cFundMGR", "cStrategy", "cStratMGR",
                           "cUserProfile", "cUserProfMgr", "cInstLimits", "cProfAllocation"}) {
    Ref<Object> created = CreateObject(name);
    // Stops the test on an unknown name, since the next line dereferences the pointer. The class
    // name must then match the requested one, letter case included.
    ASSERT_TRUE(created) << name;
    EXPECT_STREQ(created->className(), name);
  }
}

}  // namespace
}  // namespace kvfin
