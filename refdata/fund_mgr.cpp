/*
 * Translates funds to and from their stored documents and caches them by id. A save reads the
 * stored version first to pick up its revision, writes the full document, and only then caches the
 * fund; a load asks the cache before the store. The save and initFromObj must use the same keys,
 * or a field is lost on reload.
 */
#include "refdata/fund_mgr.h"

#include "orders/record_fields.h"
#include "refdata/fund.h"
#include "refdata/record_store.h"

namespace kvfin {

namespace {
// Ends in a slash because RecordAddress appends the document key directly.
constexpr std::string_view kPath = "fund/";
}

bool cFundMGR::DBAddfund(const Ref<cFund>& fund) {
  cFund& f = fields::Required(fund, "the fund");
  auto doc = std::make_shared<Dictionary>();
  doc->Add("_id", f.fundid);
  // Must precede the write: it puts the stored "_rev" into doc. It also refreshes f.fundDict,
  // which stays changed even if the write is then refused.
  refdata::ReadStoredVersion(kPath, f.fundid, f.fundDict, *doc);
  doc->Add("fund_name", f.fundname);
  doc->Add("fund_group", f.fund_group);
  doc->Add("fund_type", f.fund_type);
  doc->Add("investment_type", f.investment_type);
  doc->Add("incept_date", f.incept_date);
  doc->Add("incept_size", f.incept_size);
  doc->Add("pm_name", f.pm_name);
  doc->Add("cusip", f.cusip);
  doc->Add("taxid", f.taxid);
  doc->Add("legal_structure", f.legal_structure);
  doc->Add("custodian", f.custodian);
  doc->Add("cust_acct_no", f.custodian_acct_num);
  doc->Add("baseCCY", f.baseCCY);
  refdata::WriteRecord(kPath, f.fundid, doc);
  cache_[f.fundid] = Variant(fund);
  return false;
}

Ref<cFund> cFundMGR::loadFund(const std::string& fundid) {
  // An entry that holds no cFund falls through to the store and is replaced if the document
  // carries the same id.
  if (const Variant* cached = cache_.find(fundid))
    if (Ref<cFund> fund = cached->as<cFund>()) return fund;
  // ReadRecord returns nothing when the answer is not a JSON object, and initFromObj turns that
  // into a raise, so nothing is cached.
  Ref<cFund> fund = initFromObj(refdata::ReadRecord(kPath, fundid));
  cache_[fund->fundid] = Variant(fund);
  return fund;
}

Ref<cFund> cFundMGR::initFromObj(const Ref<Dictionary>& fundDict) {
  const Dictionary& d = refdata::RequireDocument(fundDict, "the fund document");
  auto f = std::make_shared<cFund>();
  // Keys the document lacks leave their property empty (or 0).
  f->fundid = fields::Text(d, "_id");
  f->fundname = fields::Text(d, "fund_name");
  f->fund_group = fields::Text(d, "fund_group");
  f->fund_type = fields::Text(d, "fund_type");
  f->investment_type = fields::Text(d, "investment_type");
  f->incept_date = fields::Text(d, "incept_date");
  f->incept_size = fields::Number(d, "incept_size");
  f->pm_name = fields::Text(d, "pm_name");
  f->cusip = fields::Text(d, "cusip");
  f->taxid = fields::Text(d, "taxid");
  f->legal_structure = fields::Text(d, "legal_structure");
  f->custodian = fields::Text(d, "custodian");
  f->custodian_acct_num = fields::Text(d, "cust_acct_no");
  f->baseCCY = fields::Text(d, "baseCCY");
  // index_name and fundDict remain unset, as neither is taken from the document.
  return f;
}

}  // namespace kvfin
