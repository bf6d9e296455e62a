// `kvfin curve ...`: building curves from market-data files, and reading stored curves as
// tables, risk tables and pictures.
#pragma once

#include <string>
#include <vector>

namespace kvfin::tool {

int CurveCommand(const std::vector<std::string>& words);

}  // namespace kvfin::tool
