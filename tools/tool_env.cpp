/*
 * Turns command options and environment variables into the settings the library reads: the
 * registry's server base and the holiday path. ResolveStore only works out a StoreTarget; UseStore
 * then checks that target and publishes its base. UseHolidayFolder is independent of both.
 * Failures are thrown before a setting is assigned, so the earlier value stays in place.
 */
#include "tool_env.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "cli_args.h"
#include "core/calendar.h"
#include "core/embedded_store.h"
#include "core/registry.h"
#include "core/store_transport.h"
#include "core/system_config.h"

namespace kvfin::tool {

namespace fs = std::filesystem;

namespace {

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// Only the text is lower-cased, so the prefix must already be in lower case or it can't match.
bool startsWithNoCase(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

std::string withSlash(std::string text) {
  if (text.empty() || text.back() != '/') text += '/';
  return text;
}

}  // namespace

std::string DataHome() {
  std::string xdg = environment("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is ignored, as if unset, and HOME decides.
  if (!xdg.empty() && fs::path(xdg).is_absolute()) return (fs::path(xdg) / "kvfin").string();
  std::string home = environment("HOME");
  if (home.empty()) throw ToolFailure("cannot tell the user's data directory: HOME is not set");
  return (fs::path(home) / ".local" / "share" / "kvfin").string();
}

std::string DefaultStoreFolder() { return (fs::path(DataHome()) / "store").string(); }

std::string DefaultHolidayFolder() { return (fs::path(DataHome()) / "holidays").string(); }

std::string SourceDataFolder() {
  // The environment wins over the compiled-in folder; the last resort, "data", depends on the
  // current directory.
  std::string override = environment("KVFIN_DATA_DIR");
  if (!override.empty()) return override;
#ifdef KVFIN_TOOL_DATA_DIR
  return KVFIN_TOOL_DATA_DIR;
#else
  return "data";
#endif
}

StoreTarget ResolveStore(const std::string& option) {
  std::string address = option.empty() ? environment("KVFIN_STORE") : option;
  StoreTarget target;
  if (startsWithNoCase(address, "http://") || startsWithNoCase(address, "https://")) {
    target.base = withSlash(address);
    return target;
  }
  std::string folder;
  if (address.empty())
    folder = DefaultStoreFolder();
  else if (startsWithNoCase(address, "file:"))
    folder = EmbeddedFolderOf(withSlash(address));
  else
    folder = address;
  if (folder.empty()) throw UsageError("the store address \"" + address + "\" names no folder");
  target.embedded = true;
  // Made absolute so that a later change of directory can't move the store. From /home/u, "a/../s"
  // gives the folder /home/u/s and the base "file:/home/u/s/". Symbolic links are not resolved.
  target.folder = fs::absolute(fs::path(folder)).lexically_normal().string();
  target.base = "file:" + withSlash(target.folder);
  return target;
}

void UseStore(const StoreTarget& target, bool creating) {
  // Server targets pass unchecked here, so an unreachable one isn't noticed at this point.
  if (target.embedded && !creating &&
      !fs::exists(fs::path(target.folder) / kEmbeddedStoreFile))
    throw ToolFailure("there is no kvfin store in " + target.folder +
                      " (run `kvfin init` first, or name one with --store)");
  registry::serverBase() = target.base;
}

std::string ShownAddress(const StoreTarget& target) {
  return target.embedded ? target.folder : RedactAddress(target.base);
}

void UseHolidayFolder(const std::string& option) {
  if (!option.empty()) {
    if (!fs::is_directory(option))
      throw ToolFailure("the holiday folder " + option + " does not exist");
    HolidayPath() = withSlash(fs::absolute(option).string());
    return;
  }
  // HolidayPath() is left untouched in this case. The default folder below is set without checking
  // that it exists.
  if (fs::exists(SystemConfigPath())) return;  // the library reads the machine's setting
  HolidayPath() = withSlash(DefaultHolidayFolder());
}

}  // namespace kvfin::tool
