/*
 * Builds and throws the library's exception; its what() joins both parts, as in "Error 5: bad
 * name".
 */
#include "core/error.h"

namespace kvfin {

Error::Error(int number, const std::string& description)
    : std::runtime_error("Error " + std::to_string(number) + ": " + description),
      number_(number),
      description_(description) {}

void raise(int number, const std::string& description) { throw Error(number, description); }

}  // namespace kvfin
