/*
 * Replaces a file by way of a temporary one, and reads a file as raw bytes; trouble in either is
 * thrown as ToolFailure. Writing keeps a strict order: write, fsync, close, rename. After a
 * failure the later steps are skipped, except the close, and the temporary file is removed.
 */
#include "atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "cli_args.h"

namespace kvfin::tool {

namespace fs = std::filesystem;

void WriteFileWhole(const std::string& path, const std::string& text) {
  fs::path target(path);
  if (target.filename().empty()) throw ToolFailure("\"" + path + "\" names no file");
  fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  if (!fs::is_directory(folder))
    throw ToolFailure("cannot write " + path + ": the folder " + folder.string() +
                      " does not exist");
  // The temporary file sits in the target's own folder because rename cannot cross file systems:
  // out/x.svg uses out/.x.svg.XXXXXX.
  std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  int fd = mkstemp(pattern.data());
  if (fd < 0)
    throw ToolFailure("cannot write " + path + ": " + std::strerror(errno));
  ::fchmod(fd, 0644);
  bool ok = true;
  std::size_t done = 0;
  while (ok && done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    // A signal interrupted the call before any byte was written, so the same piece is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false; else done += static_cast<std::size_t>(n);
  }
  // Kept now because close and remove may overwrite errno before the message is built.
  int savedErrno = errno;
  if (ok && ::fsync(fd) != 0) { ok = false; savedErrno = errno; }
  if (::close(fd) != 0 && ok) { ok = false; savedErrno = errno; }
  if (ok && std::rename(pattern.c_str(), path.c_str()) != 0) { ok = false; savedErrno = errno; }
  if (!ok) {
    std::remove(pattern.c_str());
    throw ToolFailure("cannot write " + path + ": " + std::strerror(savedErrno));
  }
}

std::string ReadFileWhole(const std::string& path) {
  // With an error_code these queries return false on an error instead of throwing
  // filesystem_error.
  std::error_code ec;
  if (!fs::exists(path, ec)) throw ToolFailure("no such file: " + path);
  if (fs::is_directory(path, ec)) throw ToolFailure(path + " is a folder, not a file");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ToolFailure("cannot read " + path + ": " + std::strerror(errno));
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw ToolFailure("cannot read " + path);
  return text.str();
}

}  // namespace kvfin::tool
