/*
 * Holds the clipboard and the lists of accepted links in process-wide storage guarded by one
 * mutex. A link is checked first and recorded only if it passes; a refused one is logged in
 * escaped form. Readers get copies, so they can use the result after the lock is released.
 */
#include "platform/ui/DeviceLinks.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <mutex>

#include "platform/Debug.h"

namespace engine::Device {

namespace {
// Not recursive: code that holds it must not call the public functions that lock it. The
// references returned by the three accessors below are for use under this lock.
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
std::vector<std::string>& MailLinks() {
  static std::vector<std::string> l;
  return l;
}

// The prefix must be given in lower case, because only the text is lowered.
bool StartsWithNoCase(const std::string& text, const char* prefix) {
  std::size_t i = 0;
  for (; prefix[i]; ++i)
    if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

bool HasBlankOrControl(const std::string& text) {
  // Taken as unsigned, so UTF-8 bytes from 0x80 up are not mistaken for control characters.
  return std::any_of(text.begin(), text.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; });
}

// The refused text as the log shows it: control bytes escaped (no forged log lines), cut short.
std::string Shown(const std::string& text) {
  constexpr std::size_t kMax = 200;
  std::string out;
  for (std::size_t i = 0; i < text.size() && i < kMax; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // A newline becomes \x0a; quotes and backslashes are escaped too, so the quoted text in the
    // log stays unambiguous.
    if (c < ' ' || c == 0x7f || c == '"' || c == '\\')
      out += fmt::format("\\x{:02x}", c);
    else
      out += static_cast<char>(c);
  }
  if (text.size() > kMax) out += "...";
  return out;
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

bool IsWebAddress(const std::string& url) {
  std::size_t start = 0;
  if (StartsWithNoCase(url, "https://"))
    start = 8;
  else if (StartsWithNoCase(url, "http://"))
    start = 7;
  else
    return false;
  if (HasBlankOrControl(url)) return false;
  // The host part ends at the first slash, question mark or hash, so an '@' later in the path is
  // accepted. A leading colon would mean a port with no host.
  std::size_t hostEnd = url.find_first_of("/?#", start);
  std::string host = url.substr(start, hostEnd == std::string::npos ? std::string::npos : hostEnd - start);
  return !host.empty() && host.find('@') == std::string::npos && host.front() != ':';
}

bool OpenURL(const std::string& url) {
  if (!IsWebAddress(url)) {
    Debug::LogWarning("[Device] Refusing to open a link that is not a web address: \"" + Shown(url) + "\"");
    return false;
  }
  // Locked only after the check, so the warning is logged without holding the mutex.
  std::lock_guard lock(Mutex());
  Links().push_back(url);
  return true;
}
std::vector<std::string> OpenedUrls() {
  std::lock_guard lock(Mutex());
  return Links();
}
void ClearOpenedUrls() {
  std::lock_guard lock(Mutex());
  Links().clear();
}

bool OpenMailLink(const std::string& link) {
  if (!StartsWithNoCase(link, "mailto:") || HasBlankOrControl(link)) {
    Debug::LogWarning("[Device] Refusing to open a mail link that is not a \"mailto:\" link: \"" + Shown(link) + "\"");
    return false;
  }
  std::lock_guard lock(Mutex());
  MailLinks().push_back(link);
  return true;
}
std::vector<std::string> OpenedMailLinks() {
  std::lock_guard lock(Mutex());
  return MailLinks();
}
void ClearOpenedMailLinks() {
  std::lock_guard lock(Mutex());
  MailLinks().clear();
}

}  // namespace engine::Device
