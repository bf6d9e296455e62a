// The system configuration file KavelinSys.xml: the desk's machine-wide settings. It lives in
// /etc/kavelin/sys unless the environment variable KAVELIN_SYS_DIR names another folder.
#pragma once

#include <string>

namespace kvfin {

// The environment variable that overrides the folder of KavelinSys.xml.
inline constexpr const char* kSystemConfigDirVariable = "KAVELIN_SYS_DIR";
inline constexpr const char* kSystemConfigDefaultDir = "/etc/kavelin/sys";
inline constexpr const char* kSystemConfigFileName = "KavelinSys.xml";

// The full path of the system configuration file this process reads.
std::string SystemConfigPath();

// Reads the holiday folder (attribute "Path" of /KavelinSysConfig/HolPath) into this thread's
// HolidayPath(). A missing or unreadable file, a missing element, or a missing or blank
// attribute fails with an Error that says which.
void LoadSystemConfig();

}  // namespace kvfin
