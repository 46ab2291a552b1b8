#include "platform/ui/DeviceLinks.h"

#include <mutex>

namespace engine::Device {

namespace {
std::mutex& Mutex() {
  static std::mutex m;
  return m;
}
std::string& Clipboard() {
  static std::string c;
  return c;
}
std::vector<std::string>& Links() {
  static std::vector<std::string> l;
  return l;
}
}  // namespace

std::string SystemCopyBuffer() {
  std::lock_guard lock(Mutex());
  return Clipboard();
}
void SetSystemCopyBuffer(const std::string& text) {
  std::lock_guard lock(Mutex());
  Clipboard() = text;
}
void OpenURL(const std::string& url) {
  std::lock_guard lock(Mutex());
  Links().push_back(url);
}
std::vector<std::string> OpenedUrls() {
  std::lock_guard lock(Mutex());
  return Links();
}
void ClearOpenedUrls() {
  std::lock_guard lock(Mutex());
  Links().clear();
}

}  // namespace engine::Device
