#include "story/screens/WebLinks.h"

#include "platform/Debug.h"
#include "platform/ui/DeviceLinks.h"

namespace WebLinks {

bool IsWebAddress(const std::string& url) { return engine::Device::IsWebAddress(url); }

bool Open(const std::string& url) {
  if (!IsWebAddress(url)) {
    engine::Debug::LogWarning("Refusing to open a link that is not a web address: \"" + url + "\"");
    return false;
  }
  engine::Device::OpenURL(url);
  return true;
}

}  // namespace WebLinks
