// Files the tool writes appear whole or not at all: the text goes to a temporary file beside
// the target, which then replaces the target in one rename.
#pragma once

#include <string>

namespace kvfin::tool {

// Writes text to path; on any failure the target is left as it was and ToolFailure is thrown.
void WriteFileWhole(const std::string& path, const std::string& text);

// The whole content of a file; ToolFailure when it cannot be read.
std::string ReadFileWhole(const std::string& path);

}  // namespace kvfin::tool
