// Document keys as path segments. A key that comes from a caller or from a document is written
// into a document address through EncodeDocumentKey, so that whatever it holds ("/", "?", "#",
// "%", "..", blanks, non-ASCII text) it names exactly one document of the database it is
// appended to and can reach no other document, database or query.
#pragma once

#include <string>
#include <string_view>

namespace kvfin {

// The key percent-encoded as one path segment: letters, digits, "-", "_", "~" and "." stay as
// they are, every other byte becomes %XX (upper-case hexadecimal), and a key made only of dots
// ("." or "..") has its dots encoded too. The empty key stays empty.
std::string EncodeDocumentKey(std::string_view key);

// The inverse of EncodeDocumentKey, and of any percent-encoding of a segment: %XX becomes the
// byte it names; a "%" not followed by two hexadecimal digits stays as it is.
std::string DecodeDocumentKey(std::string_view segment);

}  // namespace kvfin
