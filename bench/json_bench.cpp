// The JSON codec against nlohmann::json and RapidJSON's DOM on the same texts: 10,000 order
// documents and one large document of curve data; and Dictionary against std::unordered_map.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "core/collection.h"
#include "core/dictionary.h"
#include "core/json.h"

using namespace kvfin;

namespace {

using Clock = std::chrono::steady_clock;

// Best of a few runs, in seconds.
double bestSeconds(int runs, const std::function<void()>& work) {
  // Larger than any real timing, so the first run replaces it. The least time is the one least
  // disturbed by other work on the machine.
  double best = 1e300;
  for (int r = 0; r < runs; ++r) {
    auto start = Clock::now();
    work();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return best;
}

Ref<Dictionary> allocation(const std::string& fund, double notional) {
  auto a = std::make_shared<Dictionary>();
  a->Add("notional", notional);
  a->Add("fill_notional", 0.0);
  a->Add("alloc_pct", 25.0);
  a->Add("reftradeposid", "OTP00001A2");
  a->Add("refordposid", "");
  a->Add("reftranxposid", "");
  a->Add("fund", fund);
  return a;
}

// An order document of the order manager's layout: three instruments of four allocations.
std::string orderDocument(int n, std::mt19937& rng) {
  std::uniform_real_distribution<double> price(95.0, 105.0);
  auto doc = std::make_shared<Dictionary>();
  char id[32];
  std::snprintf(id, sizeof id, "VIDID%07X", n);
  doc->Add("_id", id);
  doc->Add("_rev", "3-9f86d081884c7d659a2feaa0c55ad015");
  doc->Add("order_date", "12/21/2026");
  doc->Add("eff_date", "12/23/2026");
  doc->Add("strategy", "RATES-RV");
  doc->Add("face_amt", 100000000.0);
  doc->Add("state", "NEW");
  doc->Add("status", "OPEN");
  doc->Add("portmgr", "jsmith");
  doc->Add("alloc_notional", "100000000");
  doc->Add("fill_notional", "0");
  auto instruments = std::make_shared<Dictionary>();
  const char* groups[] = {"BONDS", "FUTURES", "IRS"};
  const char* codes[] = {"BND", "FUT", "IRS"};
  for (int g = 0; g < 3; ++g) {
    auto group = std::make_shared<Dictionary>();
    auto inst = std::make_shared<Dictionary>();
    inst->Add("notional", "100000000");
    inst->Add("action", "BUY");
    inst->Add("ccy", "USD");
    inst->Add("sub_Strategy", "CURVE-2s10s");
    inst->Add("grpbundle", "B" + std::to_string(n % 97));
    inst->Add("tradegrp", "TG-" + std::to_string(n % 13));
    inst->Add("priority", "HIGH");
    inst->Add("claimedby", "");
    inst->Add("status", "OPEN");
    auto allocations = std::make_shared<Dictionary>();
    for (int f = 0; f < 4; ++f) {
      std::string fund = "FUND-";
      fund += static_cast<char>('A' + f);
      allocations->Add(fund, allocation(fund, 25000000.0));
    }
    inst->Add("allocations", allocations);
    auto details = std::make_shared<Dictionary>();
    // 100 + n % 900 always has three digits and 1000 + n % 9000 four, so the values vary between
    // documents while their lengths stay at 9 and 12 characters.
    details->Add("cusip", "912828" + std::to_string(100 + n % 900));
    details->Add("isin", "US912828" + std::to_string(1000 + n % 9000));
    details->Add("buysell", "B");
    details->Add("ccy", "USD");
    // A random double makes number conversion part of the measured work; several other amounts in
    // the document are strings.
    details->Add("rate", price(rng));
    details->Add("eff_date", "2026-12-23");
    details->Add("end_date", "2036-12-23");
    inst->Add("details", details);
    group->Add(std::string(codes[g]) + "INST1", inst);
    instruments->Add(groups[g], group);
  }
  doc->Add("Instruments", instruments);
  return clsJson().toString(Variant(doc));
}

// A curve document with rows of date, discount factor, zero and forward rate.
std::string curveDocument(std::size_t targetBytes, std::mt19937& rng) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  auto doc = std::make_shared<Dictionary>();
  doc->Add("_id", "USD-SOFR-EOD");
  auto rows = std::make_shared<Collection>();
  std::size_t bytes = 0;
  for (int i = 0; bytes < targetBytes; ++i) {
    auto row = std::make_shared<Collection>();
    row->Add(46000 + i);
    row->Add(std::exp(-0.04 * i / 365.0) * (1 + 1e-9 * unit(rng)));
    row->Add(0.04 + 0.01 * unit(rng));
    row->Add(0.035 + 0.02 * unit(rng));
    rows->Add(row);
    // A rough 60 bytes a row, not a measurement: a target of 5,000,000 gives 83,334 rows. main
    // takes the real length of the text for its rates.
    bytes += 60;
  }
  doc->Add("rows", rows);
  return clsJson().toString(Variant(doc));
}

// bytes must equal the total length of texts, since measure turns times into MB/s with it.
struct Corpus {
  std::string name;
  std::vector<std::string> texts;
  std::size_t bytes = 0;
};

struct Rates {
  double oursParse, nlohmannParse, rapidParse, oursWrite, nlohmannWrite, rapidWrite;  // MB/s
};

// Parses first and writes second, because the write timings run over the documents the parse
// timings left in ours, theirs and rapid. Rates are in millions of bytes of the input text per
// second, for writing as well, whatever length a writer produces.
Rates measure(const Corpus& corpus) {
  const clsJson json;
  const double mb = corpus.bytes / 1e6;
  const int runs = 3;
  std::vector<Ref<Object>> ours(corpus.texts.size());
  std::vector<nlohmann::json> theirs(corpus.texts.size());
  std::vector<rapidjson::Document> rapid(corpus.texts.size());
  std::size_t sink = 0;

  Rates r{};
  r.oursParse = mb / bestSeconds(runs, [&] {
    // Storing the result also releases the one from the run before, so runs after the first
    // include that cost on all sides.
    for (std::size_t i = 0; i < corpus.texts.size(); ++i) ours[i] = json.parse(corpus.texts[i]);
  });
  r.nlohmannParse = mb / bestSeconds(runs, [&] {
    for (std::size_t i = 0; i < corpus.texts.size(); ++i) theirs[i] = nlohmann::json::parse(corpus.texts[i]);
  });
  r.rapidParse = mb / bestSeconds(runs, [&] {
    for (std::size_t i = 0; i < corpus.texts.size(); ++i) {
      // A Document's memory pool keeps growing if it is parsed into again; replacing it frees the
      // tree of the run before.
      rapid[i] = rapidjson::Document();
      rapid[i].Parse(corpus.texts[i].data(), corpus.texts[i].size());
    }
  });
  for (auto& o : ours)
    if (!o) std::fprintf(stderr, "our reader refused a benchmark text\n");

  r.oursWrite = mb / bestSeconds(runs, [&] {
    // Adding up the sizes gives the writers a visible effect, so their work cannot be optimised
    // away; the sum's last digit is printed.
    for (auto& o : ours) sink += json.toString(Variant(o)).size();
  });
  r.nlohmannWrite = mb / bestSeconds(runs, [&] {
    for (auto& j : theirs) sink += j.dump().size();
  });
  r.rapidWrite = mb / bestSeconds(runs, [&] {
    for (auto& d : rapid) {
      // Made anew for each document, to match the other two, which return a new string per call.
      rapidjson::StringBuffer buffer;
      rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
      d.Accept(writer);
      sink += buffer.GetSize();
    }
  });
  std::printf("%-8s %7.1f MB  parse: ours %7.1f  nlohmann %7.1f  rapidjson %7.1f MB/s | "
              "write: ours %7.1f  nlohmann %7.1f  rapidjson %7.1f MB/s  (%zu)\n",
              corpus.name.c_str(), mb, r.oursParse, r.nlohmannParse, r.rapidParse, r.oursWrite,
              r.nlohmannWrite, r.rapidWrite, sink % 10);
  return r;
}

// For throughput, where more is better, so ours stands on top of the ratio. The dictionary line in
// main compares times and turns it round; above 1 favours our side in both.
void result(const char* name, double ours, double peer, const char* unit) {
  std::printf("RESULT %s ours=%.1f%s peer=%.1f%s ratio=%.2f\n", name, ours, unit, peer, unit, ours / peer);
}

}  // namespace

int main() {
  std::mt19937 rng(20261222);
  Corpus orders{"orders", {}, 0};
  for (int i = 0; i < 10000; ++i) {
    orders.texts.push_back(orderDocument(i, rng));
    orders.bytes += orders.texts.back().size();
  }
  Corpus curve{"curve", {curveDocument(5'000'000, rng)}, 0};
  curve.bytes = curve.texts[0].size();

  Rates a = measure(orders);
  Rates b = measure(curve);
  // Both corpora together: total bytes over total time.
  auto combined = [&](double Rates::*field) {
    // Times add up, rates do not: 10 MB at 100 MB/s and 5 MB at 50 MB/s take 0.1 s each, so
    // together 15 MB in 0.2 s, or 75 MB/s.
    double seconds = orders.bytes / 1e6 / (a.*field) + curve.bytes / 1e6 / (b.*field);
    return (orders.bytes + curve.bytes) / 1e6 / seconds;
  };

  // Dictionary against std::unordered_map: 1,000,000 inserts, then 1,000,000 lookups.
  std::vector<std::string> keys;
  keys.reserve(1000000);
  // The LL keeps the product in 64 bits, as 999,999 * 7919 is beyond a 32-bit int. 7919 and
  // 10000019 have no common factor, so the keys are all distinct but not in order: 1262 gives
  // 9993778 and 1263 gives 1678.
  for (int i = 0; i < 1000000; ++i) keys.push_back("TRADE-" + std::to_string(i * 7919LL % 10000019));
  std::size_t found = 0;
  double ourDict = bestSeconds(3, [&] {
    // A new dictionary per run, so the inserts start from empty and growth and destruction are
    // timed, as for the map below. With the keys distinct, a run should find 1,000,000, which
    // makes 6,000,000 over three runs of both sides.
    Dictionary d;
    for (std::size_t i = 0; i < keys.size(); ++i) d.Add(keys[i], static_cast<int>(i));
    for (const auto& k : keys) found += d.find(k) != nullptr;
  });
  double theirMap = bestSeconds(3, [&] {
    std::unordered_map<std::string, Variant> m;
    for (std::size_t i = 0; i < keys.size(); ++i) m.emplace(keys[i], static_cast<int>(i));
    for (const auto& k : keys) found += m.find(k) != m.end();
  });
  std::printf("dictionary: ours %.3f s, unordered_map %.3f s (%zu found)\n", ourDict, theirMap, found);

  result("json_parse_vs_nlohmann", combined(&Rates::oursParse), combined(&Rates::nlohmannParse), "MB/s");
  result("json_write_vs_nlohmann", combined(&Rates::oursWrite), combined(&Rates::nlohmannWrite), "MB/s");
  result("json_parse_vs_rapidjson", combined(&Rates::oursParse), combined(&Rates::rapidParse), "MB/s");
  result("json_write_vs_rapidjson", combined(&Rates::oursWrite), combined(&Rates::rapidWrite), "MB/s");
  std::printf("RESULT dictionary_vs_unordered_map ours=%.1fms peer=%.1fms ratio=%.2f\n", ourDict * 1e3,
              theirMap * 1e3, theirMap / ourDict);
  return 0;
}
