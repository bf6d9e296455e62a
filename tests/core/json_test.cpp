#include <gtest/gtest.h>

#include "core/collection.h"
#include "core/dictionary.h"
#include "core/json.h"

using namespace kvfin;

namespace {

const clsJson json;

Ref<Dictionary> dict(std::string_view text) { return std::dynamic_pointer_cast<Dictionary>(json.parse(text)); }
Ref<Collection> list(std::string_view text) { return std::dynamic_pointer_cast<Collection>(json.parse(text)); }

// Texts that read as nothing.
TEST(JsonParse, UnreadableTextGivesNothing) {
  const char* cases[] = {
      "", "   ", "42", "\"text\"", "true", "x{}",
      "{\"a\":1,\"a\":2}",          // repeated key
      "[1,]",                       // comma before the closing bracket
      "[1,2",                       // ends inside an array
      "{\"a\":1",                   // ends inside an object
      "{\"a\" 1}",                  // no colon after a quoted key
      "{\"a\":tru}", "{\"a\":nul}", "{\"a\":False}",
      "[2147483648]", "[-2147483649]", "[1e400]", "[x]", "[--1]", "[1.2.3]", "{\"a\":}",
      "{\"a\":1,}",
      "['it\\'s']",               // \' closes a single-quoted text; s' then reads as no value
  };
  for (const char* text : cases) EXPECT_EQ(json.parse(text), nullptr) << text;
}

TEST(JsonParse, ReadsContainersAfterLeadingBlanksAndIgnoresTrailingText) {
  auto d = dict(" \t\r\n{\"a\":1} trailing [garbage");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->Count(), 1);
  ASSERT_TRUE(dict("{}"));
  EXPECT_EQ(dict("{}")->Count(), 0);
  ASSERT_TRUE(list("[]"));
  EXPECT_EQ(list("[ ]")->Count(), 0);
}

TEST(JsonParse, SingleQuotesAndUnquotedKeysReadLikeDoubleQuotes) {
  const std::string canonical = json.toString(Variant(dict("{\"name\":\"x y\",\"n\":2}")));
  for (const char* text : {"{'name':'x y','n':2}", "{name:\"x y\",n:2}", "{ \"name\" : \"x y\" , \"n\" : 2 }",
                           "{\"name\":\"x y\" \"n\":2}"})
    EXPECT_EQ(json.toString(Variant(dict(text))), canonical) << text;
  EXPECT_EQ(canonical, "{\"name\":\"x y\",\"n\":2}");
}

TEST(JsonParse, KeysFollowTheQuoteAndBlankRules) {
  auto d = dict("{\"a b\":1, x y :2, \"c:d\":3, 'it\"s':4}");
  // 'it"s' toggles the double-quote switch inside single quotes, so the rest reads as key text
  // up to the end and the object never closes.
  EXPECT_FALSE(d);
  d = dict("{\"a b\":1, x y :2, \"c:d\":3}");
  ASSERT_TRUE(d);
  EXPECT_TRUE(d->Exists("a b"));
  EXPECT_TRUE(d->Exists("xy"));
  EXPECT_TRUE(d->Exists("c:d"));
  EXPECT_TRUE(dict("{\"k\\n\":1}")->Exists("k\\n"));  // escapes in keys are not decoded
}

TEST(JsonParse, ValuesOfEveryKind) {
  auto d = dict("{a:1,b:-2.5,c:1e3,d:true,e:false,f:null,g:\"t\",h:[1 2],i:{}}");
  ASSERT_TRUE(d);
  EXPECT_EQ((*d)["a"].type(), VarType::Long);
  EXPECT_EQ((*d)["b"].type(), VarType::Double);
  EXPECT_EQ((*d)["c"].type(), VarType::Double);
  EXPECT_EQ((*d)["c"].toDouble(), 1000);
  EXPECT_EQ((*d)["d"], Variant(true));
  EXPECT_EQ((*d)["e"], Variant(false));
  EXPECT_TRUE((*d)["f"].isNull());
  EXPECT_EQ((*d)["g"].toText(), "t");
  auto h = (*d)["h"].as<Collection>();
  ASSERT_TRUE(h);
  ASSERT_EQ(h->Count(), 2);  // two numbers separated only by a blank
  EXPECT_EQ(h->Item(2).toLong(), 2);
  EXPECT_TRUE((*d)["i"].as<Dictionary>());
  EXPECT_EQ(list("[2147483647,-2147483648]")->Item(2).toLong(), -2147483648LL);
}

TEST(JsonParse, TextEscapes) {
  struct Case {
    const char* text;
    std::string value;
  } cases[] = {
      {"[\"a\\nb\"]", "a\nb"},
      {"[\"a\\\\b\"]", "a\\b"},
      {"[\"\\q\"]", "q"},
      {"[\"\\/\\\"\\b\\f\\r\\t\"]", "/\"\b\f\r\t"},
      {"['it\\']", "it"},  // a backslash before a single quote closes a single-quoted text
      {"['say \"hi\"']", "say \"hi\""},
      {"[\"\\u00e9\"]", "\xC3\xA9"},
      {"[\"\\u20AC\"]", "\xE2\x82\xAC"},
      {"[\"\\uD83D\\uDE00\"]", "\xF0\x9F\x98\x80"},  // a surrogate pair is one character
      {"[\"\\uD83Dx\"]", "\xEF\xBF\xBDx"},           // a lone surrogate becomes U+FFFD
      {"[\"\\u41zz!\"]", "A!"},                       // hex stops early, four characters consumed
      {"[\"\\uzzzz\"]", std::string(1, '\0')},
      {"[\"unterminated", "unterminated"},
  };
  for (const Case& c : cases) {
    std::string reason;
    auto l = std::dynamic_pointer_cast<Collection>(json.parse(c.text, reason));
    if (std::string(c.text) == "[\"unterminated") {
      // The text ends inside the array, so the whole parse gives nothing.
      EXPECT_FALSE(l);
      continue;
    }
    ASSERT_TRUE(l) << c.text << " : " << reason;
    EXPECT_EQ(l->Item(1).toText(), c.value) << c.text;
  }
  auto d = dict("{\"a\":\"open");
  EXPECT_FALSE(d);
}

TEST(JsonParse, ReportsWhereItStopped) {
  std::string reason;
  EXPECT_FALSE(json.parse("{\"a\":x}", reason));
  EXPECT_EQ(reason, "char 6 : x}");
}

TEST(JsonParse, DeepNestingGivesNothingInsteadOfOverflowingTheStack) {
  std::string deep(100000, '[');
  EXPECT_EQ(json.parse(deep), nullptr);
  std::string ok = std::string(clsJson::kMaxDepth, '[') + std::string(clsJson::kMaxDepth, ']');
  EXPECT_NE(json.parse(ok), nullptr);
  std::string tooDeep = "[" + ok + "]";
  EXPECT_EQ(json.parse(tooDeep), nullptr);
}

TEST(JsonWrite, KindsAndEscapes) {
  auto d = std::make_shared<Dictionary>();
  d->Add("a", 1.5);
  d->Add("b", "x\"y/z");
  EXPECT_EQ(json.toString(Variant(d)), "{\"a\":1.5,\"b\":\"x\\\"y\\/z\"}");

  auto all = std::make_shared<Collection>();
  all->Add(Variant());
  all->Add(Variant::null());
  all->Add(Variant::nothing());
  all->Add(true);
  all->Add(std::int16_t(-3));
  all->Add(0.00001);
  all->Add(1e6);
  all->Add(CurrencyValue{15000});
  all->Add(DateValue{45000.75});
  all->Add(2.5f);
  all->Add(std::make_shared<Collection>());
  all->Add(std::make_shared<Dictionary>());
  all->Add(std::numeric_limits<double>::infinity());
  EXPECT_EQ(json.toString(Variant(all)),
            "[null,null,null,true,-3,1E-05,1000000,1.5,\"3/15/2023 6:00:00 PM\",2.5,[],{},null]");
}

TEST(JsonWrite, TextOutsidePrintableAsciiIsEscapedAsUtf16Units) {
  EXPECT_EQ(json.toString(Variant("\xC3\xA9")), "\"\\u00E9\"");
  EXPECT_EQ(json.toString(Variant("\xF0\x9F\x98\x80")), "\"\\uD83D\\uDE00\"");
  EXPECT_EQ(json.toString(Variant(std::string("\x01\x7F\n\t", 4))), "\"\\u0001\\u007F\\n\\t\"");
  EXPECT_EQ(json.toString(Variant("\xFF")), "\"\\uFFFD\"");  // not UTF-8
}

TEST(JsonWrite, ArraysOfVariantsAndTheirFailures) {
  auto flat = std::make_shared<VariantArray>(0, 1);
  (*flat)(0) = 1;
  (*flat)(1) = "b";
  EXPECT_EQ(json.toString(Variant(flat)), "[1,\"b\"]");
  auto grid = std::make_shared<VariantArray>(1, 2, 1, 2);
  (*grid)(1, 1) = 1;
  (*grid)(1, 2) = 2;
  (*grid)(2, 1) = 3;
  (*grid)(2, 2) = 4;
  EXPECT_EQ(json.toString(Variant(grid)), "[[1,2],[3,4]]");
  try {
    json.toString(Variant(std::make_shared<Table>(1, 2)));
    FAIL() << "an array of doubles was written";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), kTypeMismatch);
  }
}

TEST(JsonWrite, AContainerThatHoldsItselfFailsClearly) {
  auto d = std::make_shared<Dictionary>();
  auto inner = std::make_shared<Collection>();
  d->Add("list", inner);
  inner->Add(d);
  try {
    json.toString(Variant(d));
    FAIL() << "a cycle was written";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("contains itself"), std::string::npos);
  }
  inner->Remove(1);  // break the cycle so the objects can be freed
  // The same object twice, side by side, is not a cycle.
  auto shared = std::make_shared<Dictionary>();
  auto twice = std::make_shared<Collection>();
  twice->Add(shared);
  twice->Add(shared);
  EXPECT_EQ(json.toString(Variant(twice)), "[{},{}]");
}

TEST(JsonRoundTrip, WrittenValuesReadBackAsTheTableSays) {
  auto d = std::make_shared<Dictionary>();
  d->Add("million", 1e6);
  d->Add("frac", 0.25);
  d->Add("big", 5e9);
  auto back = dict(json.toString(Variant(d)));
  EXPECT_FALSE(back);  // five billion is written without a point and cannot be read back
  d->Remove("big");
  back = dict(json.toString(Variant(d)));
  ASSERT_TRUE(back);
  EXPECT_EQ((*back)["million"].type(), VarType::Long);
  EXPECT_EQ((*back)["frac"].type(), VarType::Double);
}

}  // namespace
