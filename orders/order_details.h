// The order details classes: what an order instrument trades, in the terms of its asset class.
// Each sits in its instrument's instDict under "ORDINST" and is stored as the instrument's
// "details" object. Properties marked "memory only" are neither written nor read.
#pragma once

#include <string>

#include "core/dictionary.h"
#include "core/object.h"

namespace kvfin {

// A bond: identifiers, coupon rate and dates, all kept as text.
class cBondOrderdetails final : public Object {
  KVFIN_OBJECT(cBondOrderdetails)

 public:
  std::string cusip, isin, eff_date, end_date, rate, buysell, ccy;

  // "cusip", "isin", "buysell", "ccy", "rate", "eff_date", "end_date".
  Ref<Dictionary> createJSONDict() const;
  void initFromJSONDict(const Ref<Dictionary>& detailsDict);
};

// A future: ticker, side and execution price.
class cFutorderdetails final : public Object {
  KVFIN_OBJECT(cFutorderdetails)

 public:
  std::string ticker;
  std::string eff_date, end_date;  // memory only
  std::string ccy, buysell, price;

  // "ticker", "ccy", "buysell", "price".
  Ref<Dictionary> createJSONDict() const;
  void initFromJSONDict(const Ref<Dictionary>& detailsDict);
};

// An interest-rate swap: dates, pay-or-receive side and the floating leg's margin.
class cIRSOrderdetails final : public Object {
  KVFIN_OBJECT(cIRSOrderdetails)

 public:
  std::string eff_date, end_date, ccy, payrec, margin, notional;

  // "notional", "eff_date", "end_date", "payrec", "margin", "ccy".
  Ref<Dictionary> createJSONDict() const;
  void initFromJSONDict(const Ref<Dictionary>& detailsDict);
};

// A credit default swap: reference entity and obligation, side, notional and dates.
class cCDSOrderdetails final : public Object {
  KVFIN_OBJECT(cCDSOrderdetails)

 public:
  std::string isin;
  std::string refEntity;  // "refentity"
  std::string refob;
  std::string eff_date;  // "effdate"
  std::string end_date;  // "enddate"
  double notional = 0;
  std::string buysell;

  // "isin", "refentity", "refob", "buysell", "notional" (number), "effdate", "enddate".
  Ref<Dictionary> createJSONDict() const;
  void initFromJSONDict(const Ref<Dictionary>& detailsDict);
};

// A repo: its kind and the collateral instrument. Also the details of an inflation instrument,
// of which only repotype, isin and baseInst are read.
class cRepoOrderdetails final : public Object {
  KVFIN_OBJECT(cRepoOrderdetails)

 public:
  std::string isin;
  std::string baseInst;  // "base_instument"
  std::string eff_date;
  std::string end_date, buysell;  // memory only
  std::string repotype;

  // "repotype", "isin", "base_instument", "eff_date".
  Ref<Dictionary> createJSONDict() const;
  void initFromJSONDict(const Ref<Dictionary>& detailsDict);
};

// An equity: ticker, name, exchange, side and free comments.
class cEquityOrderdetails final : public Object {
  KVFIN_OBJECT(cEquityOrderdetails)

 public:
  std::string ticker, name, exchange;
  std::string eff_date, end_date;  // memory only
  std::string buysell, comments;

  // "ticker", "name", "exchange", "buysell", "comments".
  Ref<Dictionary> createJSONDict() const;
  void initFromJSONDict(const Ref<Dictionary>& detailsDict);
};

// A cash movement: amount and direction.
class cCashorderdetails final : public Object {
  KVFIN_OBJECT(cCashorderdetails)

 public:
  std::string eff_date;
  std::string end_date;     // memory only
  double face_amount = 0;   // "faceamount"
  std::string PayReceive;   // "payreceive"

  // "eff_date", "faceamount" (number), "payreceive".
  Ref<Dictionary> createJSONDict() const;
  void initFromJSONDict(const Ref<Dictionary>& detailsDict);
};

}  // namespace kvfin
