/*
 * Moves orders between an in-memory cache and the JSON documents of the orders database. A save
 * takes a cached order, numbers it if needed, fetches the stored revision, builds the document
 * with instruments grouped by asset class and writes it. A load walks the same groups back into
 * instruments, details and allocations. Both directions depend on the asset class table: the save
 * turns an instrument's type code into a group, the load turns the group's key back into the code.
 */
#include "orders/order_mgr.h"

#include <array>

#include "core/couchdb.h"
#include "core/document_key.h"
#include "core/error.h"
#include "core/json.h"
#include "core/registry.h"
#include "orders/asset_classes.h"
#include "orders/ord_instrument.h"
#include "orders/order.h"
#include "orders/order_alloc.h"
#include "orders/order_details.h"
#include "orders/record_fields.h"

namespace kvfin {

namespace {

// Empty text counts as blank too, since the search finds nothing in it and returns npos.
bool isBlank(std::string_view text) {
  return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// A member of a stored document that must be a JSON object.
Ref<Dictionary> objectAt(const Variant& value, std::string_view what) {
  Ref<Dictionary> dict = value.as<Dictionary>();
  if (!dict) raise(kObjectRequired, "object required: " + std::string(what) + " is not a JSON object");
  return dict;
}

// Restores an order's identity when its save does not reach the store.
struct IdentityGuard {
  // Held by reference, so the order has to outlive the guard; DBSaveOrder declares its own Ref
  // first, which is therefore released last.
  cOrder& order;
  std::string orderid, revid;
  bool committed = false;
  explicit IdentityGuard(cOrder& o) : order(o), orderid(o.orderid), revid(o.revid) {}
  ~IdentityGuard() {
    if (committed) return;
    order.orderid = std::move(orderid);
    order.revid = std::move(revid);
  }
};

}  // namespace

const std::string& cOrderMGR::ordersDatabase() {
  // The path is looked up once and then kept, so a later configuration change is not seen by this
  // manager. A blank answer raises, and the next call looks again.
  if (isBlank(ordersdb_)) {
    ordersdb_ = registry::instance<clsCouchdb>()->GetConfigDatafile("ordersdb");
    if (isBlank(ordersdb_))
      raise(kInvalidArgument,
            "the orders database is not configured: kvl_configsys/ordersdb has no \"datafile\"");
  }
  return ordersdb_;
}

std::string cOrderMGR::orderAddress(std::string_view orderid) {
  const std::string& db = ordersDatabase();
  // The three parts are joined without separators, so any slash between them has to come from the
  // parts themselves.
  std::string address = registry::serverBase();
  address += db;
  address += EncodeDocumentKey(orderid);
  return address;
}

bool cOrderMGR::addOrder(const std::string& orderid, const Ref<cOrder>& ord) {
  cache_[orderid] = Variant(ord);
  return false;
}

Ref<cOrder> cOrderMGR::GetOrder(const std::string& orderid) {
  // Whatever is cached under the key decides the answer: an entry that holds no order returns
  // nothing without asking the store.
  if (const Variant* cached = cache_.find(orderid)) return cached->as<cOrder>();
  Ref<cOrder> order = loadDBOrder(orderid);
  // Filed under the id the order carries. If that differs from the id asked for, the next GetOrder
  // with the same argument reads the store again.
  if (order) cache_[order->orderid] = Variant(order);
  return order;
}

// The argument is only the cache key; the document's address comes from order.orderid. An order
// cached under "tmp" with a blank orderid is written under its new number, stays cached under
// "tmp", and reuses that number on the next save.
bool cOrderMGR::DBSaveOrder(const std::string& orderid) {
  // Called for its failure: a missing configuration raises before an order number is drawn.
  ordersDatabase();
  const Variant* cached = cache_.find(orderid);
  if (!cached)
    raise(kObjectRequired, "object required: no order is cached under \"" + orderid + "\"");
  Ref<cOrder> held = cached->as<cOrder>();
  cOrder& order = fields::Required(held, "the order cached under \"" + orderid + "\"");

  // Has to come before the numbering below, because it copies the orderid and revid to put back if
  // a later step raises.
  IdentityGuard guard(order);
  clsCouchdb& cdb = *registry::instance<clsCouchdb>();
  if (isBlank(order.orderid)) order.orderid = cdb.GetUniqueId("order", "VIDID");

  // The revision comes from the document this save replaces, that is the one at the address
  // written below, so that an order cached under a key of the caller's saves again and again.
  std::string address = orderAddress(order.orderid);
  // An empty or non-object answer raises here; only an object with an "error" member counts as no
  // stored document.
  Ref<Dictionary> stored = fields::Document(
      registry::instance<clsJson>()->parse(cdb.CouchdbQuery(address)),
      ordersdb_ + EncodeDocumentKey(order.orderid));
  if (!stored->Exists("error"))
    order.revid = fields::Text(*stored, "_rev");
  else
    order.revid.clear();  // nothing stored under that id: the order is written as a new document

  // The store gets the document, not the order, so revid still holds the replaced revision
  // afterwards and the next save must read it anew.
  cdb.UpdateCouch(orderDocument(order), address);
  guard.committed = true;
  return true;
}

Ref<Dictionary> cOrderMGR::orderDocument(const cOrder& order) {
  Ref<Dictionary> doc = order.createJSONDict();
  const auto& classes = AssetClasses();
  // One slot for each row of the asset class table, at the same index, so a table with more than
  // eight rows needs a larger array.
  std::array<Ref<Dictionary>, 8> groups;
  for (auto& g : groups) g = std::make_shared<Dictionary>();
  for (const auto& entry : fields::Required(order.instruments, "the order's instruments")) {
    Ref<cOrdInstrument> inst = entry.value.as<cOrdInstrument>();
    if (!inst)
      raise(kObjectRequired, "object required: instrument \"" + entry.key + "\" is not a cOrdInstrument");
    // A wrong object type raises above, but an unknown type code only drops that instrument from
    // the document.
    const AssetClass* ac = AssetClassOfCode(inst->inst_type);
    if (!ac) continue;  // an instrument of no known asset class is not stored
    // The pointer difference is the row's index, which holds only while AssetClassOfCode returns a
    // pointer into this same table.
    addorderInstr(inst, groups[static_cast<std::size_t>(ac - classes.data())]);
  }
  auto instruments = std::make_shared<Dictionary>();
  for (std::size_t i = 0; i < groups.size(); ++i)
    if (groups[i]->Count() > 0) instruments->Add(classes[i].group, Variant(groups[i]));
  doc->Add("Instruments", Variant(instruments));
  return doc;
}

bool cOrderMGR::addorderInstr(const Ref<cOrdInstrument>& inst, const Ref<Dictionary>& instDict) {
  const cOrdInstrument& in = fields::Required(inst, "the instrument");
  Dictionary& group = fields::Required(instDict, "the instrument group");
  Ref<Dictionary> obj = in.createJSONDict();

  auto allocations = std::make_shared<Dictionary>();
  for (const auto& entry : fields::Required(in.allocDict, "allocDict")) {
    Ref<cOrderAlloc> alloc = entry.value.as<cOrderAlloc>();
    if (!alloc)
      raise(kObjectRequired, "object required: allocation \"" + entry.key + "\" is not a cOrderAlloc");
    // Keyed by the fund rather than the allocDict key, because loadordinst takes the fund back
    // from this key.
    allocations->Add(alloc->fund, Variant(alloc->createJSONDict()));
  }
  obj->Add("allocations", Variant(allocations));

  const AssetClass* ac = AssetClassOfCode(in.inst_type);
  Ref<Dictionary> details;
  // INFL and unknown codes get an empty object, so that the "details" member orderFromDocument
  // insists on is still present.
  if (ac && ac->code != "INFL") {
    const Variant* held = fields::Required(in.instDict, "instDict").find("ORDINST");
    details = OrderDetailsJSONDict(held ? *held : Variant::nothing());
  } else {
    details = std::make_shared<Dictionary>();
  }
  obj->Add("details", Variant(details));

  // The number is the count before adding plus one: an INFL instrument becomes "INFLINST1" in an
  // empty group and "INFLINST3" in a group of two.
  group.Add(in.inst_type + "INST" + std::to_string(group.Count() + 1), Variant(obj));
  return true;
}

Ref<cOrder> cOrderMGR::loadDBOrder(const std::string& orderid) {
  std::string address = orderAddress(orderid);
  std::string text = registry::instance<clsCouchdb>()->GetCouchDBItem(address);
  // Empty text and an "error" object both mean no such order; other text that is not a JSON object
  // raises.
  if (text.empty()) return nullptr;
  Ref<Dictionary> doc = fields::Document(registry::instance<clsJson>()->parse(text),
                                         ordersdb_ + EncodeDocumentKey(orderid));
  if (doc->Exists("error")) return nullptr;
  return orderFromDocument(doc);
}

Ref<cOrder> cOrderMGR::orderFromDocument(const Ref<Dictionary>& doc) {
  auto order = std::make_shared<cOrder>();
  order->initFromJSONDict(doc);
  const Variant* instruments = doc->find("Instruments");
  if (!instruments || instruments->isEmpty()) return order;
  for (const auto& groupEntry : *objectAt(*instruments, "\"Instruments\"")) {
    const AssetClass* ac = AssetClassOfGroup(groupEntry.key);
    // Groups of unknown classes are skipped, so saving the loaded order writes a document without
    // them.
    if (!ac) continue;
    Ref<Dictionary> group = objectAt(groupEntry.value, "instrument group \"" + groupEntry.key + "\"");
    for (const auto& instEntry : *group) {
      Ref<Dictionary> item = objectAt(instEntry.value, "instrument \"" + instEntry.key + "\"");
      Ref<cOrdInstrument> inst = loadordinst(item);
      // The type comes from the group, since loadordinst leaves it unset.
      inst->inst_type = std::string(ac->code);
      Ref<Dictionary> detailsDict = fields::Object(*item, "details", "instrument \"" + instEntry.key + "\"");
      // For INFL this must yield a cRepoOrderdetails, because the cast below is unchecked.
      Ref<Object> details = CreateOrderDetails(ac->code);
      if (ac->code == "INFL") {
        // An inflation instrument keeps only the repo details' type, ISIN and base instrument.
        auto& repo = static_cast<cRepoOrderdetails&>(*details);
        repo.repotype = fields::Text(*detailsDict, "repotype");
        repo.isin = fields::Text(*detailsDict, "isin");
        repo.baseInst = fields::Text(*detailsDict, "base_instument");
      } else {
        FillOrderDetails(details, detailsDict);
      }
      inst->addInst(Variant(details));
      order->instruments->Add(instEntry.key, Variant(inst));
    }
  }
  return order;
}

Ref<cOrdInstrument> cOrderMGR::loadordinst(const Ref<Dictionary>& institemDict) {
  const Dictionary& item = fields::Required(institemDict, "the instrument object");
  auto inst = std::make_shared<cOrdInstrument>();
  inst->initFromJSONDict(institemDict);
  for (const auto& entry : *fields::Object(item, "allocations", "the instrument object")) {
    auto alloc = std::make_shared<cOrderAlloc>();
    alloc->initFromJSONDict(objectAt(entry.value, "allocation \"" + entry.key + "\""));
    // Set after the fields are read, so the key wins, and before addAllocation, so the allocation
    // is complete when it is added.
    alloc->fund = entry.key;
    inst->addAllocation(alloc);
  }
  return inst;
}

}  // namespace kvfin
