/*
 * Converts the seven kinds of order details to and from dictionaries. Each class has a writer and
 * a reader that share the same key texts, and each reader first passes its argument through one
 * null check. The keys are the stored format, so a change to one must be made in both methods, and
 * documents already written would still carry the old key.
 */
#include "orders/order_details.h"

#include "orders/record_fields.h"

namespace kvfin {

using fields::Number;
using fields::Text;

namespace {
// Returns a reference into the caller's dictionary, not a copy; it is good for as long as the
// reader's own argument keeps that dictionary alive.
const Dictionary& source(const Ref<Dictionary>& detailsDict) {
  return fields::Required(detailsDict, "the details dictionary");
}
}  // namespace

Ref<Dictionary> cBondOrderdetails::createJSONDict() const {
  auto d = std::make_shared<Dictionary>();
  d->Add("cusip", cusip);
  d->Add("isin", isin);
  d->Add("buysell", buysell);
  d->Add("ccy", ccy);
  d->Add("rate", rate);
  d->Add("eff_date", eff_date);
  d->Add("end_date", end_date);
  return d;
}

// The rate and both dates are taken as text, with no parsing or range check here, so code that
// calculates with them has to convert them first.
void cBondOrderdetails::initFromJSONDict(const Ref<Dictionary>& detailsDict) {
  const Dictionary& d = source(detailsDict);
  cusip = Text(d, "cusip");
  isin = Text(d, "isin");
  buysell = Text(d, "buysell");
  ccy = Text(d, "ccy");
  rate = Text(d, "rate");
  eff_date = Text(d, "eff_date");
  end_date = Text(d, "end_date");
}

Ref<Dictionary> cFutorderdetails::createJSONDict() const {
  auto d = std::make_shared<Dictionary>();
  d->Add("ticker", ticker);
  d->Add("ccy", ccy);
  d->Add("buysell", buysell);
  d->Add("price", price);
  return d;
}

// The price is read as text too, not as a number.
void cFutorderdetails::initFromJSONDict(const Ref<Dictionary>& detailsDict) {
  const Dictionary& d = source(detailsDict);
  ticker = Text(d, "ticker");
  ccy = Text(d, "ccy");
  buysell = Text(d, "buysell");
  price = Text(d, "price");
}

Ref<Dictionary> cIRSOrderdetails::createJSONDict() const {
  auto d = std::make_shared<Dictionary>();
  d->Add("notional", notional);
  d->Add("eff_date", eff_date);
  d->Add("end_date", end_date);
  d->Add("payrec", payrec);
  d->Add("margin", margin);
  d->Add("ccy", ccy);
  return d;
}

// The notional is read as text here, unlike the one in cCDSOrderdetails, so code handling both
// kinds cannot treat the two fields alike.
void cIRSOrderdetails::initFromJSONDict(const Ref<Dictionary>& detailsDict) {
  const Dictionary& d = source(detailsDict);
  notional = Text(d, "notional");
  eff_date = Text(d, "eff_date");
  end_date = Text(d, "end_date");
  payrec = Text(d, "payrec");
  margin = Text(d, "margin");
  ccy = Text(d, "ccy");
}

// The date keys have no underscore here: "effdate" and "enddate", where the bond and swap details
// use "eff_date" and "end_date". A reader shared between the classes would miss them.
Ref<Dictionary> cCDSOrderdetails::createJSONDict() const {
  auto d = std::make_shared<Dictionary>();
  d->Add("isin", isin);
  d->Add("refentity", refEntity);
  d->Add("refob", refob);
  d->Add("buysell", buysell);
  d->Add("notional", notional);
  d->Add("effdate", eff_date);
  d->Add("enddate", end_date);
  return d;
}

void cCDSOrderdetails::initFromJSONDict(const Ref<Dictionary>& detailsDict) {
  const Dictionary& d = source(detailsDict);
  isin = Text(d, "isin");
  refEntity = Text(d, "refentity");
  refob = Text(d, "refob");
  buysell = Text(d, "buysell");
  notional = Number(d, "notional");
  eff_date = Text(d, "effdate");
  end_date = Text(d, "enddate");
}

Ref<Dictionary> cRepoOrderdetails::createJSONDict() const {
  auto d = std::make_shared<Dictionary>();
  d->Add("repotype", repotype);
  d->Add("isin", isin);
  // The key's spelling is part of the stored format and must match the reader below letter for
  // letter.
  d->Add("base_instument", baseInst);
  d->Add("eff_date", eff_date);
  return d;
}

void cRepoOrderdetails::initFromJSONDict(const Ref<Dictionary>& detailsDict) {
  const Dictionary& d = source(detailsDict);
  repotype = Text(d, "repotype");
  isin = Text(d, "isin");
  baseInst = Text(d, "base_instument");
  eff_date = Text(d, "eff_date");
}

Ref<Dictionary> cEquityOrderdetails::createJSONDict() const {
  auto d = std::make_shared<Dictionary>();
  d->Add("ticker", ticker);
  d->Add("name", name);
  d->Add("exchange", exchange);
  d->Add("buysell", buysell);
  d->Add("comments", comments);
  return d;
}

// All five properties are replaced, comments included, so text set on the object beforehand is
// lost.
void cEquityOrderdetails::initFromJSONDict(const Ref<Dictionary>& detailsDict) {
  const Dictionary& d = source(detailsDict);
  ticker = Text(d, "ticker");
  name = Text(d, "name");
  exchange = Text(d, "exchange");
  buysell = Text(d, "buysell");
  comments = Text(d, "comments");
}

// The keys differ from the member names: face_amount is stored as "faceamount" and PayReceive as
// "payreceive".
Ref<Dictionary> cCashorderdetails::createJSONDict() const {
  auto d = std::make_shared<Dictionary>();
  d->Add("eff_date", eff_date);
  d->Add("faceamount", face_amount);
  d->Add("payreceive", PayReceive);
  return d;
}

void cCashorderdetails::initFromJSONDict(const Ref<Dictionary>& detailsDict) {
  const Dictionary& d = source(detailsDict);
  eff_date = Text(d, "eff_date");
  // The one property of this class read as a number; the date and the direction stay text.
  face_amount = Number(d, "faceamount");
  PayReceive = Text(d, "payreceive");
}

}  // namespace kvfin
