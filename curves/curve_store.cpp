// Curve documents: saving a cached curve's definition, loading one back into the cache, and
// building a curve from market-data XML with its header and instrument entries kept.
#include <string>

#include "core/calendar.h"
#include "core/couchdb.h"
#include "core/date_text.h"
#include "core/document_key.h"
#include "core/error.h"
#include "core/json.h"
#include "core/registry.h"
#include "curves/market_xml.h"
#include "curves/pqycrv.h"
#include "curves/ycrv_mgr.h"

namespace kvfin {

namespace {

// The database path of a configuration; a store without it would send the curve to a database
// named after its key, so an empty answer fails.
std::string curveDatabase(const std::string& configuration) {
  std::string path = registry::instance<clsCouchdb>()->GetConfigDatafile(configuration);
  // A path made only of blanks is refused like an empty one.
  if (path.find_first_not_of(' ') == std::string::npos)
    raise(kInvalidArgument, "the document store has no curve database: the configuration "
                            "\"kvl_configsys/" + configuration + "\" names no \"datafile\"");
  return path;
}

// A block of a curve document that must be an object.
Ref<Dictionary> requiredBlock(const Dictionary& doc, const char* key, const std::string& moniker) {
  const Variant* block = doc.find(key);
  Ref<Dictionary> dict = block ? block->as<Dictionary>() : nullptr;
  if (!dict)
    raise(kObjectRequired, "the curve document \"" + moniker + "\" has no \"" + key +
                               "\" object");
  return dict;
}

// An instrument block: absent or null reads as no instruments; anything but an object fails.
Ref<Dictionary> instrumentBlock(const Dictionary& doc, const char* key, const std::string& moniker) {
  const Variant* block = doc.find(key);
  // An empty dictionary, not null, stands for the absent block, so CurveDocument can call Count on
  // it without a null test.
  if (!block || block->isEmpty() || block->isNull()) return std::make_shared<Dictionary>();
  Ref<Dictionary> dict = block->as<Dictionary>();
  if (!dict)
    raise(kTypeMismatch, "the curve document \"" + moniker + "\" has a \"" + key +
                             "\" that is not an object");
  return dict;
}

}  // namespace

// Writes the form that load reads back. Header and Parameters go in unconditionally because load
// requires them; an instrument block without entries is left out, which load reads as no
// instruments.
Ref<Dictionary> cYCRVMGR::CurveDocument(const cPQYCRV& curve, const std::string& moniker) {
  auto doc = std::make_shared<Dictionary>();
  doc->Add("_id", moniker);
  // CouchDB accepts a change to an existing document only with its current revision, so the one
  // load kept is sent along. A curve without one is written as a new document.
  if (!curve.revid.empty()) doc->Add("_rev", curve.revid);
  doc->Add("Header", Variant(curve.dHeader));
  doc->Add("Parameters", Variant(curve.dParam));
  if (curve.dDepos->Count() > 0) doc->Add("Deposits", Variant(curve.dDepos));
  if (curve.dFutures->Count() > 0) doc->Add("Futures", Variant(curve.dFutures));
  if (curve.dSwaps->Count() > 0) doc->Add("Swaps", Variant(curve.dSwaps));
  return doc;
}

// The two names are independent: ycname finds the curve in the manager and moniker becomes the
// document key, so a curve can be saved under another name.
Variant cYCRVMGR::saveYC(const std::string& ycname, const std::string& moniker) {
  // The path is looked up only while none is held. After a load, the save uses the path that load
  // stored, which comes from a different configuration.
  if (marketdb.empty()) marketdb = curveDatabase("mktpdn");
  Ref<cPQYCRV> curve = GetCrv(ycname);
  Ref<Dictionary> doc = CurveDocument(*curve, moniker);
  registry::instance<clsCouchdb>()->UpdateCouch(
      doc, registry::serverBase() + marketdb + EncodeDocumentKey(moniker));
  return {};
}

// Builds a fresh curve object and hands it to the cache as the last step, so a document that fails
// one of the checks on the way is not cached.
Variant cYCRVMGR::load(const std::string& ycname, const std::string& moniker) {
  marketdb = curveDatabase("marketdb");
  const std::string text = registry::instance<clsCouchdb>()->CouchdbQuery(
      registry::serverBase() + marketdb + EncodeDocumentKey(moniker));
  // The cast gives null for JSON that is not an object, such as an array, and the test below turns
  // that into an error.
  auto doc = std::dynamic_pointer_cast<Dictionary>(registry::instance<clsJson>()->parse(text));
  if (!doc)
    raise(kObjectRequired, "the curve document \"" + moniker + "\" is not a JSON object");

  auto curve = std::make_shared<cPQYCRV>();
  curve->moniker = moniker;
  if (const Variant* rev = doc->find("_rev")) curve->revid = rev->toText();
  curve->dHeader = requiredBlock(*doc, "Header", moniker);
  curve->dParam = requiredBlock(*doc, "Parameters", moniker);
  curve->dDepos = instrumentBlock(*doc, "Deposits", moniker);
  curve->dFutures = instrumentBlock(*doc, "Futures", moniker);
  curve->dSwaps = instrumentBlock(*doc, "Swaps", moniker);
  const Variant* valuation = curve->dHeader->find("Valuation");
  // The type is checked here because textIf is dereferenced just below.
  if (!valuation || !valuation->isText())
    raise(kTypeMismatch, "the curve document \"" + moniker + "\" has no \"Valuation\" date");
  curve->d_v = ParseDateText(*valuation->textIf());
  // The dictionaries must be in place before these calls, which turn them into the parameters and
  // arrays used by the build.
  curve->initParamsfromDCT();
  curve->initDeposfromDict();
  curve->initFuturesfromDict();
  curve->initSwapsfromDict();
  // A document with swaps but no "Deposits" block passes instrumentBlock and is stopped here,
  // after the arrays are made. Futures are optional and have no such test.
  RequireCurveTable(curve->cash_crv, "deposit array (the curve document has no deposit)");
  RequireCurveTable(curve->swp_crv, "swap array (the curve document has no swap)");
  curve->hl = Variant(std::make_shared<Table>(LoadHolidayFile("NYX")));
  BuildCurve(*curve);
  // The curve carries its document's name while the cache gets ycname; AddYcrvfromXML uses sKey
  // for both.
  curve->curveName = moniker;
  Cachecurve(curve, ycname);
  return {};
}

// A key already held returns at once, before the XML is parsed, so a second call with newer market
// data keeps the first curve.
void cYCRVMGR::AddYcrvfromXML(const std::string& sKey, const std::string& YC,
                              const std::string&) {
  if (curves_->Exists(sKey)) return;
  XmlDocument doc = ParseMarketXml(YC);
  auto curve = std::make_shared<cPQYCRV>();
  const std::string valuation = RequiredText(doc.node(), "YieldCurve/Header/Valuation");
  curve->d_v = ParseDateText(valuation);
  // The first attribute's value names the curve, whatever that attribute is called, so the order
  // of attributes in the XML matters. The empty test must precede front().
  const auto attributes = doc.selectSingleNode("YieldCurve").attributes();
  if (attributes.empty())
    raise(kObjectNotSet, "the market data's \"YieldCurve\" element has no attribute naming it");
  curve->setheader(attributes.front().second,
                   RequiredText(doc.node(), "YieldCurve/Header/Currency"), valuation,
                   RequiredText(doc.node(), "YieldCurve/Header/Settlement"));
  // The entries have to be in the curve before the three init calls, which build the arrays from
  // them.
  EntriesFromXML(YC, *curve);
  curve->initDeposfromDict();
  curve->initFuturesfromDict();
  curve->initSwapsfromDict();
  RequireCurveTable(curve->cash_crv, "deposit array (the market data has no deposit)");
  RequireCurveTable(curve->swp_crv, "swap array (the market data has no swap)");
  curve->hl = Variant(std::make_shared<Table>(LoadHolidayFile("NYX")));
  BuildCurve(*curve);
  curve->curveName = sKey;
  // Adding comes last, so a failed check or build leaves sKey free for another attempt.
  curves_->Add(sKey, Variant(curve));
}

}  // namespace kvfin
