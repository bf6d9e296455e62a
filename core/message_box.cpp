/*
 * Sends each message to the calling thread's sink, or to standard error while that sink is an
 * empty function.
 */
#include "core/message_box.h"

#include <cstdio>

namespace kvfin {

namespace {
thread_local MessageSink currentSink;
}

void MsgBox(std::string_view text) {
  std::string message(text);
  if (currentSink) {
    currentSink(message);
    return;
  }
  std::fprintf(stderr, "kvFinLib: %s\n", message.c_str());
}

MessageSink SetMessageSink(MessageSink sink) {
  MessageSink previous = std::move(currentSink);
  currentSink = std::move(sink);
  return previous;
}

}  // namespace kvfin
