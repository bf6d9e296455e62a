/*
 * Checks that the registry hands out one shared instance per class on a thread, while the class
 * factory makes a new object for each call. CountingManager is registered with init as its step
 * after creation, and its fields record how often that step ran and whether the registry already
 * gave out the instance by then. The server base address also belongs to the thread, which a
 * worker thread shows by reading its own.
 */
#include <gtest/gtest.h>

#include <thread>

#include "core/class_factory.h"
#include "core/json.h"
#include "core/registry.h"
#include "core/roots.h"

using namespace kvfin;

namespace registry_test {

// A registry class of the test's own with a step after creation.
struct CountingManager final : Object {
  KVFIN_OBJECT(CountingManager)
  int initRuns = 0;
  bool sawItselfInSlot = false;
  void init();
};

}  // namespace registry_test

KVFIN_REGISTRY_STEP(registry_test::CountingManager, init)

namespace {
using registry_test::CountingManager;

}  // namespace

void registry_test::CountingManager::init() {
  ++initRuns;
  // Asks for the instance while it is still being set up; the comparison holds only if the
  // registry stored it before running this step.
  sawItselfInSlot = registry::instance<CountingManager>().get() == this;
}

namespace {

TEST(Registry, OneInstancePerClassAndThread) {
  cGKVL root;
  cGKVL other;
  EXPECT_EQ(root.json(), other.json());
  EXPECT_EQ(root.json(), registry::instance<clsJson>());
  // A codec created directly is outside the registry.
  EXPECT_NE(std::make_shared<clsJson>(), root.json());
}

TEST(Registry, StepAfterCreationRunsOnceAfterTheInstanceIsStored) {
  auto first = registry::instance<CountingManager>();
  auto second = registry::instance<CountingManager>();
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->initRuns, 1);
  EXPECT_TRUE(first->sawItselfInSlot);
}

TEST(Registry, SetserverKeepsTheTextAndReturnsFalse) {
  cGKVL root;
  for (const char* text : {"http://127.0.0.1:5984/", "", "  odd text  "}) {
    EXPECT_FALSE(root.setserver(text));
    EXPECT_EQ(registry::serverBase(), text);
  }
}

TEST(Registry, EachThreadHasItsOwnBaseAddressAndManagers) {
  cGKVL root;
  root.setserver("http://main-thread/");
  Ref<clsJson> mainCodec = root.json();
  std::string seenBase = "unset";
  Ref<clsJson> otherCodec;
  std::thread worker([&] {
    cGKVL workerRoot;
    seenBase = registry::serverBase();
    otherCodec = workerRoot.json();
  });
  // The worker writes seenBase and otherCodec through references, so both may be read only after
  // the join. otherCodec keeps the worker's codec alive, so the comparison below is between two
  // live objects.
  worker.join();
  EXPECT_EQ(seenBase, "");
  EXPECT_NE(otherCodec, mainCodec);
  EXPECT_EQ(registry::serverBase(), "http://main-thread/");
}

TEST(ClassFactory, CreatesPublicClassesByName) {
  for (const char* name : {"cGKVL", "cKVL", "clsJson", "Dictionary", "Collection"}) {
    Ref<Object> created = CreateObject(name);
    ASSERT_TRUE(created) << name;
    EXPECT_STREQ(created->className(), name);
  }
  EXPECT_NE(CreateObject("clsJson"), CreateObject("clsJson"));
  try {
    CreateObject("cNoSuchClass");
    FAIL() << "an unknown class was created";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("cNoSuchClass"), std::string::npos);
  }
}

}  // namespace
