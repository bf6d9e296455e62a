// The XML document wrapper: names, reading, selecting, building and writing.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "core/error.h"
#include "core/xml.h"
#include "tests/support/store_fixture.h"
#include "tests/support/error_number.h"

namespace kvfin {
namespace {

using kvfin::test_support::errorOf;

TEST(XmlName, FollowsXmlNameRules) {
  // "\xC3\xA9" is an accented letter in UTF-8 and may begin a name. "\xC2\xB7", the middle dot, is
  // allowed only after the first character. A single colon may separate a prefix from the rest.
  for (const char* name : {"a", "Data", "_x", "a-b.c9", "ns:item", "\xC3\xA9t\xC3\xA9", "ROW", "x\xC2\xB7y"})
    EXPECT_TRUE(IsXmlName(name)) << name;
  // A colon may not come first, last or twice. "\xFF" does not occur in UTF-8 and "\xC3" alone is
  // a sequence cut short, so both are refused as malformed.
  for (const char* name : {"", "1a", "a b", "-a", ".a", "a:", ":a", "a:b:c", "\xFF", "a\x01", "fund name", "a/b", "\xC3"})
    EXPECT_FALSE(IsXmlName(name)) << name;
}

TEST(XmlDocument, SelectsNodesTextAndAttributes) {
  XmlDocument doc = XmlDocument::parse(
      "<YieldCurve ccy='USD'><Point tenor='1M'>4.1</Point><Point tenor='3M'>4.2<b>x</b></Point></YieldCurve>");
  EXPECT_EQ(doc.root().name(), "YieldCurve");
  EXPECT_EQ(doc.root().attribute("ccy"), "USD");
  XmlNode first = doc.selectSingleNode("/YieldCurve/Point");
  ASSERT_TRUE(first);
  EXPECT_EQ(first.attribute("tenor"), "1M");
  EXPECT_EQ(first.text(), "4.1");
  std::vector<XmlNode> points = doc.root().selectNodes("Point");
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[1].text(), "4.2x");  // text of the descendants too
  // Two searches that end at the same element give equal nodes.
  EXPECT_EQ(doc.root().selectSingleNode("Point[@tenor='3M']"), points[1]);
  // Finding nothing is no error: a single search gives a node that tests false, a list search an
  // empty list. Errors are kept for expressions that cannot be read and for those, like count(),
  // that yield a number instead of nodes.
  EXPECT_FALSE(doc.selectSingleNode("/YieldCurve/Missing"));
  EXPECT_TRUE(doc.selectNodes("//Missing").empty());
  EXPECT_FALSE(first.hasAttribute("ccy"));
  // A missing attribute reads as empty text, so only hasAttribute can tell it from one that is
  // present but empty.
  EXPECT_EQ(first.attribute("ccy"), "");
  EXPECT_EQ(errorOf([&] { doc.selectSingleNode("Point[@"); }), kInvalidArgument);
  EXPECT_EQ(errorOf([&] { doc.selectSingleNode("count(Point)"); }), kInvalidArgument);
}

TEST(XmlDocument, BuildsAndWritesWithEscapes) {
  // The blanks around the name are trimmed before it is checked; inside a name a blank is refused.
  XmlDocument doc = XmlDocument::withRoot("  Data ");
  XmlNode root = doc.root();
  root.setAttribute("kind", "a\"<b>&'");
  XmlNode rate = root.appendElement("rate");
  rate.setText("1 < 2 & 3 > 2");
  // Empty text leaves the element without content, so it is written as <empty/>.
  root.appendElement("empty").setText("");
  root.setAttribute("kind", "second");  // replaces in place
  EXPECT_EQ(doc.xml(), "<Data kind=\"second\"><rate>1 &lt; 2 &amp; 3 &gt; 2</rate><empty/></Data>");
  XmlDocument back = XmlDocument::parse(doc.xml());
  EXPECT_EQ(back.selectSingleNode("/Data/rate").text(), "1 < 2 & 3 > 2");
  EXPECT_EQ(rate.xml(), "<rate>1 &lt; 2 &amp; 3 &gt; 2</rate>");
  EXPECT_NE(doc.xml(true).find("\n  <rate>"), std::string::npos);
}

TEST(XmlDocument, RefusesInvalidNamesASecondRootAndChangesThroughNothing) {
  XmlDocument doc = XmlDocument::withRoot("Data");
  EXPECT_EQ(errorOf([&] { doc.root().appendElement("1a"); }), kInvalidArgument);
  EXPECT_EQ(errorOf([&] { doc.root().setAttribute("a b", "x"); }), kInvalidArgument);
  // node() is the document itself and not its root element. It already holds Data, and XML allows
  // only one root.
  EXPECT_EQ(errorOf([&] { doc.node().appendElement("Other"); }), kInvalidArgument);
  EXPECT_EQ(errorOf([] { XmlDocument::withRoot("two words"); }), kInvalidArgument);
  // A default node stands for no element. Reading or searching through it gives empty results, but
  // changing it raises, so a lost change cannot go unnoticed.
  XmlNode nothing;
  EXPECT_EQ(errorOf([&] { nothing.appendElement("a"); }), kObjectNotSet);
  EXPECT_EQ(errorOf([&] { nothing.setText("a"); }), kObjectNotSet);
  EXPECT_EQ(nothing.text(), "");
  EXPECT_FALSE(nothing.selectSingleNode("a"));
  // The refused calls must leave no trace: the root still has no child and no attribute.
  EXPECT_EQ(doc.xml(), "<Data/>");
}

TEST(XmlDocument, MalformedBytesInValuesBecomeReplacementCharacters) {
  XmlDocument doc = XmlDocument::withRoot("Data");
  // The length is given because the text holds a zero byte, where a plain C string would end. The
  // literal is split because "b" is a hex digit and would otherwise be read as part of the escape
  // before it.
  doc.root().setText(std::string("a\xFF" "b\0c", 5));
  // "\xC3" calls for a second byte that "(" cannot be. Only the broken byte is replaced, and the
  // bracket survives.
  doc.root().setAttribute("v", "\xC3(");
  XmlDocument back = XmlDocument::parse(doc.xml());
  EXPECT_EQ(back.root().text(), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD" "c");
  EXPECT_EQ(back.root().attribute("v"), "\xEF\xBF\xBD(");
}

TEST(XmlDocument, ReadingFailuresSayWhat) {
  test::TempFolder folder;
  EXPECT_EQ(errorOf([&] { XmlDocument::load(folder.path() + "/none.xml"); }), 53);
  // The stream is a temporary, so the file is written and closed at the end of this statement,
  // before load reads it.
  std::ofstream(folder.path() + "/bad.xml") << "<a><b></a>";
  EXPECT_EQ(errorOf([&] { XmlDocument::load(folder.path() + "/bad.xml"); }), kInvalidArgument);
  EXPECT_EQ(errorOf([] { XmlDocument::parse("<a>"); }), kInvalidArgument);
  XmlDocument out;
  std::string reason;
  // tryParse returns false where parse raises, and puts the place of the failure into reason.
  EXPECT_FALSE(XmlDocument::tryParse("no xml", out, reason));
  EXPECT_NE(reason.find("offset"), std::string::npos) << reason;
}

// Entities declared in a document are not expanded: no file is read, nothing grows.
TEST(XmlDocument, DeclaredEntitiesAreNotExpanded) {
  XmlDocument doc = XmlDocument::parse(
      "<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\"><!ENTITY l \"lol\">]><x>&e;&l;&amp;</x>");
  // Looks for what expansion would bring in: the "root:" entry of the named file, and the text
  // "lol". The parse itself must succeed, since an error raised there would fail the test.
  EXPECT_EQ(doc.root().text().find("root:"), std::string::npos);
  EXPECT_EQ(doc.root().text().find("lol"), std::string::npos);
}

}  // namespace
}  // namespace kvfin
