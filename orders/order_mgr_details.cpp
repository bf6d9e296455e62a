// The order manager's details operations: each returns a new Dictionary with a subset of a
// details object's fields, for callers that show or send them.
#include "orders/order_details.h"
#include "orders/order_mgr.h"
#include "orders/record_fields.h"

namespace kvfin {

// Leaves out eff_date and end_date, which createJSONDict does write. Details that hold nothing
// raise 91, here and in the methods below.
Ref<Dictionary> cOrderMGR::addbnddetails(const Ref<cBondOrderdetails>& details) {
  const auto& d = fields::Required(details, "the bond details");
  auto out = std::make_shared<Dictionary>();
  out->Add("cusip", d.cusip);
  out->Add("isin", d.isin);
  out->Add("buysell", d.buysell);
  out->Add("ccy", d.ccy);
  out->Add("rate", d.rate);
  return out;
}

// Covers the same four keys as the stored form; the two dates are memory only. The price goes out
// as text.
Ref<Dictionary> cOrderMGR::addfuturedetails(const Ref<cFutorderdetails>& details) {
  const auto& d = fields::Required(details, "the future details");
  auto out = std::make_shared<Dictionary>();
  out->Add("ticker", d.ticker);
  out->Add("ccy", d.ccy);
  out->Add("buysell", d.buysell);
  out->Add("price", d.price);
  return out;
}

// Leaves out notional and ccy, so a caller that needs the swap's size or currency has to read them
// from the details object.
Ref<Dictionary> cOrderMGR::addirsdetails(const Ref<cIRSOrderdetails>& details) {
  const auto& d = fields::Required(details, "the swap details");
  auto out = std::make_shared<Dictionary>();
  out->Add("eff_date", d.eff_date);
  out->Add("end_date", d.end_date);
  out->Add("payrec", d.payrec);
  out->Add("margin", d.margin);
  return out;
}

// Covers every field of the details. The date keys have no underscore here, "effdate" and
// "enddate", unlike those of the swap, and notional goes out as a number.
Ref<Dictionary> cOrderMGR::addcdsdetails(const Ref<cCDSOrderdetails>& details) {
  const auto& d = fields::Required(details, "the CDS details");
  auto out = std::make_shared<Dictionary>();
  out->Add("isin", d.isin);
  out->Add("refentity", d.refEntity);
  out->Add("refob", d.refob);
  out->Add("buysell", d.buysell);
  out->Add("notional", d.notional);
  out->Add("effdate", d.eff_date);
  out->Add("enddate", d.end_date);
  return out;
}

Ref<Dictionary> cOrderMGR::addequitydetails(const Ref<cEquityOrderdetails>& details) {
  const auto& d = fields::Required(details, "the equity details");
  auto out = std::make_shared<Dictionary>();
  out->Add("ticker", d.ticker);
  out->Add("name", d.name);
  out->Add("exchange", d.exchange);
  out->Add("buysell", d.buysell);
  out->Add("comments", d.comments);
  return out;
}

// The key "base_instument" is spelled as in the stored documents, and orderFromDocument reads it
// that way, so the spelling must not change in one place alone. The stored eff_date is left out.
Ref<Dictionary> cOrderMGR::addrepodetails(const Ref<cRepoOrderdetails>& details) {
  const auto& d = fields::Required(details, "the repo details");
  auto out = std::make_shared<Dictionary>();
  out->Add("repotype", d.repotype);
  out->Add("isin", d.isin);
  out->Add("base_instument", d.baseInst);
  return out;
}

// Leaves out the stored eff_date; face_amount goes out as a number, not text.
Ref<Dictionary> cOrderMGR::addcashdetails(const Ref<cCashorderdetails>& details) {
  const auto& d = fields::Required(details, "the cash details");
  auto out = std::make_shared<Dictionary>();
  out->Add("faceamount", d.face_amount);
  out->Add("payreceive", d.PayReceive);
  return out;
}

}  // namespace kvfin
