// Document keys as one path segment: nothing a key holds can leave its segment, and decoding
// gives the key back.
#include <gtest/gtest.h>

#include "core/document_key.h"

namespace kvfin {
namespace {

TEST(DocumentKey, EncodesEverythingThatCouldLeaveTheSegment) {
  struct Case {
    const char* key;
    const char* encoded;
  };
  const Case cases[] = {
      {"VIDID000000C", "VIDID000000C"},
      {"Alpha-Fund_2.v~1", "Alpha-Fund_2.v~1"},
      {"a/b", "a%2Fb"},
      {"x?y=1", "x%3Fy%3D1"},
      {"h#frag", "h%23frag"},
      {"100%", "100%25"},
      {"%2F", "%252F"},
      {"..", "%2E%2E"},
      {".", "%2E"},
      {"../fund/x", "..%2Ffund%2Fx"},
      {"a..b", "a..b"},
      {"with blank", "with%20blank"},
      {"caf\xC3\xA9", "caf%C3%A9"},
      {"back\\slash", "back%5Cslash"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeDocumentKey(c.key), c.encoded) << "key " << c.key;
    EXPECT_EQ(DecodeDocumentKey(EncodeDocumentKey(c.key)), c.key) << "key " << c.key;
  }
}

TEST(DocumentKey, EveryByteRoundTripsAndNoDelimiterSurvives) {
  std::string all;
  for (int c = 1; c < 256; ++c) all.push_back(static_cast<char>(c));
  std::string encoded = EncodeDocumentKey(all);
  EXPECT_EQ(encoded.find_first_of("/?#&= \"\\"), std::string::npos) << encoded;
  EXPECT_EQ(DecodeDocumentKey(encoded), all);
}

TEST(DocumentKey, DecodingLeavesAStrayPercentAsItIs) {
  EXPECT_EQ(DecodeDocumentKey("50%"), "50%");
  EXPECT_EQ(DecodeDocumentKey("%zz%4"), "%zz%4");
  EXPECT_EQ(DecodeDocumentKey("%41%62"), "Ab");
}

}  // namespace
}  // namespace kvfin
