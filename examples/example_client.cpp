// A short client of the library: a root object, the registry's codec, a document built in code
// and read back from its JSON text.
#include <cstdio>

#include "kvfin.h"

int main() {
  using namespace kvfin;
  auto root = std::static_pointer_cast<cGKVL>(CreateObject("cGKVL"));
  root->setserver("file:./kvfin-store/");
  Ref<clsJson> json = root->json();

  auto order = std::make_shared<Dictionary>();
  order->Add("orderid", "VIDID0000001");
  order->Add("face_amt", 25000000.0);
  order->Add("price", 99.8125);
  auto funds = std::make_shared<Collection>();
  funds->Add("FUND-A");
  funds->Add("FUND-B");
  order->Add("funds", funds);

  std::string text = json->toString(order);
  std::printf("written: %s\n", text.c_str());
  auto back = std::dynamic_pointer_cast<Dictionary>(json->parse(text));
  if (!back) {
    std::fprintf(stderr, "the written text did not read back\n");
    return 1;
  }
  std::printf("read back %ld members; face_amt = %s, price = %s\n", back->Count(),
              (*back)["face_amt"].toText().c_str(), (*back)["price"].toText().c_str());
  std::printf("the same codec on every request: %s\n", root->json() == json ? "yes" : "no");
  return 0;
}
