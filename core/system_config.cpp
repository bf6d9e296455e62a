/*
 * Builds the path of the settings file and copies one attribute from it into this thread's
 * HolidayPath(). The assignment comes last, so a failed load leaves the earlier folder in place.
 */
#include "core/system_config.h"

#include <cstdlib>

#include "core/calendar.h"
#include "core/error.h"
#include "core/xml.h"

namespace kvfin {

std::string SystemConfigPath() {
  const char* dir = std::getenv(kSystemConfigDirVariable);
  // A variable set to nothing counts as unset, so folder is not empty when back() is called.
  std::string folder = dir && *dir ? dir : kSystemConfigDefaultDir;
  if (folder.back() != '/') folder += '/';
  return folder + kSystemConfigFileName;
}

void LoadSystemConfig() {
  const std::string path = SystemConfigPath();
  XmlDocument doc = XmlDocument::load(path);
  XmlNode holPath = doc.selectSingleNode("/KavelinSysConfig/HolPath");
  if (!holPath) raise(kObjectNotSet, "the system configuration file " + path + " has no element /KavelinSysConfig/HolPath");
  if (!holPath.hasAttribute("Path"))
    raise(kInvalidUseOfNull, "the element /KavelinSysConfig/HolPath of " + path + " has no attribute Path");
  std::string folder = holPath.attribute("Path");
  // Blanks serve only for this test; the folder is stored untrimmed.
  if (folder.find_first_not_of(" \t") == std::string::npos)
    raise(kInvalidArgument, "the attribute Path of /KavelinSysConfig/HolPath in " + path + " is empty");
  HolidayPath() = folder;
}

}  // namespace kvfin
