// cYCRVMGR: the yield curve manager. It builds curves from market-data XML documents or from
// stored curve documents, keeps them in a curve cache under caller-chosen keys, hands out the
// cached objects themselves (a caller that changes one changes the cached curve), saves curve
// definitions to the curve database, and builds per-instrument risk curves.
//
// The library's instance is the registry's (cGKVL.YCFact, cKVL.YCFact, cKVL.YC); a manager a
// caller creates directly is a separate object with caches of its own.
//
// Market-data XML document: root "YieldCurve" (its first attribute names the curve), with
//   Header/Valuation, Header/Currency, Header/Settlement          date texts and the currency
//   Deposits/Deposit:  Start, Maturity (date, tenor, or ON/TN/SN), Value (rate), Basis
//   Futures/Future:    Delivery, Maturity (dates), Value (price), Convexity (price points), Basis
//   Swaps/Swap:        Start, Maturity (date or tenor), Value (rate), Frequency, Basis,
//                      optional LiborFrequency, LiborBasis
// Day counts are "ACT/365", "ACT/360", "ACT/ACT", "30/360", "30E/360" in any case; frequencies
// "Annual", "Semiannual", "Quarterly", "Monthly" (and "Daily", "Continuous") exactly.
//
// Curve document (database "marketdb" for load, "mktpdn" while marketdb is empty for saves):
//   {"_id": moniker, "_rev"?, "Header": {...}, "Parameters": {...},
//    "Deposits"?: {tenor: entry}, "Futures"?: {...}, "Swaps"?: {...}}
// holding the curve's definition, not its discount-factor table.
#pragma once

#include <string>

#include "core/bounded_array.h"
#include "core/dictionary.h"
#include "core/object.h"
#include "core/value.h"

namespace kvfin {

class cPQYCRV;

class cYCRVMGR final : public Object {
  KVFIN_OBJECT(cYCRVMGR)

 public:
  cYCRVMGR();

  // The curve database path (with its trailing "/"); empty until a save or a load sets it.
  std::string marketdb;

  // The curve cached under sKey, or under sKey followed by evaldate when evaldate is not empty
  // (that combined key is then written back into sKey). An uncached key is built with
  // AddYcrv(key, evaldate), so evaldate must then hold a whole market-data document: with an
  // empty evaldate an uncached key fails with 91.
  Ref<cPQYCRV> GetCrv(std::string& sKey, const std::string& evaldate = {});
  Ref<cPQYCRV> GetCrv(const std::string& sKey);
  // Caches YC under ycname, replacing any curve there.
  void Cachecurve(const Ref<cPQYCRV>& YC, const std::string& ycname);
  // Builds a curve from the arrays of a market-data document (default parameters, no header or
  // entries) and caches it under sKey; does nothing when sKey is cached. Fails, caching
  // nothing, with 91 for a document without Header/Valuation, 9 without deposits, and the
  // errors of date texts and tenors.
  void AddYcrv(const std::string& sKey, const std::string& YC, const std::string& evaldate = {});
  // Removes the curve and its risk curves; a key not cached changes nothing.
  void InvalidateCurve(const std::string& sKey);
  // Empties the curve cache and the risk-curve store.
  void InvalidateAllCurves();
  // The cached curves in cache order, each as its key, its currency and its value date
  // (key|currency|YYYY-MM-DD), separated by ";" (empty text for an empty cache).
  std::string GetUserYieldCurveList();
  // The XML text of the XML file at InputTag; empty text when it cannot be read or parsed.
  std::string LoadYieldCurveFromFile(const std::string& InputTag);
  // Does nothing; returns Empty.
  Variant setholidaydb(const std::string& hdb);
  // The currency's holiday calendar from the holiday database (numbered from 1).
  Table gethols(const std::string& ccy);

  // Writes the definition of the curve cached under ycname as the curve document moniker.
  // The curve's revid is written as "_rev" when not empty and is not refreshed.
  Variant saveYC(const std::string& ycname, const std::string& moniker);
  // Reads the curve document moniker, rebuilds the curve and caches it under ycname
  // (replacing any curve there). A document that is not a curve document (no "Header" or
  // "Parameters", no readable "Valuation", no deposit or no swap) raises and caches nothing.
  Variant load(const std::string& ycname, const std::string& moniker);
  // Builds a curve from a market-data document keeping its header and instrument entries,
  // and caches it under sKey; does nothing when sKey is cached. Fails, caching nothing, with
  // 91 when the header or the root's attribute is missing and 13 without deposits or swaps.
  void AddYcrvfromXML(const std::string& sKey, const std::string& YC,
                      const std::string& evaldate = {});

  // Rebuilds the risk-curve set of the curve cached under sKey: one curve per instrument with
  // that instrument's rate moved by one basis point (deposits and swaps down, futures' implied
  // rates up), under D1.., F1.., S1.. in that order. Does nothing for a key not cached.
  Variant CreateRiskCurvesYcrv(const std::string& sKey);
  // The risk curve sRiskCrvKey of the base curve sBaseCurveKey, building the set first when
  // there is none. Fails with 9 for a base key not cached or a risk key not in the set.
  Ref<cPQYCRV> GetRiskCurve(const std::string& sBaseCurveKey, const std::string& sRiskCrvKey);

  // The caches, for the library's own readers.
  Dictionary& curveCache() { return *curves_; }
  Dictionary& riskCurveStore() { return *riskCurves_; }

  // The three instrument arrays of a market-data document, in cash_crv / fut_crv / swp_crv
  // layout; swaps stays unset when the document has none.
  struct Arrays {
    Ref<Table> deposits;
    Ref<Table> futures;
    Ref<Table> swaps;
  };
  Arrays ArraysFromXML(const std::string& text);
  // Adds the instrument entries of a market-data document to a curve.
  void EntriesFromXML(const std::string& text, cPQYCRV& curve);

  // The curve build step: the analytics facade's swap-curve build on the curve's fields,
  // stored in its return_ratedf_obj.
  void BuildCurve(cPQYCRV& curve);
  // The curve document of a curve, as saveYC writes it.
  static Ref<Dictionary> CurveDocument(const cPQYCRV& curve, const std::string& moniker);
  // A risk curve: only curveName and return_ratedf_obj set.
  static Ref<cPQYCRV> NewRiskCurve(const std::string& key, const Variant& table);

 private:
  Ref<Dictionary> curves_;
  Ref<Dictionary> riskCurves_;
};

}  // namespace kvfin
