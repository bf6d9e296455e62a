// cFund: a fund, the portfolio that orders are allocated to. A plain record; cFundMGR stores it
// as one document under "fund/".
#pragma once

#include <string>

#include "core/dictionary.h"
#include "core/object.h"

namespace kvfin {

class cFund final : public Object {
  KVFIN_OBJECT(cFund)

 public:
  std::string fundid;              // "_id", the document key
  std::string fundname;            // "fund_name"
  std::string cusip;               // "cusip"
  std::string investment_type;     // "investment_type"
  std::string pm_name;             // "pm_name"
  std::string taxid;               // "taxid"
  std::string baseCCY;             // "baseCCY"
  std::string custodian;           // "custodian"
  std::string custodian_acct_num;  // "cust_acct_no"
  std::string incept_date;         // "incept_date", text in whatever form the caller gives
  double incept_size = 0;          // "incept_size"
  std::string index_name;          // held in memory only
  std::string legal_structure;     // "legal_structure"
  std::string fund_group;          // "fund_group"
  std::string fund_type;           // "fund_type"
  Ref<Dictionary> fundDict;        // the stored document as last read by a save
};

}  // namespace kvfin
