// The error number a call raises, for tests that check which failure a call reports.
#pragma once

#include <functional>

#include "core/error.h"

namespace kvfin::test_support {

// The number of the kvfin::Error that f raises, or 0 when it raises none.
inline int errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Error& e) {
    return e.number();
  }
  return 0;
}

}  // namespace kvfin::test_support
