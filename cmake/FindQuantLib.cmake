# QuantLib from Debian's libquantlib0-dev, used by tests and benchmarks only, as an independent
# engine to hold ours against. Debian ships no pkg-config file for it, so find it directly.
# Defines QuantLib_FOUND and the imported target QuantLib::QuantLib.
find_path(QuantLib_INCLUDE_DIR ql/quantlib.hpp)
# The versioned shared library links faster than the static archive and carries its own
# OpenMP dependency.
find_library(QuantLib_LIBRARY NAMES libQuantLib.so.0 QuantLib)
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(QuantLib REQUIRED_VARS QuantLib_LIBRARY QuantLib_INCLUDE_DIR)
if(QuantLib_FOUND AND NOT TARGET QuantLib::QuantLib)
  add_library(QuantLib::QuantLib UNKNOWN IMPORTED)
  set_target_properties(QuantLib::QuantLib PROPERTIES
    IMPORTED_LOCATION "${QuantLib_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${QuantLib_INCLUDE_DIR}")
endif()
