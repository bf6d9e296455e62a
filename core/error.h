// The library's one exception type: an error number and a description a person can act on.
#pragma once

#include <stdexcept>
#include <string>

namespace kvfin {

// The error numbers the library raises. The names follow the kinds callers test for.
enum ErrorNumber : int {
  kInvalidArgument = 5,
  kOverflow = 6,
  kSubscriptOutOfRange = 9,
  kTypeMismatch = 13,
  kObjectNotSet = 91,
  kInvalidUseOfNull = 94,
  kObjectRequired = 424,
  kDuplicateKey = 457,
  kElementNotFound = 32811,  // Dictionary.Remove of an absent key
  // The document store's own failures.
  kStoreUnavailable = 31001,   // the store cannot be reached or does not answer in time
  kStoreBadAddress = 31002,    // an address no transport accepts (no scheme, malformed)
  kStoreRefused = 31003,       // the store refused a write (missing database, 4xx, 5xx)
  kDocumentConflict = 31004,   // the store refused a write: stale or missing "_rev" (409)
};

class Error : public std::runtime_error {
 public:
  Error(int number, const std::string& description);

  int number() const noexcept { return number_; }
  const std::string& description() const noexcept { return description_; }

 private:
  int number_;
  std::string description_;
};

// Throws Error(number, description).
[[noreturn]] void raise(int number, const std::string& description);

}  // namespace kvfin
