#include "story/screens/WebLinks.h"

#include <algorithm>
#include <cctype>

#include "platform/Debug.h"
#include "platform/ui/DeviceLinks.h"

namespace WebLinks {

bool IsWebAddress(const std::string& url) {
  std::string lower(url.size(), '\0');
  std::transform(url.begin(), url.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  std::size_t start = 0;
  if (lower.rfind("https://", 0) == 0)
    start = 8;
  else if (lower.rfind("http://", 0) == 0)
    start = 7;
  else
    return false;
  for (unsigned char c : url)
    if (c <= ' ' || c == 0x7f) return false;
  std::size_t hostEnd = url.find_first_of("/?#", start);
  std::string host = url.substr(start, hostEnd == std::string::npos ? std::string::npos : hostEnd - start);
  return !host.empty() && host.find('@') == std::string::npos && host.front() != ':';
}

bool Open(const std::string& url) {
  if (!IsWebAddress(url)) {
    engine::Debug::LogWarning("Refusing to open a link that is not a web address: \"" + url + "\"");
    return false;
  }
  engine::Device::OpenURL(url);
  return true;
}

}  // namespace WebLinks
