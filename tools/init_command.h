// `kvfin init`: prepares a document store for the library.
#pragma once

#include <string>
#include <vector>

namespace kvfin::tool {

int InitCommand(const std::vector<std::string>& words);

}  // namespace kvfin::tool
