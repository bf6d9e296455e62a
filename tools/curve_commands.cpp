/*
 * Runs the kvfin curve commands: CurveCommand picks one by the first word and passes on the rest.
 * Each command parses its words before it opens the store. build turns a market-data file into a
 * curve in the manager's cache, while show, risk and plot get theirs through loadStored, which
 * fills that cache from the curve database. The figures are then read through DiscountCurve. Wrong
 * words leave as UsageError and failed work as ToolFailure, so a normal return after the work is
 * 0.
 */
#include "curve_commands.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "atomic_file.h"
#include "cli_args.h"
#include "core/collection.h"
#include "core/couchdb.h"
#include "core/dictionary.h"
#include "core/document_key.h"
#include "core/json.h"
#include "core/registry.h"
#include "core/xml.h"
#include "curve_report.h"
#include "curves/pqycrv.h"
#include "curves/ycrv_mgr.h"
#include "svg_plot.h"
#include "tool_env.h"

namespace kvfin::tool {

namespace {

constexpr const char* kCurveHelp =
    "Usage: kvfin curve COMMAND [ARGUMENTS] [--store ADDRESS] [--holidays DIR]\n"
    "\n"
    "Commands:\n"
    "  build FILE [--key K] [--save MONIKER] [--json]\n"
    "                      build a curve from a market-data XML file, show it, and save its\n"
    "                      definition as the curve document MONIKER\n"
    "  show MONIKER [--json]\n"
    "                      discount factors, zero and forward rates of a stored curve\n"
    "  risk MONIKER [--swap TENOR] [--notional N] [--tenors LIST]\n"
    "                      the curve rebuilt once per instrument with its rate moved by one\n"
    "                      basis point: the change of each discount factor at the tenors, or\n"
    "                      of the value of a par swap\n"
    "  plot MONIKER -o FILE.svg\n"
    "                      the zero and forward curves as an SVG picture\n"
    "\n"
    "Run `kvfin curve COMMAND --help` for the details of one command.\n";

constexpr const char* kBuildHelp =
    "Usage: kvfin curve build FILE [--key K] [--save MONIKER] [--json] [--store ADDRESS]\n"
    "                             [--holidays DIR]\n"
    "\n"
    "Builds a yield curve from the market-data XML document FILE (root YieldCurve: Header,\n"
    "Deposits, Futures, Swaps) and prints it as `curve show` does. The curve is cached under K\n"
    "(default: the curve name in FILE). With --save, its definition is written to the curve\n"
    "database as the document MONIKER (replacing an earlier one), read back under the key\n"
    "MONIKER, and both builds are compared. Nothing is saved when the build fails.\n";

constexpr const char* kShowHelp =
    "Usage: kvfin curve show MONIKER [--json] [--store ADDRESS] [--holidays DIR]\n"
    "\n"
    "Loads the stored curve MONIKER, rebuilds it, and prints at standard tenors: the date,\n"
    "the discount factor, the zero rate (continuously compounded, ACT/365) and the\n"
    "three-month forward rate (simple, ACT/360) starting on that date. --json prints the same\n"
    "as one JSON object.\n";

constexpr const char* kRiskHelp =
    "Usage: kvfin curve risk MONIKER [--swap TENOR] [--notional N] [--tenors LIST]\n"
    "                            [--store ADDRESS] [--holidays DIR]\n"
    "\n"
    "Rebuilds the stored curve MONIKER once per instrument with that instrument's rate moved\n"
    "by one basis point (deposit and swap rates down, futures' implied rates up) and prints one\n"
    "row per instrument (D1.. deposits, F1.. futures, S1.. swaps):\n"
    "  without --swap  the change of the discount factor at each tenor of LIST (default\n"
    "                  1Y,2Y,5Y,10Y,30Y), in millionths\n"
    "  --swap TENOR    the change of value of a receive-fixed par swap from the value date\n"
    "                  (semi-annual fixed payments, ACT/360, unadjusted dates, single curve)\n"
    "                  for the notional N (default 10000000)\n";

constexpr const char* kPlotHelp =
    "Usage: kvfin curve plot MONIKER -o FILE.svg [--store ADDRESS] [--holidays DIR]\n"
    "\n"
    "Draws the zero curve (continuously compounded, ACT/365) and the three-month forward\n"
    "curve (simple, ACT/360) of the stored curve MONIKER, monthly from the value date to the\n"
    "curve's end, as an SVG picture in FILE.svg (written whole, or not at all).\n";

const std::set<std::string> kCommonOptions = {"store", "holidays"};

// Takes the set by value, so the shared options are added to a copy and each command keeps its own
// list.
std::set<std::string> withCommon(std::set<std::string> options) {
  options.insert(kCommonOptions.begin(), kCommonOptions.end());
  return options;
}

// risk calls this again after loadStored and relies on getting the same manager, with the loaded
// curve still in its cache.
Ref<cYCRVMGR> manager() { return registry::instance<cYCRVMGR>(); }

// Has to run before anything that reads registry::serverBase() or asks the manager for a curve.
// Options that were not given arrive here as empty strings.
void openStore(const Args& args) {
  UseStore(ResolveStore(args.value("store")));
  UseHolidayFolder(args.value("holidays"));
}

// The table a build produced; an empty one means the engine fit no curve.
void requireBuilt(const cPQYCRV& curve, const std::string& what) {
  // A null table, an unallocated one and one with a single row are all refused: at least two rows
  // are needed to count as a curve.
  Ref<Table> table = CurveTable(curve.return_ratedf_obj);
  if (!table || !table->allocated() || table->extent(1) < 2)
    throw ToolFailure("no curve could be fitted to the instruments of " + what);
}

// Loads a stored curve into the cache under its moniker.
Ref<cPQYCRV> loadStored(const std::string& moniker) {
  Ref<cYCRVMGR> mgr = manager();
  const std::string db = registry::instance<clsCouchdb>()->GetConfigDatafile("marketdb");
  if (db.empty())
    throw ToolFailure("the store has no curve database (run `kvfin init` first)");
  // Asks for the document before loading it, so that an unknown name ends in a message telling the
  // user how to save one. CouchDB answers for a missing document with a JSON object too, an error
  // report, so the test is for "_id" and not just for a dictionary.
  auto doc = std::dynamic_pointer_cast<Dictionary>(registry::instance<clsJson>()->parse(
      registry::instance<clsCouchdb>()->CouchdbQuery(registry::serverBase() + db +
                                                     EncodeDocumentKey(moniker))));
  if (!doc || !doc->find("_id"))
    throw ToolFailure("unknown curve \"" + moniker + "\": the curve database " + db +
                      " has no such document (save one with `kvfin curve build FILE --save " +
                      moniker + "`)");
  // The moniker is both the document's name and the cache key, which is why GetCrv finds the curve
  // under the same string.
  mgr->load(moniker, moniker);
  Ref<cPQYCRV> curve = mgr->GetCrv(moniker);
  requireBuilt(*curve, "the curve document \"" + moniker + "\"");
  return curve;
}

// A value that is not text becomes an empty string; it is not converted.
std::string text(const Variant& value) {
  return value.isText() ? *value.textIf() : std::string();
}

// A missing header entry also gives an empty string, so callers can print the result or test it
// without a null check.
std::string headerText(const cPQYCRV& curve, const char* key) {
  const Variant* v = curve.dHeader->find(key);
  return v ? text(*v) : std::string();
}

void printCurve(const cPQYCRV& curve, const std::string& key, bool json) {
  DiscountCurve dc(curve);
  if (json) {
    auto out = std::make_shared<Dictionary>();
    out->Add("curve", key);
    out->Add("name", headerText(curve, "@name"));
    out->Add("currency", headerText(curve, "Currency"));
    out->Add("valuation", IsoDate(dc.valueDate()));
    auto rows = std::make_shared<Collection>();
    for (const auto& tenor : StandardTenors()) {
      double date = 0;
      // Standard tenors past the curve's last date are left out, so the number of rows depends on
      // how far the curve reaches. The table below applies the same rule, which keeps both forms
      // in step.
      if (!AddTenor(dc.valueDate(), tenor, date) || date > dc.lastDate()) continue;
      auto row = std::make_shared<Dictionary>();
      row->Add("tenor", tenor);
      row->Add("date", IsoDate(date));
      row->Add("df", dc.df(date));
      // JSON carries rates as fractions, while the table multiplies them by 100: 0.0425 here is
      // 4.2500 there.
      row->Add("zero", dc.zero(date));
      row->Add("forward3m", dc.forward3M(date));
      rows->Add(Variant(row));
    }
    out->Add("rows", Variant(rows));
    std::printf("%s\n", clsJson().toString(Variant(out)).c_str());
    return;
  }
  std::printf("curve %s  %s  %s  valued %s  (%d deposits, %d futures, %d swaps)\n", key.c_str(),
              headerText(curve, "@name").c_str(), headerText(curve, "Currency").c_str(),
              IsoDate(dc.valueDate()).c_str(), static_cast<int>(curve.dDepos->Count()),
              static_cast<int>(curve.dFutures->Count()), static_cast<int>(curve.dSwaps->Count()));
  std::printf("%-6s %-10s %12s %10s %10s\n", "tenor", "date", "discount", "zero %", "fwd 3M %");
  for (const auto& tenor : StandardTenors()) {
    double date = 0;
    if (!AddTenor(dc.valueDate(), tenor, date) || date > dc.lastDate()) continue;
    std::printf("%-6s %-10s %12.8f %10.4f %10.4f\n", tenor.c_str(), IsoDate(date).c_str(),
                dc.df(date), 100 * dc.zero(date), 100 * dc.forward3M(date));
  }
}

int build(const std::vector<std::string>& words) {
  Args args(words, withCommon({"key", "save"}), {"json"});
  // The comma expression prints the help and then returns 0. It stands before the check of the
  // positional words, so --help works without a FILE.
  if (args.help()) return std::fputs(kBuildHelp, stdout), 0;
  args.expectPositional(1, 1, "kvfin curve build FILE [--key K] [--save MONIKER]");
  const std::string file = args.positional()[0];
  // An absent --save and an empty --save= both read as an empty value; only has() tells them
  // apart, and only the second is an error.
  if (args.has("save") && args.value("save").empty())
    throw UsageError("--save needs a curve document name");
  const std::string xml = ReadFileWhole(file);
  XmlDocument doc;
  std::string reason;
  // A parse failure brings its own reason. When the XML parses but has no YieldCurve, the reason
  // is empty and the message names the missing element instead.
  if (!XmlDocument::tryParse(xml, doc, reason) || !doc.selectSingleNode("YieldCurve"))
    throw ToolFailure(file + " is not a market-data document" +
                      (reason.empty() ? std::string(" (no YieldCurve element)") : ": " + reason));
  std::string key = args.value("key");
  // Without --key the value of the first attribute of YieldCurve is used, whatever that attribute
  // is called. With no attributes it is the file name without folder and extension:
  // data/usd_yieldcurve.xml gives usd_yieldcurve.
  if (key.empty()) {
    auto attributes = doc.selectSingleNode("YieldCurve").attributes();
    key = attributes.empty() ? std::filesystem::path(file).stem().string()
                             : attributes.front().second;
  }
  // Opened only now, so a file that is unreadable or of the wrong kind fails before the store is
  // touched.
  openStore(args);

  Ref<cYCRVMGR> mgr = manager();
  mgr->AddYcrvfromXML(key, xml);
  Ref<cPQYCRV> curve = mgr->GetCrv(key);
  // Comes before the saving step, so instruments that give no curve never replace a stored
  // document.
  requireBuilt(*curve, file);
  printCurve(*curve, key, args.has("json"));

  if (args.has("save")) {
    const std::string moniker = args.value("save");
    // Replace an earlier document of that name: the save carries its revision.
    const std::string db = registry::instance<clsCouchdb>()->GetConfigDatafile("mktpdn");
    if (db.empty()) throw ToolFailure("the store has no curve database (run `kvfin init` first)");
    auto stored = std::dynamic_pointer_cast<Dictionary>(registry::instance<clsJson>()->parse(
        registry::instance<clsCouchdb>()->CouchdbQuery(registry::serverBase() + db +
                                                       EncodeDocumentKey(moniker))));
    // CouchDB refuses to update an existing document unless the request carries its current
    // revision. On a first save there is no "_rev" to find and the revision is sent empty.
    const Variant* rev = stored ? stored->find("_rev") : nullptr;
    // The stored document's revision is lent to the curve just for the save. Its own is put back
    // on both paths, after success and before the exception goes on.
    const std::string revid = curve->revid;
    curve->revid = rev ? rev->toText() : std::string();
    try {
      mgr->saveYC(key, moniker);
    } catch (...) {
      curve->revid = revid;
      throw;
    }
    curve->revid = revid;
    // The cached entry is dropped before the load because the key and the moniker may be the same
    // string. The comparison below is meant for a curve made from the stored document, not for the
    // one just built.
    mgr->InvalidateCurve(moniker);
    mgr->load(moniker, moniker);
    Table built = curve->GetCrvDfstdArray();
    Table reloaded = mgr->GetCrv(moniker)->GetCrvDfstdArray();
    // Compares the row counts first, then two columns row by row from row 1, stopping at the first
    // difference. Equality is exact, without a tolerance, so saving and loading must preserve
    // every bit of the numbers.
    bool same = built.ubound(1) == reloaded.ubound(1);
    for (long i = 1; same && i <= built.ubound(1); ++i)
      same = built(i, 1) == reloaded(i, 1) && built(i, 2) == reloaded(i, 2);
    // With --json this line is left out, so that standard output stays a single JSON object. A
    // mismatch is still reported by the exception that follows.
    if (!args.has("json"))
      std::printf("saved as curve document %s%s; loaded back under the key %s: %s\n", db.c_str(),
                  moniker.c_str(), moniker.c_str(),
                  same ? "the same discount factors" : "DIFFERENT discount factors");
    if (!same) throw ToolFailure("the curve read back from " + moniker + " differs from the built one");
  }
  return 0;
}

int show(const std::vector<std::string>& words) {
  Args args(words, kCommonOptions, {"json"});
  if (args.help()) return std::fputs(kShowHelp, stdout), 0;
  args.expectPositional(1, 1, "kvfin curve show MONIKER [--json]");
  openStore(args);
  const std::string moniker = args.positional()[0];
  // The temporary Ref lives until the end of the whole statement, so the curve stays valid while
  // it is printed.
  printCurve(*loadStored(moniker), moniker, args.has("json"));
  return 0;
}

// The instrument behind a risk key (D3 -> the third deposit's tenor).
std::string instrumentOf(const cPQYCRV& curve, const std::string& key) {
  // Any first letter other than D or F is looked up among the swaps.
  const Dictionary* entries = key[0] == 'D' ? curve.dDepos.get()
                            : key[0] == 'F' ? curve.dFutures.get()
                                            : curve.dSwaps.get();
  // The number counts from 1 in the order of the entries, so S9 is the ninth swap. A number past
  // the end gives an empty string.
  long row = std::stol(key.substr(1));
  long i = 0;
  for (const auto& entry : *entries)
    if (++i == row) return entry.key;
  return "";
}

std::vector<std::string> splitList(const std::string& list) {
  std::vector<std::string> items;
  std::size_t start = 0;
  // Uses <= so that a trailing comma gets one more round with an empty item, which is dropped like
  // the other empty ones: "1Y,,5Y," gives 1Y and 5Y.
  while (start <= list.size()) {
    std::size_t comma = list.find(',', start);
    std::string item = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!item.empty()) items.push_back(item);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return items;
}

int risk(const std::vector<std::string>& words) {
  Args args(words, withCommon({"swap", "notional", "tenors"}), {});
  if (args.help()) return std::fputs(kRiskHelp, stdout), 0;
  args.expectPositional(1, 1, "kvfin curve risk MONIKER [--swap TENOR | --tenors LIST]");
  if (args.has("swap") && args.has("tenors"))
    throw UsageError("--swap and --tenors do not go together");
  double notional = 1e7;
  if (args.has("notional")) {
    // stod stops at the first character it cannot use, so the count must equal the whole length:
    // "5e6" uses 3 of 3 and passes, "10k" uses 2 of 3 and is refused. Text that is no number at
    // all throws and leaves 0. The isfinite test is for "inf" and "nan", which stod accepts.
    std::size_t used = 0;
    try {
      notional = std::stod(args.value("notional"), &used);
    } catch (...) {
      used = 0;
    }
    if (used == 0 || used != args.value("notional").size() || !std::isfinite(notional))
      throw UsageError("--notional needs a number, not \"" + args.value("notional") + "\"");
  }
  std::vector<std::string> tenors = splitList(args.value("tenors", "1Y,2Y,5Y,10Y,30Y"));
  for (const auto& t : tenors) {
    // Only the return value matters here; the start date 0 and the computed date are thrown away.
    // Since bad tenors are refused at this point, the table loop further down can ignore what
    // AddTenor returns.
    double ignored = 0;
    if (!AddTenor(0, t, ignored)) throw UsageError("\"" + t + "\" is not a tenor such as 5Y");
  }
  // Reached for a list such as "" or ",", from which splitList keeps nothing.
  if (tenors.empty()) throw UsageError("--tenors needs at least one tenor");
  openStore(args);
  const std::string moniker = args.positional()[0];
  Ref<cPQYCRV> curve = loadStored(moniker);
  Ref<cYCRVMGR> mgr = manager();
  // Must come before the lookup in riskCurveStore below, which dereferences the entry for this
  // moniker without testing it.
  mgr->CreateRiskCurvesYcrv(moniker);
  DiscountCurve base(*curve);
  Ref<Dictionary> set = mgr->riskCurveStore().find(moniker)->as<Dictionary>();

  if (args.has("swap")) {
    // The swap is set up once on the unmoved curve, and the same swap with the same coupon is then
    // valued on each moved curve. Only the curve differs between two values.
    ParSwap swap = MakeParSwap(base, args.value("swap"));
    std::printf("curve %s: receive-fixed %s par swap at %.4f%%, notional %.0f; value change "
                "per instrument moved by one basis point\n",
                moniker.c_str(), args.value("swap").c_str(), 100 * swap.coupon, notional);
    std::printf("%-5s %-8s %16s\n", "key", "tenor", "value change");
    double total = 0;
    for (const auto& entry : *set) {
      DiscountCurve bumped(*entry.value.as<cPQYCRV>());
      // The swap is valued per unit of notional and scaled here: a difference of 0.0008 on
      // 10,000,000 is 8000.00. Subtracting the base value also removes any small remainder by
      // which the par swap is not exactly zero.
      double change = notional * (SwapValue(swap, bumped) - SwapValue(swap, base));
      // This adds up moves made one at a time, and by the help text futures move the opposite way
      // from deposits and swaps. The total is therefore not the effect of one parallel shift.
      total += change;
      std::printf("%-5s %-8s %16.2f\n", entry.key.c_str(), instrumentOf(*curve, entry.key).c_str(),
                  change);
    }
    std::printf("%-5s %-8s %16.2f\n", "total", "", total);
    return 0;
  }
  std::printf("curve %s: change of the discount factor, in millionths, per instrument moved by "
              "one basis point\n", moniker.c_str());
  std::printf("%-5s %-8s", "key", "tenor");
  for (const auto& t : tenors) std::printf(" %10s", t.c_str());
  std::printf("\n");
  for (const auto& entry : *set) {
    DiscountCurve bumped(*entry.value.as<cPQYCRV>());
    std::printf("%-5s %-8s", entry.key.c_str(), instrumentOf(*curve, entry.key).c_str());
    for (const auto& t : tenors) {
      double date = 0;
      // The date is counted from the unmoved curve's value date and used for both curves, so the
      // difference printed comes from the moved rate alone.
      AddTenor(base.valueDate(), t, date);
      // A factor that goes from 0.950000 to 0.950095 prints as 95.000.
      std::printf(" %10.3f", 1e6 * (bumped.df(date) - base.df(date)));
    }
    std::printf("\n");
  }
  return 0;
}

int plot(const std::vector<std::string>& words) {
  Args args(words, withCommon({"o", "output"}), {});
  if (args.help()) return std::fputs(kPlotHelp, stdout), 0;
  args.expectPositional(1, 1, "kvfin curve plot MONIKER -o FILE.svg");
  // Both -o and --output are accepted; when both are given, -o wins.
  const std::string output = args.value("o", args.value("output"));
  if (output.empty()) throw UsageError("missing -o FILE.svg; usage: kvfin curve plot MONIKER -o FILE.svg");
  openStore(args);
  const std::string moniker = args.positional()[0];
  Ref<cPQYCRV> curve = loadStored(moniker);
  DiscountCurve dc(*curve);
  PlotSeries zero{"zero rate (cont., ACT/365)", "#1f77b4", {}};
  PlotSeries forward{"3M forward (simple, ACT/360)", "#ff7f0e", {}};
  for (int m = 1;; ++m) {
    // Each date is counted from the value date and not from the previous point, so an adjustment
    // for a short month cannot carry over into later ones. The loop ends only at the curve's last
    // date.
    double date = AddMonths(dc.valueDate(), m);
    if (date > dc.lastDate()) break;
    // Serves just to place the points along the axis: 3652.5 days are 10 years. The rates do not
    // use this year length.
    double years = (date - dc.valueDate()) / 365.25;
    zero.points.emplace_back(years, 100 * dc.zero(date));
    // A three-month forward needs the curve three months past its start date, so this line ends
    // earlier than the zero line. That is why each series keeps its own points.
    if (AddMonths(date, 3) <= dc.lastDate())
      forward.points.emplace_back(years, 100 * dc.forward3M(date));
  }
  std::string title = "Yield curve " + moniker;
  std::string ccy = headerText(*curve, "Currency");
  if (!ccy.empty()) title += " (" + ccy + ")";
  title += ", valued " + IsoDate(dc.valueDate());
  // All figures are computed before this call, so a failure while reading the curve leaves an
  // existing picture as it was.
  WriteFileWhole(output, SvgLineChart(title, "years from the value date", "rate (%)",
                                      {zero, forward}));
  // Prints the full path even for a relative one: -o usd.svg run in /tmp prints /tmp/usd.svg.
  std::printf("%s\n", std::filesystem::absolute(output).lexically_normal().string().c_str());
  return 0;
}

}  // namespace

int CurveCommand(const std::vector<std::string>& words) {
  // No command at all is a usage error, so the help goes to standard error with status 2. Help
  // that was asked for goes to standard output with status 0.
  if (words.empty() || words[0] == "--help" || words[0] == "-h" || words[0] == "help") {
    std::fputs(kCurveHelp, words.empty() ? stderr : stdout);
    return words.empty() ? kExitUsage : 0;
  }
  const std::string command = words[0];
  // The command's own name is removed, so that the positional words counted in each command start
  // with FILE or MONIKER.
  const std::vector<std::string> rest(words.begin() + 1, words.end());
  if (command == "build") return build(rest);
  if (command == "show") return show(rest);
  if (command == "risk") return risk(rest);
  if (command == "plot") return plot(rest);
  throw UsageError("unknown curve command \"" + command + "\" (build, show, risk, plot)");
}

}  // namespace kvfin::tool
