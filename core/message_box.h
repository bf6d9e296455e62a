// The modal message box of the desk's platform: business-rule breaches and a few infrastructure
// failures are shown to the user and the operation goes on. Each thread has one sink; the
// default writes the text to standard error, tests install a sink that records.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace kvfin {

using MessageSink = std::function<void(const std::string&)>;

// Shows text through this thread's sink.
void MsgBox(std::string_view text);
// Installs a sink for this thread (an empty function restores the default) and returns the
// previous one.
MessageSink SetMessageSink(MessageSink sink);

}  // namespace kvfin
