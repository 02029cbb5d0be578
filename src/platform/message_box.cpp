/*
 * Keeps one process-wide handler behind a mutex and passes message box requests to it.
 */
#include "platform/message_box.h"

#include <mutex>
#include <utility>

#include "platform/gbk.h"

namespace lorvane {
namespace {
std::mutex g_handler_mutex;
MessageBoxHandler g_handler;
}  // namespace

std::string DefaultMessageBoxCaption() { return Gbk("信息："); }

void InstallMessageBoxHandler(MessageBoxHandler handler) {
  std::lock_guard<std::mutex> lock(g_handler_mutex);
  g_handler = std::move(handler);
}

int ShowMessageBox(const std::string& content, int flags,
                   const std::optional<std::string>& caption) {
  MessageBoxHandler handler;
  {
    // Only the copy happens under the lock: a handler that shows another box or installs a handler
    // would otherwise deadlock.
    std::lock_guard<std::mutex> lock(g_handler_mutex);
    handler = g_handler;
  }
  // An empty handler, installed or initial, shows nothing and yields 0.
  if (!handler) return 0;
  return handler(content, flags, caption.value_or(DefaultMessageBoxCaption()));
}

}  // namespace lorvane
