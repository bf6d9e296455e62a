// JSON to XML: clsJson2XML.parse, toXMLString on clsJson2XML and clsJson.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/class_factory.h"
#include "core/collection.h"
#include "core/dictionary.h"
#include "core/error.h"
#include "core/json.h"
#include "core/json2xml.h"
#include "tests/support/error_number.h"

namespace kvfin {
namespace {

const std::string kOpen = "<Data conversiontype=\"JasontoXML\">";
const std::string kClose = "</Data>";
const std::string kEmpty = "<Data conversiontype=\"JasontoXML\"/>";

using kvfin::test_support::errorOf;

struct ParseCase {
  const char* what;
  std::string json;
  std::string inner;  // what parse writes inside the root element
};

TEST(Json2XmlParse, ConvertsWhileReading) {
  const ParseCase cases[] = {
      {"empty object", "{}", ""},
      {"scalars", R"({"a":"x","b":true,"c":false,"d":null,"e":-12,"f":1.50})",
       "<a>x</a><b>true</b><c>false</c><d>null</d><e>-12</e><f>1.5</f>"},
      {"array of numbers and an object", R"({"m":[1,2,{"k":"v"}]})",
       "<m><DataArryValue>1</DataArryValue><DataArryValue>2</DataArryValue><ROW><k>v</k></ROW></m>"},
      {"nested array", "[[1],[]]", "<DataArrY><DataArryValue>1</DataArryValue></DataArrY><DataArrY/>"},
      {"top-level array of objects", R"([{"a":1} {"a":2}])", "<ROW><a>1</a></ROW><ROW><a>2</a></ROW>"},
      {"nested object", R"({"o":{"p":{"q":"r"}}})", "<o><p><q>r</q></p></o>"},
      {"empty text gives an element without text", R"({"a":""})", "<a/>"},
      {"blanks in keys are dropped", R"({"fund name" : "x", ' sub Strategy ':'y'})", "<fundname>x</fundname><subStrategy>y</subStrategy>"},
      {"unquoted keys, no commas", "{a:1 b:2}", "<a>1</a><b>2</b>"},
      {"invalid names are left out with what is below", R"({"1a":{"b":1},"c d":[1],"":2,"e":3})", "<cd><DataArryValue>1</DataArryValue></cd><e>3</e>"},
      {"text is escaped by XML", R"({"a":"<&>"})", "<a>&lt;&amp;&gt;</a>"},
      {"escapes are decoded", R"({"a":"q\"\\\/\tz\u00e9\u20AC"})", "<a>q\"\\/\tz\xC3\xA9\xE2\x82\xAC</a>"},
      {"a backslash before another letter is dropped", R"({"a":"\q"})", "<a>q</a>"},
      {"16-bit integers", R"({"a":32767,"b":-32768,"d":007,"e":-0,"f":+5})",
       "<a>32767</a><b>-32768</b><d>7</d><e>0</e><f>5</f>"},
      {"doubles in their general text", R"({"a":40000.0,"b":1e3,"c":0.00001,"d":1.5E+20})",
       "<a>40000</a><b>1000</b><c>1E-05</c><d>1.5E+20</d>"},
      {"not JSON", "hello", ""},
      {"empty text", "", ""},
      {"text after the first value is ignored", R"({"a":1} {"b":2})", "<a>1</a>"},
  };
  for (const ParseCase& c : cases) {
    clsJson2XML converter;
    std::string expected = c.inner.empty() ? kEmpty : kOpen + c.inner + kClose;
    EXPECT_EQ(converter.parse(c.json), expected) << c.what;
  }
}

TEST(Json2XmlParse, StopsAtTheFirstFaultAndKeepsWhatWasBuilt) {
  const ParseCase cases[] = {
      {"text ends inside an array", R"({"a":[1,2)", "<a><DataArryValue>1</DataArryValue><DataArryValue>2</DataArryValue></a>"},
      {"text ends inside an object", R"({"a":{"b":1)", "<a><b>1</b></a>"},
      {"text ends inside a text", R"({"a":"unfinished)", "<a>unfinished</a>"},
      {"bad literal", R"({"a":1,"b":tru,"c":2})", "<a>1</a>"},
      {"bad number", R"({"a":1,"b":1-2,"c":2})", "<a>1</a>"},
      {"a letter where a value belongs", R"({"a":1,"b":x})", "<a>1</a>"},
      {"comma before the closing bracket", R"({"a":[1,],"b":2})", "<a><DataArryValue>1</DataArryValue></a>"},
      {"quoted key without a colon", R"({"a":1,"b" 2})", "<a>1</a>"},
      {"an integer beyond 16 bits", R"({"a":1,"b":40000,"c":2})", "<a>1</a>"},
      {"a negative integer beyond 16 bits", R"({"a":[-32769,1]})", "<a/>"},
      {"a text equal to the object marker", R"({"a":1,"b":"JSONOBJECT","c":2})", "<a>1</a><b/>"},
      {"a text equal to the collection marker in an array", R"({"a":["x","JSONCOLLECTION","y"]})",
       "<a><DataArryValue>x</DataArryValue><DataArrY/></a>"},
  };
  for (const ParseCase& c : cases) EXPECT_EQ(clsJson2XML().parse(c.json), kOpen + c.inner + kClose) << c.what;

  // Nesting deeper than the reader goes stops the conversion instead of the program.
  std::string deep(100000, '[');
  EXPECT_EQ(clsJson2XML().parse(deep).substr(0, kOpen.size() + 10), kOpen + "<DataArrY>");
}

TEST(Json2XmlParse, NewLineEscapeGivesCarriageReturnAndLineFeed) {
  clsJson2XML converter;
  converter.parse(R"({"a":"x\ny"})");
  EXPECT_EQ(converter.document().selectSingleNode("/Data/a").text(), "x\r\ny");
}

TEST(Json2XmlParse, EachParseStartsANewDocument) {
  clsJson2XML converter;
  converter.parse(R"({"first":1})");
  converter.parse(R"({"second":2})");
  EXPECT_EQ(converter.document().xml(), kOpen + "<second>2</second>" + kClose);
  EXPECT_EQ(converter.root().name(), "Data");
}

Ref<Dictionary> dict(std::initializer_list<std::pair<const char*, Variant>> members) {
  auto d = std::make_shared<Dictionary>();
  for (const auto& [key, value] : members) d->Add(key, value);
  return d;
}

Ref<Collection> list(std::initializer_list<Variant> items) {
  auto c = std::make_shared<Collection>();
  for (const Variant& v : items) c->Add(v);
  return c;
}

TEST(Json2XmlToXMLString, WritesTheTreeInItsJsonForms) {
  struct Case {
    const char* what;
    Ref<Dictionary> obj;
    std::string expected;
  };
  const Case cases[] = {
      {"text and Boolean", dict({{"a", "x"}, {"b", true}}), kOpen + "<a>\"x\"</a><b>true</b>" + kClose},
      {"numbers and Empty are left out", dict({{"n", 1.5}, {"i", 3}, {"e", Variant()}, {"z", false}}),
       kOpen + "<z>false</z>" + kClose},
      {"Null and dates", dict({{"n", Variant::null()}, {"d", DateValue{46037}}, {"t", DateValue{46037.5}}}),
       kOpen + "<n>null</n><d>\"1/15/2026\"</d><t>\"1/15/2026 12:00:00 PM\"</t>" + kClose},
      {"texts are JSON-escaped", dict({{"a", "q\"/\n\xC3\xA9"}}), kOpen + "<a>\"q\\\"\\/\\n\\u00E9\"</a>" + kClose},
      {"a collection becomes COL attributes of its holder",
       dict({{"c", list({"x", "y"})}}), "<Data conversiontype=\"JasontoXML\" COL1=\"x\" COL2=\"y\"/>"},
      {"a later collection overwrites position by position",
       dict({{"c", list({"x", "y"})}, {"d", list({1, Variant()})}}),
       "<Data conversiontype=\"JasontoXML\" COL1=\"1\" COL2=\"\"/>"},
      {"nested dictionaries", dict({{"o", dict({{"p", "q"}, {"c", list({true})}})}}),
       kOpen + "<o COL1=\"True\"><p>\"q\"</p></o>" + kClose},
      {"invalid names are left out with what is below", dict({{"1a", dict({{"b", "c"}})}, {"a b", "x"}, {"ok", "y"}}),
       kOpen + "<ok>\"y\"</ok>" + kClose},
      {"empty dictionary", dict({}), kEmpty},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(clsJson2XML().toXMLString(c.obj), c.expected) << c.what;
    EXPECT_EQ(clsJson().toXMLString(c.obj), c.expected) << c.what << " (clsJson)";
  }
}

TEST(Json2XmlToXMLString, AddsUnderAGivenParentNode) {
  XmlDocument doc = NewXmlDocument("Report");
  XmlNode section = AddXmlElement("section", {}, doc.root());
  std::string text = clsJson().toXMLString(dict({{"a", "x"}}), false, &section);
  EXPECT_EQ(text, "<section><a>\"x\"</a></section>");
  EXPECT_EQ(doc.xml(), "<Report><section><a>\"x\"</a></section></Report>");
  EXPECT_EQ(errorOf([] { clsJson2XML().toXMLString(dict({}), false); }), kObjectNotSet);
}

TEST(Json2XmlToXMLString, FailuresReachTheCaller) {
  EXPECT_EQ(errorOf([] { clsJson2XML().toXMLString(nullptr); }), kObjectRequired);
  EXPECT_EQ(errorOf([] { clsJson2XML().toXMLString(dict({{"c", list({dict({})})}})); }), kTypeMismatch);
  EXPECT_EQ(errorOf([] { clsJson2XML().toXMLString(dict({{"c", list({Variant::null()})}})); }), kInvalidUseOfNull);
  auto self = dict({});
  self->Add("me", self);
  EXPECT_EQ(errorOf([&] { clsJson().toXMLString(self); }), 28);
  self->RemoveAll();  // break the cycle
}

TEST(Json2Xml, RoutinesAndTheClassByName) {
  EXPECT_FALSE(AddXmlElement("a", "x", XmlNode()));
  XmlDocument doc = NewXmlDocument(" Data ");
  EXPECT_FALSE(AddXmlElement("9", "x", doc.root()));
  EXPECT_EQ(AddXmlElement("a", "x", doc.root()).text(), "x");
  EXPECT_EQ(doc.xml(), "<Data><a>x</a></Data>");

  auto converter = std::dynamic_pointer_cast<clsJson2XML>(CreateObject("clsJson2XML"));
  ASSERT_TRUE(converter);
  auto tree = dict({{"a", 1.5}, {"b", list({"x"})}});
  EXPECT_EQ(converter->toString(tree), clsJson().toString(tree));
}

}  // namespace
}  // namespace kvfin
